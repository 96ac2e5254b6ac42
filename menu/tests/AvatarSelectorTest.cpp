// The profile panel: the first start's avatar and guest name in the menu and
// the panel, the panel's and the grid's motion, choosing an avatar, the name
// editor (the stored name selected on opening, Enter, the limit, the empty-name
// toast), the back key, and what is sent online and kept offline.

#include "menu/AvatarSelector.h"

#include <gtest/gtest.h>

#include <regex>

#include "common/AvatarProfileSystem.h"
#include "common/BackendManager.h"
#include "engine/ScrollView.h"
#include "menu/tests/PanelFixture.h"

namespace Mainmenu::testing {
namespace {

// Each test calls OpenMenu itself, so it can first put values in the store or change the list of
// avatars that the start will read.
class AvatarSelectorTest : public PanelFixture {
 protected:
  // One frame: a motion's end is seen in the frame that reaches it.
  static constexpr double kFrame = 1.0 / 60;

  // The callback reads the menu's avatar and name nodes when it is called, not when it is stored
  // here.
  explicit AvatarSelectorTest(bool online = true) : PanelFixture(online) {
    addPanels = [this](engine::Scene& scene, engine::Node& root) {
      AddAvatarSelector(scene, root, *avatarInMenu, *nameInMenu);
    };
  }
  // Opens the panel from the menu's avatar and lets the body and the grid come in.
  void OpenPanel() {
    // The body needs up to 1.15 s and the halves about 1 s more, so 2.2 s sees both at rest. A
    // failed ASSERT in a helper leaves only the helper; the test itself goes on.
    ASSERT_TRUE(TapIn("Avatar"));
    Advance(2.2);
  }
  // Opens the name editor and types a name in place of the stored one (selected on opening).
  void TypeName(const std::string& name) {
    // The editor takes up to 1 s to slide in. Typing an empty text would leave the selected stored
    // name in the field, so the empty case deletes the selection first.
    ASSERT_TRUE(TapIn("AvatarPanel/Body/NameArea/Info/Edit"));
    Advance(1);
    if (name.empty()) engine.ui.Backspace();  // the selection goes
    engine.ui.TypeText(name);
  }
  engine::TextInput& Field() { return *At("AvatarPanel/Body/NameArea/Editor/Field").GetTextInput(); }
  float EditorX() { return X("AvatarPanel/Body/NameArea/Editor"); }
  std::string ShownName() { return Text("AvatarPanel/Body/NameArea/Info/Name"); }
  std::string StoredName() {
    // The fallback keeps a name that was never stored apart from one stored empty.
    return engine.Store().GetString(Common::AvatarProfileSystem::PlayerNameKey).value_or("<none>");
  }
  // Avatars count from 0, so -1 can only mean that nothing is stored.
  int StoredAvatar() { return engine.Store().GetInt(Common::AvatarProfileSystem::PlayerAvatarKey, -1); }
  float X(const std::string& relative) { return Pos(relative).x; }
  // Names sent to the backend, and avatar addresses.
  std::vector<std::string> NamesSent() {
    // Tests count one name in this list instead of comparing the whole list, so that other names
    // sent, such as the guest name, do not matter.
    std::vector<std::string> names;
    for (const auto& r : backend->Sent<Common::DisplayNameRequest>()) names.push_back(r.displayName);
    return names;
  }
  // An avatar travels as the contact email address: BackendManager turns its number into an
  // address, and this counts the requests that carry exactly that one.
  std::size_t AddressesSent(int avatar) {
    std::size_t count = 0;
    for (const auto& r : backend->Sent<Common::ContactEmailRequest>())
      count += r.emailAddress == Common::BackendManager::AvatarAddress(avatar);
    return count;
  }
  static std::size_t Count(const std::vector<std::string>& all, const std::string& one) {
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), one));
  }
};

class AvatarSelectorOfflineTest : public AvatarSelectorTest {
 protected:
  // Runs the same fixture with the backend offline.
  AvatarSelectorOfflineTest() : AvatarSelectorTest(false) {}
};

TEST_F(AvatarSelectorTest, TheFirstStartShowsAvatarThreeAndAGuestNameInMenuAndPanel) {
  OpenMenu();
  EXPECT_EQ(Picture("Avatar"), "avatar/3");
  EXPECT_EQ(Picture("AvatarPanel/Body/PlayerAvatar"), "avatar/3");
  // The whole name must match, for example Guest4k7: a digit, a small letter, a digit.
  EXPECT_TRUE(std::regex_match(ShownName(), std::regex("Guest[0-9][a-z][0-9]"))) << ShownName();
  EXPECT_EQ(Text("PlayerName"), ShownName());
  EXPECT_EQ(StoredName(), ShownName());
  EXPECT_EQ(StoredAvatar(), 3);
}

TEST_F(AvatarSelectorTest, ALaterStartShowsWhatWasStored) {
  // Stored before the menu opens, because the start reads these values and makes up a guest name
  // only when there is none.
  engine.Store().SetInt(Common::AvatarProfileSystem::PlayerAvatarKey, 7);
  engine.Store().SetString(Common::AvatarProfileSystem::PlayerNameKey, "Meera");
  OpenMenu();
  EXPECT_EQ(Picture("Avatar"), "avatar/7");
  EXPECT_EQ(Picture("AvatarPanel/Body/PlayerAvatar"), "avatar/7");
  EXPECT_EQ(ShownName(), "Meera");
  EXPECT_EQ(Text("PlayerName"), "Meera");
}

TEST_F(AvatarSelectorTest, EachOpeningSlidesTheGridHalvesInOnceTheBodyIsIn) {
  OpenMenu();
  // The second round shows that closing put the halves back outside, so that they slide in again
  // and do not just stand there.
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    ASSERT_TRUE(TapIn("Avatar"));
    Advance(0.75);
    EXPECT_FLOAT_EQ(At("AvatarPanel/Overlay").GetFadeGroup()->Alpha(), 0.35f);
    // 0.75 + 0.4 = 1.15 s after the tap: the body has arrived and the halves have not yet left
    // their outer places.
    Advance(0.4);
    EXPECT_FLOAT_EQ(Pos("AvatarPanel/Body").y, AvatarSelector::kShownY);
    EXPECT_FLOAT_EQ(X("AvatarPanel/Body/LeftAvatars"), -AvatarSelector::kHalvesOutX) << "the halves wait for the body";
    EXPECT_FLOAT_EQ(X("AvatarPanel/Body/RightAvatars"), AvatarSelector::kHalvesOutX);
    // The halves start when the body's move ends, and that end is seen only in the frame that
    // reaches it, hence the extra frame on top of their 1 s.
    Advance(1 + kFrame);
    EXPECT_FLOAT_EQ(X("AvatarPanel/Body/LeftAvatars"), 0);
    EXPECT_FLOAT_EQ(X("AvatarPanel/Body/RightAvatars"), 0);
    // The result of the tap is left aside; what counts is that the button behind gets nothing.
    TapIn("Behind");
    EXPECT_EQ(tapsBehind, 0) << "the overlay holds the taps behind the panel";
    CheckBodyLayout("AvatarPanel/Body");

    ASSERT_TRUE(TapIn("AvatarPanel/Body/Close"));
    // The halves must be back outside by the time the body is hidden, while the overlay is given
    // 0.1 s longer to fade and switch off.
    Advance(0.5 + kFrame);
    EXPECT_FLOAT_EQ(Pos("AvatarPanel/Body").y, AvatarSelector::kHiddenY);
    EXPECT_FLOAT_EQ(X("AvatarPanel/Body/LeftAvatars"), -AvatarSelector::kHalvesOutX);
    EXPECT_FLOAT_EQ(X("AvatarPanel/Body/RightAvatars"), AvatarSelector::kHalvesOutX);
    Advance(0.1);
    EXPECT_FALSE(At("AvatarPanel/Overlay").ActiveSelf());
    // One click for opening and one for closing. Taking the sounds also empties the list, so the
    // second round counts its own two.
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click", "Click"}));
  }
}

TEST_F(AvatarSelectorTest, TheGridHasOneButtonPerAvatarHalfInEachHalf) {
  // The list is replaced before OpenMenu because the grid's buttons are made from it. With 16
  // entries, 0 to 7 go left and 8 to 15 go right.
  auto& avatars = Common::AvatarProfileSystem::instance->allAvatars;
  avatars.clear();
  for (int i = 0; i < 16; ++i) avatars.push_back("avatar/" + std::to_string(i));
  OpenMenu();
  OpenPanel();
  EXPECT_EQ(At("AvatarPanel/Body/LeftAvatars").ChildCount(), 8u);
  EXPECT_EQ(At("AvatarPanel/Body/RightAvatars").ChildCount(), 8u);
  CheckBodyLayout("AvatarPanel/Body");
  for (int i = 0; i < 16; ++i) {
    // The numbers run on across the halves: the first button on the right is RightAvatars/Avatar8,
    // not Avatar0.
    const std::string button = std::string(i < 8 ? "AvatarPanel/Body/LeftAvatars/Avatar" : "AvatarPanel/Body/RightAvatars/Avatar") +
                               std::to_string(i);
    EXPECT_EQ(Picture(button), "avatar/" + std::to_string(i));
    ASSERT_TRUE(TapIn(button)) << i;
    EXPECT_EQ(StoredAvatar(), i);
  }
}

TEST_F(AvatarSelectorTest, AChosenAvatarShowsInMenuAndPanelAtOnceAndIsSent) {
  OpenMenu();
  OpenPanel();
  // Checked first, so that a missing request below points to the choice and not to a login that
  // never happened.
  ASSERT_TRUE(backend->IsClientLoggedIn());
  // Drops the click of opening the panel, leaving only the click of the choice.
  TakeSounds();
  ASSERT_TRUE(TapIn("AvatarPanel/Body/RightAvatars/Avatar8"));
  EXPECT_EQ(Picture("Avatar"), "avatar/8");
  EXPECT_EQ(Picture("AvatarPanel/Body/PlayerAvatar"), "avatar/8");
  EXPECT_EQ(StoredAvatar(), 8);
  // The shared profile system must change along with the stored number, since other code reads the
  // avatar from it.
  EXPECT_EQ(Common::AvatarProfileSystem::instance->playerCurrentSelectedAvatarIndex, 8);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click"}));
  EXPECT_EQ(AddressesSent(8), 1u);
}

TEST_F(AvatarSelectorOfflineTest, AChosenAvatarIsKeptButNotSentOffline) {
  OpenMenu();
  OpenPanel();
  ASSERT_TRUE(TapIn("AvatarPanel/Body/LeftAvatars/Avatar1"));
  EXPECT_EQ(Picture("Avatar"), "avatar/1");
  EXPECT_EQ(StoredAvatar(), 1);
  // The picture and the store follow the choice as they do online; only the request is left out.
  EXPECT_EQ(AddressesSent(1), 0u);
}

TEST_F(AvatarSelectorTest, AnEmptyNameGivesTheToastAndChangesNothing) {
  OpenMenu();
  const std::string before = ShownName();
  OpenPanel();
  // A name of spaces alone counts as empty too, though the field does hold text.
  for (const char* typed : {"", "   "}) {
    SCOPED_TRACE(std::string("'") + typed + "'");
    TypeName(typed);
    // Drops the sound of the edit button, so the one click below is that of Ok.
    TakeSounds();
    ASSERT_TRUE(TapIn("AvatarPanel/Body/NameArea/Editor/Ok"));
    Advance(0.2);
    EXPECT_EQ(Toast(), "Name cant be empty.");
    EXPECT_TRUE(ToastUp());
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click"}));
    // Waits past the 0.5 s after which an accepted name would send the editor away, so that
    // finding it still in place means something.
    Advance(1);
    EXPECT_EQ(ShownName(), before);
    EXPECT_EQ(Text("PlayerName"), before);
    EXPECT_EQ(StoredName(), before);
    EXPECT_FLOAT_EQ(X("AvatarPanel/Body/NameArea/Editor"), AvatarSelector::kEditorInX) << "the editor stays open";
    EXPECT_EQ(Count(NamesSent(), typed), 0u);
    // A toast takes 1.25 s to come in, stays 1.5 s and leaves over 1 s, 3.75 s in all. The 5.2 s
    // of a round outlast it, so the next round sees its own toast.
    Advance(4);
  }
}

TEST_F(AvatarSelectorTest, ANameTheServiceRefusesShowsItsReason) {
  OpenMenu();
  OpenPanel();
  const std::string reason = "display_name holds a direction control character";
  // The error carries both a short message and a reason, and the two differ here so that the toast
  // shows which one is used.
  backend->SetScript(Common::BackendOperation::UpdateDisplayName,
                     {Common::ScriptedBackendClient::Answer::Fail, 0.25,
                      Common::BackendError{Common::BackendErrorCode::InvalidRequest, "refused", reason}});
  TypeName("Ravi");
  ASSERT_TRUE(TapIn("AvatarPanel/Body/NameArea/Editor/Ok"));
  // Runs past the script's 0.25 so that the answer has come in.
  Advance(0.4);
  EXPECT_EQ(Toast(), reason);
  EXPECT_TRUE(ToastUp());
  EXPECT_EQ(Count(NamesSent(), "Ravi"), 1u);
  // The device keeps the name, as with any failure to publish it.
  EXPECT_EQ(StoredName(), "Ravi");
  // Together with the 1 s in TypeName and the 0.4 s after Ok this gives the first toast more than
  // 4 s, enough to leave; otherwise it would still be up at the last check.
  Advance(3);
  // A service that cannot be reached is no refusal: nothing is shown.
  backend->SetScript(Common::BackendOperation::UpdateDisplayName,
                     {Common::ScriptedBackendClient::Answer::Fail, 0.25,
                      Common::BackendError{Common::BackendErrorCode::ConnectionFailed, "no route"}});
  TypeName("Meera");
  ASSERT_TRUE(TapIn("AvatarPanel/Body/NameArea/Editor/Ok"));
  Advance(0.4);
  EXPECT_FALSE(ToastUp());
}

TEST_F(AvatarSelectorTest, TheEditorSlidesOverTheRowInsideItsMask) {
  OpenMenu();
  OpenPanel();
  // The name area clips its children, and this is what hides the waiting editor and keeps it from
  // being tapped.
  EXPECT_TRUE(At("AvatarPanel/Body/NameArea").GetScrollView()->Clipping());
  EXPECT_FALSE(Tappable("AvatarPanel/Body/NameArea/Editor/Ok")) << "the waiting editor is outside the mask";
  EXPECT_FALSE(RectOf(At("AvatarPanel/Body/NameArea/Editor")).Overlaps(RectOf(At("AvatarPanel/Body/NameArea"))));
  ASSERT_TRUE(TapIn("AvatarPanel/Body/NameArea/Info/Edit"));
  // The two moves are staggered: at 0.5 s the name row is already aside while the editor is still
  // on its way, and at 1 s the editor is in.
  Advance(0.5);
  EXPECT_FLOAT_EQ(X("AvatarPanel/Body/NameArea/Info"), AvatarSelector::kInfoAsideX);
  EXPECT_NE(X("AvatarPanel/Body/NameArea/Editor"), AvatarSelector::kEditorInX) << "still sliding in";
  Advance(0.5);
  EXPECT_FLOAT_EQ(X("AvatarPanel/Body/NameArea/Editor"), AvatarSelector::kEditorInX);
  // Neither may cover the other, or the Edit button and the editor's own controls would compete
  // for taps.
  EXPECT_FALSE(RectOf(At("AvatarPanel/Body/NameArea/Info")).Overlaps(RectOf(At("AvatarPanel/Body/NameArea/Editor"))));
  EXPECT_TRUE(Tappable("AvatarPanel/Body/NameArea/Editor/Ok"));
  CheckBodyLayout("AvatarPanel/Body");
  const auto* field = At("AvatarPanel/Body/NameArea/Editor/Field").GetTextInput();
  EXPECT_EQ(field->Placeholder(), "Enter name");
  EXPECT_EQ(field->CharacterLimit(), 32) << "what the backend takes";
}

TEST_F(AvatarSelectorOfflineTest, ANewNameOfflineIsShownAndKeptButNotSent) {
  OpenMenu();
  OpenPanel();
  TypeName("Ravi Kumar");
  TakeSounds();
  ASSERT_TRUE(TapIn("AvatarPanel/Body/NameArea/Editor/Ok"));
  // Checked with no time advanced: the name is applied in the tap itself, and only the sliding
  // comes later.
  EXPECT_EQ(ShownName(), "Ravi Kumar");
  EXPECT_EQ(Text("PlayerName"), "Ravi Kumar");
  EXPECT_EQ(StoredName(), "Ravi Kumar");
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Click"}));
  // From the tap: at 0.45 s the editor still stands, at 1.05 s it is out, and at 1.3 s the name
  // row is back at 0.
  Advance(0.45);
  EXPECT_FLOAT_EQ(X("AvatarPanel/Body/NameArea/Editor"), AvatarSelector::kEditorInX) << "the editor waits 0.5 s";
  Advance(0.6);
  EXPECT_FLOAT_EQ(X("AvatarPanel/Body/NameArea/Editor"), AvatarSelector::kEditorOutX);
  Advance(0.25);
  EXPECT_FLOAT_EQ(X("AvatarPanel/Body/NameArea/Info"), 0);
  // Covers every kind of request since the start, so the guest name made at the first start was
  // not sent either.
  EXPECT_TRUE(backend->Requests().empty()) << "nothing goes out offline";
}

TEST_F(AvatarSelectorTest, ANewNameOnlineIsSentOnce) {
  OpenMenu();
  OpenPanel();
  ASSERT_TRUE(backend->IsClientLoggedIn());
  TypeName("Ravi");
  ASSERT_TRUE(TapIn("AvatarPanel/Body/NameArea/Editor/Ok"));
  // Long enough for the editor to leave and for a second request, if there were one, to show up in
  // the count.
  Advance(2);
  EXPECT_EQ(Count(NamesSent(), "Ravi"), 1u);
  EXPECT_EQ(ShownName(), "Ravi");
  EXPECT_EQ(StoredName(), "Ravi");
}

TEST_F(AvatarSelectorTest, TheFieldTakesThirtyTwoCharactersAndSaysWhenItIsFull) {
  OpenMenu();
  OpenPanel();
  // 26 letters and 5 digits make 31, one short of the limit.
  TypeName("ABCDEFGHIJKLMNOPQRSTUVWXYZ12345");
  EXPECT_EQ(Text("AvatarPanel/Body/NameArea/Editor/Length"), "31/32");
  const engine::Color open = At("AvatarPanel/Body/NameArea/Editor/Length").GetText()->TextColor();
  // Only the 6 still fits; the 7, 8 and 9 are dropped and the text already there stays as it is.
  engine.ui.TypeText("6789");
  EXPECT_EQ(Text("AvatarPanel/Body/NameArea/Editor/Length"), "32/32");
  EXPECT_NE(At("AvatarPanel/Body/NameArea/Editor/Length").GetText()->TextColor(), open) << "the full field stands out";
  ASSERT_TRUE(TapIn("AvatarPanel/Body/NameArea/Editor/Ok"));
  EXPECT_EQ(ShownName(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456");
  EXPECT_EQ(StoredName(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456");
}

TEST_F(AvatarSelectorTest, EnterAppliesTheNameAndReopeningStartsFromTheStoredNameSelected) {
  OpenMenu();
  OpenPanel();
  TypeName("lucky star");
  engine.ui.Submit();  // Enter
  EXPECT_EQ(StoredName(), "lucky star");
  EXPECT_EQ(ShownName(), "lucky star");
  // The editor is out about 1 s after the name is applied, as with Ok.
  Advance(1.5);
  EXPECT_FLOAT_EQ(EditorX(), AvatarSelector::kEditorOutX) << "Enter closes the editor as the button does";
  EXPECT_FALSE(Field().Focused());

  // Typed and never applied: gone when the editor opens again.
  ASSERT_TRUE(TapIn("AvatarPanel/Body/NameArea/Info/Edit"));
  Advance(1);
  // The stored name is selected at this point, so this replaces it in the field, but nothing is
  // applied.
  engine.ui.TypeText("Maxi");
  engine.input.PressBack();  // closes the editor, not the panel
  Advance(1);
  EXPECT_FLOAT_EQ(EditorX(), AvatarSelector::kEditorOutX);
  EXPECT_EQ(StoredName(), "lucky star");
  ASSERT_TRUE(TapIn("AvatarPanel/Body/NameArea/Info/Edit"));
  Advance(1);
  // The field is filled from the store on each opening, not left with the last text typed.
  EXPECT_EQ(Field().Text(), "lucky star");
  EXPECT_TRUE(Field().AllSelected());
  EXPECT_TRUE(Field().Focused()) << "ready for typing";
  engine.ui.TypeText("Maximilian");
  EXPECT_EQ(Field().Text(), "Maximilian") << "typing replaces the selected name";
  // The tap drops the selection; without that the next text would replace the name instead of
  // extending it.
  ASSERT_TRUE(TapIn("AvatarPanel/Body/NameArea/Editor/Field"));
  engine.ui.TypeText(" K");
  EXPECT_EQ(Field().Text(), "Maximilian K") << "a tap into the field puts the caret at the end";
  engine.ui.Submit();
  EXPECT_EQ(StoredName(), "Maximilian K");
  // No time has passed since the first Enter, so the editor is still in place and could take this
  // one; the name must not go out twice.
  engine.ui.Submit();  // Enter again while the editor leaves
  EXPECT_EQ(Count(NamesSent(), "Maximilian K"), 1u);
}

TEST_F(AvatarSelectorTest, TheBackKeyClosesTheEditorThenThePanel) {
  OpenMenu();
  OpenPanel();
  ASSERT_TRUE(TapIn("AvatarPanel/Body/NameArea/Info/Edit"));
  Advance(1);
  // The editor was opened last, so it gets the key before the panel does.
  engine.input.PressBack();
  Advance(1);
  EXPECT_FLOAT_EQ(EditorX(), AvatarSelector::kEditorOutX);
  EXPECT_FLOAT_EQ(Pos("AvatarPanel/Body").y, AvatarSelector::kShownY) << "the panel stays";
  engine.input.PressBack();
  Advance(1);
  EXPECT_FLOAT_EQ(Pos("AvatarPanel/Body").y, AvatarSelector::kHiddenY);
  // The tap succeeds only if the overlay no longer covers the menu's avatar; it is off about 0.6 s
  // after closing, well within the second waited.
  EXPECT_TRUE(TapIn("Avatar")) << "the panel has gone";
}

}  // namespace
}  // namespace Mainmenu::testing
