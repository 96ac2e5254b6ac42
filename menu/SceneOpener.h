#pragma once
// Loads scenes by name in place of the current one. A service: one per run.

#include <string_view>

#include "engine/Component.h"
#include "engine/Instance.h"

namespace Mainmenu {

class SceneOpener final : public engine::Component, public engine::ServiceInstance<SceneOpener> {
 public:
  using Component::Component;

  // Becomes the instance, or destroys this second copy.
  void Awake() override;
  // Loads the named scene at the end of the frame (an unknown name is logged).
  void LoadScene(std::string_view sceneName);
  // Loads the main menu.
  void LoadMainmenu();
};

}  // namespace Mainmenu
