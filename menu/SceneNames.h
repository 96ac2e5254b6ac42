#pragma once
// The names of the app's three scenes.

namespace Mainmenu {

struct SceneNames {
  static constexpr const char* MainmenuSceneName = "Mainmenu";
  static constexpr const char* CallBridgeGamePlay = "CallBridgeGameplay";
  static constexpr const char* CallBreakGamePlay = "CallBreakGameplay";
};

}  // namespace Mainmenu
