#pragma once
// The profile panel: the player's avatar and name in the menu, and a panel to
// pick another avatar from a grid and to type a new name. Choices are stored
// on the device at once and sent to the backend when it is reachable. One in
// the menu scene.

#include <string>

#include "engine/Component.h"
#include "engine/FadeGroup.h"
#include "engine/Image.h"
#include "engine/Instance.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Signal.h"
#include "engine/TextInput.h"
#include "engine/TextLabel.h"
#include "engine/Tween.h"
#include "menu/PanelMotion.h"

namespace Mainmenu {

// The nodes of the panel and of the menu's avatar and name, laid out by AddAvatarSelector.
struct AvatarPanelNodes {
  // The full-screen dimming overlay behind the panel.
  engine::FadeGroup* background = nullptr;
  // The panel body, moved vertically.
  engine::Node* panel = nullptr;
  // The two halves of the avatar grid, slid in from the left and the right.
  engine::Node* leftAvatars = nullptr;
  engine::Node* rightAvatars = nullptr;
  // The avatar shown in the menu and in the panel.
  engine::Image* playerAvatarInMenu = nullptr;
  engine::Image* playerAvatarInPanel = nullptr;
  // The row showing the name with its edit button.
  engine::Node* playerShownInfo = nullptr;
  // The name editor, slid in over that row.
  engine::Node* playerNameChangePanel = nullptr;
  // The new name.
  engine::TextInput* inputField = nullptr;
  // How many characters of the most a name takes are typed ("12/32"), red at the limit.
  engine::TextLabel* nameLength = nullptr;
  // The name shown in the panel, and the same name in the menu.
  engine::TextLabel* playerNameInUserProfile = nullptr;
  engine::TextLabel* playerNameInMenu = nullptr;
};

class AvatarSelector final : public engine::Component,
                             public engine::ScreenInstance<AvatarSelector>,
                             public AvatarPanelNodes {
 public:
  // Where the body rests while closed, and where it shows.
  static constexpr float kHiddenY = 1500;
  static constexpr float kShownY = 0;
  // Where the grid halves wait while the panel is closed (left half at minus this).
  static constexpr float kHalvesOutX = 1500;
  // The name row while the editor is in, the editor in and out.
  static constexpr float kInfoAsideX = -319;
  static constexpr float kEditorInX = 9;
  static constexpr float kEditorOutX = 1000;
  // Most characters of a name: what the backend takes.
  static constexpr int kNameLimit = 32;

  // A panel on its laid-out nodes.
  AvatarSelector(engine::Engine& e, const AvatarPanelNodes& nodes);

  // Becomes the instance if none is set, and listens to the avatar and name events.
  void Awake() override;
  // Loads the stored (or first-time) avatar and name, which arrive through the events.
  void Start() override;

  // Opens the panel; the grid halves slide in once the body is in.
  void ShowAvatarPanel();
  // Closes the panel; the grid halves wait outside for the next opening.
  void HideAvatarPanel();
  // Chooses the avatar at a position of the avatar list.
  void OnAvatarClick(int index);
  // Slides the name editor in over the name row, on the stored name, all of
  // it selected (typing replaces it).
  void ShowNameChangePanel();
  // Applies the typed name, or says it cannot be empty (the confirm button, or Enter).
  void OnChangeButtonClick();
  // Slides the name editor out and the name row back.
  void HideNameChangePanel();
  // Shows an avatar picture in the menu and in the panel.
  void ChangeProfilePic(const std::string& playerImage);
  // Shows a name in the panel and in the menu.
  void ChangePlayerName(const std::string& name);

 private:
  // Slides the grid halves to their places after a delay.
  void MoveHalves(float leftX, float rightX, double seconds, engine::Ease ease, double delay);
  // Slides the name row and the editor.
  void MoveNameRow(float infoX, double infoSeconds, float editorX, double editorSeconds, engine::Ease editorEase);
  // Shows how many characters are typed of the most a name takes.
  void ShowNameLength();
  // The back key: closes the name editor first, then the panel.
  bool OnBack();

  // Moves the overlay and the body.
  PanelMotion motion_;
  // The motions of the grid halves, the name row and the editor now running, if any.
  engine::Tween leftMove_;
  engine::Tween rightMove_;
  engine::Tween infoMove_;
  engine::Tween editorMove_;
  // The handlers of the avatar and name events, for as long as the panel lives.
  engine::Connection avatarChange_;
  engine::Connection nameChange_;
  // The name editor is in (or coming in).
  bool editorIn_ = false;
};

// Lays out the panel under a full-screen parent, closed (body at 1500, grid
// halves at -1500 and 1500, overlay off, editor out at 1000); the menu's avatar
// node shows the avatar and opens the panel, the menu's name label shows the
// name. Buttons: AvatarPanel/Body/Close, AvatarPanel/Body/NameArea/Info/Edit,
// AvatarPanel/Body/NameArea/Editor/Ok, the text field
// AvatarPanel/Body/NameArea/Editor/Field, and one AvatarPanel/Body/LeftAvatars/AvatarN
// or AvatarPanel/Body/RightAvatars/AvatarN per avatar N.
AvatarSelector& AddAvatarSelector(engine::Scene& scene, engine::Node& parent, engine::Node& avatarInMenu,
                                  engine::TextLabel& nameInMenu);

}  // namespace Mainmenu
