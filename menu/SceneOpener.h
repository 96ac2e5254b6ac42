#pragma once
// Loads scenes by name in place of the current one. A service: one per run.

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/GameProfileType.h"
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

  // The table selection the next main menu opens with (an ad's play leads there).
  struct TableSelection {
    bool isCallBreak = true;
    std::vector<Common::GameProfileType> tables;
  };
  void OpenTableSelectionNext(TableSelection selection) { tableSelection_ = std::move(selection); }
  // The one asked for, once: taking it clears it.
  std::optional<TableSelection> TakeTableSelection() { return std::exchange(tableSelection_, std::nullopt); }

 private:
  std::optional<TableSelection> tableSelection_;
};

}  // namespace Mainmenu
