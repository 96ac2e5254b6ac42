/*
 * Runs the profile panel, where the player picks an avatar and changes the shown name.
 * AddAvatarSelector builds the nodes, creates the component on them and then adds the buttons that
 * call it. A choice goes to the labels and pictures, to the store and, when connected, to the
 * backend; events of AvatarProfileSystem reach the same labels and pictures through
 * ChangeProfilePic and ChangePlayerName. The name editor's state is editorIn_ together with the
 * pending HideNameChangePanel call, and both must be looked at to know whether a name can still be
 * applied.
 */
#include "menu/AvatarSelector.h"

#include <algorithm>
#include <cmath>

#include "common/AvatarProfileSystem.h"
#include "common/BackendManager.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/ScrollView.h"
#include "menu/ClickSound.h"
#include "menu/ToastNotification.h"

namespace Mainmenu {

// The nodes are copied into the base class, so their pointers must be filled in before this runs;
// background, panel and inputField are used right here.
AvatarSelector::AvatarSelector(engine::Engine& e, const AvatarPanelNodes& nodes)
    : Component(e), AvatarPanelNodes(nodes), motion_(e.tweens, *nodes.background, *nodes.panel) {
  // Registered by name, because Invoke, CancelInvoke and IsInvoking below all refer to the delayed
  // hide by this same text.
  RegisterTimedCall("HideNameChangePanel", [this] { HideNameChangePanel(); });
  // Submitting the field takes the same path as the Ok button, so the guard against applying a
  // name twice covers both.
  inputField->AddSubmitListener([this](const std::string&) { OnChangeButtonClick(); });
  inputField->AddChangeListener([this](const std::string&) { ShowNameLength(); });
  e.ui.SetBackAction(background->GetNode(), [this] { return OnBack(); });
}

// Back undoes one layer at a time: first the name editor, then the panel. False hands the key on.
bool AvatarSelector::OnBack() {
  if (!motion_.IsOpen()) return false;  // closing already: the key is for what lies below
  if (editorIn_) {
    PlayClick();
    // After Ok a hide may still be pending; left alone it would run later and start the row's
    // moves a second time.
    CancelInvoke("HideNameChangePanel");
    HideNameChangePanel();
    return true;
  }
  HideAvatarPanel();
  return true;
}

void AvatarSelector::ShowNameLength() {
  if (!nameLength) return;
  const int typed = inputField->CharacterCount();
  nameLength->SetText(std::to_string(typed) + "/" + std::to_string(kNameLimit));
  nameLength->SetColor(typed >= kNameLimit ? engine::Color::Hex(0xff6b5b) : engine::Color::Hex(0xd8e6df));
}

void AvatarSelector::Awake() {
  ClaimInstance(this);
  auto* avatars = Common::AvatarProfileSystem::instance.get();
  if (!avatars) {
    engine_.log.Error("profile panel: no avatar service to listen to");
    return;
  }
  // Connected in Awake so that the listeners are in place before Start asks the service to load
  // the player's avatar. Without the service the panel still opens, but avatar clicks are refused
  // with a log line.
  avatarChange_ = avatars->AvatarChangeEvent.Connect([this](const std::string& picture) { ChangeProfilePic(picture); });
  nameChange_ = avatars->AvatarNameEvent.Connect([this](const std::string& name) { ChangePlayerName(name); });
}

void AvatarSelector::Start() {
  if (auto* avatars = Common::AvatarProfileSystem::instance.get()) avatars->LoadPlayerAvatarAtStart();
}

void AvatarSelector::MoveHalves(float leftX, float rightX, double seconds, engine::Ease ease, double delay) {
  // Moves still running or waiting out their delay are ended first, or two tweens would pull the
  // same half to different places.
  leftMove_.Kill();
  rightMove_.Kill();
  rightMove_ = engine_.tweens.MoveAnchoredX(*rightAvatars, rightX, seconds).SetEase(ease).SetDelay(delay);
  leftMove_ = engine_.tweens.MoveAnchoredX(*leftAvatars, leftX, seconds).SetEase(ease).SetDelay(delay);
}

void AvatarSelector::ShowAvatarPanel() {
  PlayClick();
  // Serves as both the body's duration and the halves' delay, so the two stay in step: the halves
  // set off at 1.15 seconds and arrive at 2.15.
  constexpr double kBodySeconds = 1.15;
  motion_.Open({0.35f, 0.75, kShownY, kBodySeconds, engine::Ease::OutBack});
  // The halves start when the body's move ends.
  MoveHalves(0, 0, 1, engine::Ease::OutBack, kBodySeconds);
}

void AvatarSelector::HideAvatarPanel() {
  PlayClick();
  constexpr double kBodySeconds = 0.5;
  motion_.Close({0, 0.6, kHiddenY, kBodySeconds});
  // Out of sight with the body, the halves jump back outside for the next opening.
  MoveHalves(-kHalvesOutX, kHalvesOutX, 0, engine::Ease::Default, kBodySeconds);
}

void AvatarSelector::OnAvatarClick(int index) {
  auto* avatars = Common::AvatarProfileSystem::instance.get();
  // The index is checked before anything is stored, as it later picks an element of allAvatars,
  // where a negative one would turn into a huge size_t.
  if (!avatars || !avatars->IsAvatarIndex(index)) {
    engine_.log.Error("profile panel: no avatar " + std::to_string(index) + " to choose");
    return;
  }
  avatars->playerCurrentSelectedAvatarIndex = index;
  PlayClick();
  engine_.Store().SetInt(Common::AvatarProfileSystem::PlayerAvatarKey, index);
  ChangeProfilePic(avatars->allAvatars[static_cast<std::size_t>(index)]);
  auto* backend = Common::BackendManager::instance.get();
  // Offline, the choice is still kept in the store and shown; only the sending is skipped.
  if (backend && backend->IsConnected()) backend->SetPlayerProfilePicIndex(index);
}

// The shown name and the editor share one row and trade places, so both are always moved together.
// The ease applies to the editor alone.
void AvatarSelector::MoveNameRow(float infoX, double infoSeconds, float editorX, double editorSeconds,
                                 engine::Ease editorEase) {
  infoMove_.Kill();
  editorMove_.Kill();
  infoMove_ = engine_.tweens.MoveAnchoredX(*playerShownInfo, infoX, infoSeconds);
  editorMove_ = engine_.tweens.MoveAnchoredX(*playerNameChangePanel, editorX, editorSeconds).SetEase(editorEase);
}

void AvatarSelector::ShowNameChangePanel() {
  PlayClick();
  CancelInvoke("HideNameChangePanel");  // a hide still pending from the last change would close it again
  MoveNameRow(kInfoAsideX, 0.5, kEditorInX, 1, engine::Ease::OutBack);
  editorIn_ = true;
  // What was typed and not applied last time is gone: the editor starts from the name as stored.
  inputField->SetText(engine_.Store().GetString(Common::AvatarProfileSystem::PlayerNameKey, ""));
  // With the whole name selected, the first key typed replaces it.
  inputField->SelectAll();
  // Called directly, so that the counter is right whether or not SetText reaches the change
  // listener.
  ShowNameLength();
  engine_.ui.Focus(inputField);
}

void AvatarSelector::HideNameChangePanel() {
  // Cleared as the slide out begins, so from here Back closes the panel and Ok does nothing.
  editorIn_ = false;
  // Focus is given up only if this field holds it, so that another field's focus is not taken
  // away.
  if (engine_.ui.Focused() == inputField) engine_.ui.Focus(nullptr);
  MoveNameRow(0, 0.75, kEditorOutX, 0.5, engine::Ease::Default);
}

void AvatarSelector::OnChangeButtonClick() {
  // editorIn_ stays true during the half second before the delayed hide, so it alone would let a
  // second Ok through; IsInvoking stops that one.
  if (!editorIn_ || IsInvoking("HideNameChangePanel")) return;  // applied already: the editor is on its way out
  PlayClick();
  // The name is used as typed, outer blanks included: " Ann " passes because a letter is found at
  // position 1, while a text of two spaces finds nothing and is refused.
  const std::string name = inputField->Text();
  // A name of blanks shows nothing either, and the stored name would be replaced at the next start.
  if (name.find_first_not_of(" \t\r\n") == std::string::npos) {
    if (auto* toast = ToastNotification::instance.get())
      toast->ShowToast("Name cant be empty.", ToastNotification::kStaySeconds);
    else
      engine_.log.Error("profile panel: no toast line to say the name is empty");
    engine_.ui.Focus(inputField);  // the editor stays open for the name to be typed
    return;
  }
  // Shown and stored at once, without waiting for the backend; a reason that comes back later goes
  // to the toast line and leaves both as they are.
  ChangePlayerName(name);
  engine_.Store().SetString(Common::AvatarProfileSystem::PlayerNameKey, name);
  auto* backend = Common::BackendManager::instance.get();
  // A name the service will not show is said on the toast line, in the service's words.
  if (backend && backend->IsConnected())
    backend->ChangePlayerDisplayName(name, [](const std::string& reason) {
      // The toast is looked up when the answer arrives and the callback captures nothing, so it
      // does not need this panel to be alive by then.
      if (auto* toast = ToastNotification::instance.get()) toast->ShowToast(reason, ToastNotification::kStaySeconds);
    });
  Invoke("HideNameChangePanel", 0.5);
}

// Only shows the picture and stores nothing, so an event from the service can come through here
// without causing a write.
void AvatarSelector::ChangeProfilePic(const std::string& playerImage) {
  playerAvatarInMenu->SetPicture(playerImage);
  playerAvatarInPanel->SetPicture(playerImage);
}

void AvatarSelector::ChangePlayerName(const std::string& name) {
  playerNameInUserProfile->SetText(name);
  playerNameInMenu->SetText(name);
}

namespace {

namespace layout = engine::layout;
using engine::Node;
using engine::Vec2;

// Avatars of the grid: size, distance between neighbours, columns in each half.
constexpr float kAvatarSize = 130;
// Leaves 20 between avatars of 130, and about 3 between their frames, which are 1.13 times as
// large.
constexpr float kAvatarPitch = 150;
constexpr int kColumns = 4;

// One half of the grid, against the left or right edge of the body, waiting outside it.
Node& GridHalf(Node& body, std::string name, bool left, float y, int avatars) {
  // Rounds up to full rows: 8 avatars take 2 rows and 9 take 3. An empty half still gets one row,
  // so its height is never zero.
  const int rows = std::max(1, (avatars + kColumns - 1) / kColumns);
  Node& half = body.AddChild(std::move(name));
  half.SetSize({kColumns * kAvatarPitch + 100, rows * kAvatarPitch});  // clear of the body's border
  // Anchor and pivot lie on the same edge, so x = 0 puts the half flush with the body's side and
  // kHalvesOutX shifts it outwards from there.
  half.SetAnchor({left ? 0.0f : 1.0f, 0.5f});
  half.SetPivot({left ? 0.0f : 1.0f, 0.5f});
  half.SetAnchoredPosition({left ? -AvatarSelector::kHalvesOutX : AvatarSelector::kHalvesOutX, y});
  return half;
}

// The avatar button of one list position, in its place of a half's grid.
void AddAvatarButton(Node& half, int index, int place, const std::string& picture, AvatarSelector& panel) {
  // The row count is read back from the height GridHalf gave, 300 / 150 = 2; rounding absorbs any
  // float error.
  const int rows = std::max(1, static_cast<int>(std::lround(half.Size().y / kAvatarPitch)));
  const int column = place % kColumns, row = place / kColumns;
  // Centres the grid on the half: in 2 rows, place 5 is column 1 of row 1, which gives x = (1 -
  // 1.5) * 150 = -75 and y = (0.5 - 1) * 150 = -75.
  const Vec2 at{(static_cast<float>(column) - (kColumns - 1) * 0.5f) * kAvatarPitch,
                ((static_cast<float>(rows) - 1) * 0.5f - static_cast<float>(row)) * kAvatarPitch};
  // Name and click carry the index in the whole list, not the place, which starts from 0 again in
  // the right half.
  Node& button = layout::ButtonBox(half, "Avatar" + std::to_string(index), at, {kAvatarSize, kAvatarSize}, picture, {},
                                   [&panel, index] { panel.OnAvatarClick(index); });
  layout::Box(button, "Frame", {0, 0}, {kAvatarSize * 1.13f, kAvatarSize * 1.13f}, "ui/avatar-frame");
}

// The name row and its editor inside a clipping mask, so that the editor waiting
// at 1000 is not seen beside the panel.
void AddNameArea(Node& body, AvatarPanelNodes& n) {
  Node& mask = layout::Box(body, "NameArea", {160, 250}, {960, 120});
  mask.AddScrollView().SetClipping(true);

  Node& info = layout::Box(mask, "Info", {0, 0}, {300, 100});
  n.playerShownInfo = &info;
  n.playerNameInUserProfile = &layout::Label(info, "Name", "", {-45, 0}, {210, 90}, 48);
  n.playerNameInUserProfile->SetBold(true);

  Node& editor = layout::Box(mask, "Editor", {AvatarSelector::kEditorOutX, 0}, {350, 100});
  n.playerNameChangePanel = &editor;
  Node& field = layout::Box(editor, "Field", {-45, 0}, {260, 80}, "ui/field");
  n.inputField = &field.AddTextInput();
  // The same constant gives the counter its total and the point where it changes colour.
  n.inputField->SetCharacterLimit(AvatarSelector::kNameLimit);
  n.inputField->SetPlaceholder("Enter name");
  engine::TextLabel& style = field.AddText();  // the field's font and colour
  style.SetFontSize(40);
  style.SetColor(engine::Color::Hex(0x20242c));
  style.SetAlign(engine::TextAlign::Left);
  n.nameLength = &layout::Label(editor, "Length", "", {250, 0}, {130, 60}, 40);
}

}  // namespace

AvatarSelector& AddAvatarSelector(engine::Scene& scene, engine::Node& parent, engine::Node& avatarInMenu,
                                  engine::TextLabel& nameInMenu) {
  AvatarPanelNodes n;
  Node& layer = layout::Box(parent, "AvatarPanel", {0, 0}, parent.Size());
  n.background = &layout::Dimmer(layer, "Overlay", layer.Size());
  Node& body = layout::Box(layer, "Body", {0, AvatarSelector::kHiddenY}, {1400, 860}, "ui/panel");
  body.SetHoldsTapsInside(true);
  n.panel = &body;

  Node& portrait = layout::Box(body, "PlayerAvatar", {-520, 250}, {180, 180}, "avatar/3");
  n.playerAvatarInPanel = portrait.GetImage();
  layout::Box(portrait, "Frame", {0, 0}, {204, 204}, "ui/avatar-frame");
  AddNameArea(body, n);

  // A picture the menu's node already has is reused; otherwise one is added with a starting
  // picture.
  n.playerAvatarInMenu = avatarInMenu.GetImage() ? avatarInMenu.GetImage() : &avatarInMenu.AddImage("avatar/3");
  n.playerNameInMenu = &nameInMenu;

  // The avatar service must exist before the panel is built, since its list decides how many
  // buttons there are.
  const auto& avatars = Common::AvatarProfileSystem::instance->allAvatars;
  const int count = static_cast<int>(avatars.size());
  // An odd avatar goes to the left: 15 are split into 8 and 7, and number 8 then takes place 0 on
  // the right.
  const int leftCount = (count + 1) / 2;
  constexpr float kGridY = -150;
  n.leftAvatars = &GridHalf(body, "LeftAvatars", true, kGridY, leftCount);
  n.rightAvatars = &GridHalf(body, "RightAvatars", false, kGridY, count - leftCount);

  // Created once the node pointers are filled, as they are passed on here, and before the buttons,
  // whose callbacks hold a reference to it.
  AvatarSelector& panel = scene.Add<AvatarSelector>(n);
  for (int i = 0; i < count; ++i) {
    const bool left = i < leftCount;
    AddAvatarButton(left ? *n.leftAvatars : *n.rightAvatars, i, left ? i : i - leftCount,
                    avatars[static_cast<std::size_t>(i)], panel);
  }
  // Edit sits on the shown name and Ok on the editor, so each slides in and out with its own part
  // of the row.
  layout::ButtonBox(*n.playerShownInfo, "Edit", {110, 0}, {80, 80}, "ui/edit", {},
                    [&panel] { panel.ShowNameChangePanel(); });
  layout::ButtonBox(*n.playerNameChangePanel, "Ok", {135, 0}, {80, 80}, "ui/ok", {},
                    [&panel] { panel.OnChangeButtonClick(); });
  layout::ButtonBox(body, "Close", {640, 370}, {100, 100}, "ui/close", {}, [&panel] { panel.HideAvatarPanel(); });
  avatarInMenu.AddButton().AddListener([&panel] { panel.ShowAvatarPanel(); });
  return panel;
}

}  // namespace Mainmenu
