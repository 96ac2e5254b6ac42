// Tap routing, hierarchy operations, and copies of templates.

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/CanvasShape.h"
#include "engine/FadeGroup.h"
#include "engine/Image.h"
#include "engine/ScrollView.h"
#include "engine/TextInput.h"
#include "engine/TextLabel.h"
#include "engine/UiTree.h"

namespace engine::testing {
namespace {

// Drives a UiTree as a player would, with taps, typed text and the back key, and checks which node
// answers and where nodes end up. GoogleTest builds a new fixture for each test, so the tree and
// the click record start empty. Nodes go under the scene or overlay layer, and buttons made by
// AddButtonNode append their name to clicks when tapped, so comparing that vector checks both who
// was hit and in what order. Coordinates have their origin in the middle of the canvas with y
// upwards, and the last tests check how the canvas size follows the screen.
class UiTreeTest : public ::testing::Test {
 protected:
  UiTree ui;
  std::vector<std::string> clicks;
  // With the pivot left alone, "at" is the middle of the button relative to the parent's, so the
  // default size covers 50 to each side.
  Node& AddButtonNode(Node& parent, const std::string& name, Vec2 at, Vec2 size = {100, 100}) {
    Node& n = parent.AddChild(name);
    n.SetLocalPosition(at);
    n.SetSize(size);
    // The name is captured by copy because callers pass literals, whose temporary std::string is
    // gone before the first tap.
    n.AddButton().AddListener([this, name] { clicks.push_back(name); });
    return n;
  }
};

// "below" spans x from -50 to 50 and "above" from -10 to 90, so 30 lies in both and -40 only in
// the first. Sibling order alone settles the overlap, which is why moving "above" to index 0 flips
// the result of the same tap.
TEST_F(UiTreeTest, TheTopmostButtonUnderThePointWins) {
  Node& root = ui.SceneLayer();
  AddButtonNode(root, "below", {0, 0});
  Node& above = AddButtonNode(root, "above", {40, 0});
  EXPECT_TRUE(ui.Tap({30, 0}));   // both there: "above" was added later
  EXPECT_TRUE(ui.Tap({-40, 0}));  // only "below"
  EXPECT_FALSE(ui.Tap({300, 0}));
  above.SetSiblingIndex(0);       // now drawn first: "below" covers the overlap
  ui.Tap({30, 0});
  EXPECT_EQ(clicks, (std::vector<std::string>{"above", "below", "below"}));
}

TEST_F(UiTreeTest, ChildrenAreAboveTheirParent) {
  Node& parent = AddButtonNode(ui.SceneLayer(), "parent", {0, 0}, {400, 400});
  AddButtonNode(parent, "child", {0, 0});
  ui.Tap({0, 0});
  // Inside the parent, which reaches 200 from the middle, but outside the child, which reaches 50.
  ui.Tap({150, 150});
  EXPECT_EQ(clicks, (std::vector<std::string>{"child", "parent"}));
}

// A button that is inactive, not interactable or under an inactive parent does not swallow the
// tap: it falls through to the next one below. Both taps therefore reach "below", although other
// buttons were added after it.
TEST_F(UiTreeTest, InactiveAndNonInteractableButtonsAreIgnored) {
  Node& root = ui.SceneLayer();
  AddButtonNode(root, "below", {0, 0});
  Node& off = AddButtonNode(root, "inactive", {0, 0});
  Node& dead = AddButtonNode(root, "disabled", {0, 0});
  off.SetActive(false);
  dead.GetButton()->SetInteractable(false);
  ui.Tap({0, 0});
  Node& holder = root.AddChild("holder");
  AddButtonNode(holder, "in inactive parent", {0, 0});
  holder.SetActive(false);
  ui.Tap({0, 0});
  EXPECT_EQ(clicks, (std::vector<std::string>{"below", "below"}));
}

TEST_F(UiTreeTest, ABlockingOverlayStopsTaps) {
  Node& root = ui.SceneLayer();
  AddButtonNode(root, "card", {0, 0});
  Node& overlay = root.AddChild("blackPanel");
  overlay.SetSize(ui.CanvasSize());
  overlay.AddImage("dim").SetTint(Color::Black(0.7f));
  // The blocking fade group makes the overlay's whole rectangle stop taps, so the card gets
  // nothing and Tap returns false. Children of the overlay are above it and still answer. Once the
  // overlay is inactive it no longer blocks.
  overlay.AddFadeGroup(0.7f).SetBlocksTaps(true);
  AddButtonNode(overlay, "yes", {300, 0});
  EXPECT_FALSE(ui.Tap({0, 0}));
  EXPECT_TRUE(ui.Tap({300, 0})) << "buttons on the overlay still work";
  overlay.SetActive(false);
  EXPECT_TRUE(ui.Tap({0, 0}));
  EXPECT_EQ(clicks, (std::vector<std::string>{"yes", "card"}));
}

TEST_F(UiTreeTest, ASubtreeThatIgnoresTapsLetsThemThrough) {
  AddButtonNode(ui.SceneLayer(), "below", {0, 0});
  Node& pile = ui.SceneLayer().AddChild("pile");
  AddButtonNode(pile, "parked card", {0, 0});
  // Set on the parent only, yet it covers the button inside: without it the later "parked card"
  // would win over "below".
  pile.SetIgnoresTaps(true);
  ui.Tap({0, 0});
  EXPECT_EQ(clicks, (std::vector<std::string>{"below"}));
}

TEST_F(UiTreeTest, ANonInteractableFadeGroupDisablesItsButtons) {
  Node& panel = ui.SceneLayer().AddChild("panel");
  // The group is set on the panel before the button exists, so the button's state has to be worked
  // out from its ancestors and not from its own flag.
  panel.AddFadeGroup().SetInteractable(false);
  AddButtonNode(panel, "inside", {0, 0});
  EXPECT_FALSE(ui.Tap({0, 0}));
}

TEST_F(UiTreeTest, TheOverlayLayerIsAboveTheScene) {
  AddButtonNode(ui.SceneLayer(), "scene", {0, 0});
  AddButtonNode(ui.OverlayLayer(), "ad close", {0, 0});
  ui.Tap({0, 0});
  EXPECT_EQ(clicks, (std::vector<std::string>{"ad close"}));
}

// The card's 100 x 140 becomes 125 x 182 by its scale, and the quarter turn swaps the sides,
// leaving 91 to the left and right and 62.5 up and down. A tap 85 to the side hits and one 75 up
// misses; without the turn both would come out the other way round.
TEST_F(UiTreeTest, TapsFollowScaleRotationAndPivot) {
  Node& card = AddButtonNode(ui.SceneLayer(), "card", {500, 0}, {100, 140});
  card.SetRotation(90);  // on screen 182 wide and 125 tall
  card.SetScale({1.25f, 1.3f});
  EXPECT_TRUE(ui.Tap({500 + 85, 0}));
  EXPECT_FALSE(ui.Tap({500, 75}));
  Node& corner = AddButtonNode(ui.SceneLayer(), "corner", {-500, 0}, {100, 100});
  corner.SetPivot({0, 0});  // the rectangle extends up and right of its position
  EXPECT_TRUE(ui.Tap({-450, 50}));
  EXPECT_FALSE(ui.Tap({-550, -50}));
  // The centre is that of the rectangle and not the position: with the pivot in the lower left
  // corner it lies half the size away, -500 + 50 and 0 + 50.
  EXPECT_EQ(UiTree::CentreOf(corner), (Vec2{-450, 50}));
}

TEST_F(UiTreeTest, ListenersMayDestroyTheirOwnNode) {
  Node& n = ui.SceneLayer().AddChild("self-destroying");
  // The node, its button and this listener are removed while the tap is still being delivered, so
  // Tap may not rely on any of them after calling the listener.
  n.AddButton().AddListener([&n] { Node::Destroy(n); });
  EXPECT_TRUE(ui.Tap({0, 0}));
  EXPECT_EQ(ui.SceneLayer().ChildCount(), 0u);
}

TEST_F(UiTreeTest, ClippedScrollContentCannotBeTappedOutsideTheViewport) {
  Node& view = ui.SceneLayer().AddChild("scroll");
  view.SetSize({400, 200});
  auto& scroll = view.AddScrollView();
  Node& content = view.AddChild("content");
  content.SetSize({400, 1200});
  scroll.SetContent(content);
  Node& row = AddButtonNode(content, "row 5", {0, -650}, {400, 100});  // far below the viewport
  EXPECT_FALSE(ui.TapCentreOf(row));
  scroll.SetScrollOffset(600);
  EXPECT_TRUE(ui.TapCentreOf(row));
  // The largest offset is the content's height less the viewport's, 1200 - 200 = 1000, and a
  // larger request is cut to it.
  scroll.SetScrollOffset(5000);
  EXPECT_FLOAT_EQ(scroll.ScrollOffset(), 1000) << "kept within the content";
}

TEST_F(UiTreeTest, TypedTextGoesToTheFocusedField) {
  Node& field = ui.SceneLayer().AddChild("name");
  auto& input = field.AddTextInput();
  input.SetCharacterLimit(5);
  std::vector<std::string> ended;
  input.AddEndEditListener([&](const std::string& text) { ended.push_back(text); });
  // No field has the focus yet, so this text is dropped and does not turn up in the field later.
  ui.TypeText("ignored");
  ui.Tap({0, 0});
  EXPECT_TRUE(input.Focused());
  // The limit counts characters, not bytes: of the seven typed, the first five are kept, which
  // take six bytes. The two backspaces then remove the "s" and the whole two-byte character, never
  // half of it.
  ui.TypeText("Gue\xc3\xa9st7");  // six characters, one of two bytes
  EXPECT_EQ(input.Text(), "Gue\xc3\xa9s");
  ui.Backspace();
  ui.Backspace();
  EXPECT_EQ(input.Text(), "Gue");
  ui.Submit();
  EXPECT_EQ(ended, (std::vector<std::string>{"Gue"}));
}

// Find starts below the canvas root, so its path begins with "Scene", while Path() names the root
// as well.
TEST_F(UiTreeTest, FindSiblingOrderAndReparentKeepingThePlace) {
  Node& table = ui.SceneLayer().AddChild("Table");
  Node& hand = table.AddChild("Hand1");
  hand.SetLocalPosition({800, 0});
  hand.SetRotation(90);
  Node& card = hand.AddChild("Card");
  card.SetLocalPosition({0, 100});
  EXPECT_EQ(ui.Find("Scene/Table/Hand1/Card"), &card);
  EXPECT_EQ(ui.Find("Scene/Table/Nope"), nullptr);
  EXPECT_EQ(card.Path(), "Canvas/Scene/Table/Hand1/Card");
  const Vec2 before = UiTree::CentreOf(card);
  Node& pile = table.AddChild("Pile");
  pile.SetLocalPosition({-100, 50});
  // With true the node keeps its place and angle on screen, so its local numbers are recomputed
  // for the new parent. The hand was turned by 90 and the pile is not, so the card has to carry
  // the 90 itself. The conversion rounds, hence the tolerances.
  card.SetParent(pile, true);
  const Vec2 after = UiTree::CentreOf(card);
  EXPECT_NEAR(after.x, before.x, 1e-3);
  EXPECT_NEAR(after.y, before.y, 1e-3);
  EXPECT_NEAR(card.Rotation(), 90, 1e-3);
  EXPECT_EQ(pile.ChildCount(), 1u);
  EXPECT_EQ(hand.ChildCount(), 0u);
}

TEST_F(UiTreeTest, BetweenHoldersThatPlaceTheirChildrenAlikeANodeKeepsItsNumbers) {
  // A turned table whose holders (a hand, its trick, another seat's) move nothing of their own.
  Node& table = ui.SceneLayer().AddChild("Table");
  table.SetLocalPosition({10, 20});
  table.SetRotation(30);
  Node& hand = table.AddChild("Hand");
  Node& trick = hand.AddChild("Trick");
  Node& other = table.AddChild("Other");
  Node& card = hand.AddChild("Card");
  card.SetLocalPosition({0.1f, 100.3f});
  card.SetRotation(17.5f);
  card.SetScale({1.25f, 1.3f});
  const Vec2 centre = UiTree::CentreOf(card);
  // The card starts under the hand, so each of the three steps is a real change of parent. The
  // comparisons are exact on purpose: going through canvas coordinates and back under the turned
  // table would round, and repeated moves would let a card drift.
  for (Node* to : {&trick, &other, &hand}) {
    card.SetParent(*to, true);
    EXPECT_EQ(card.Parent(), to);
    EXPECT_EQ(card.LocalPosition(), (Vec2{0.1f, 100.3f})) << to->Name() << ": not a rounding off";
    EXPECT_EQ(card.Rotation(), 17.5f);
    EXPECT_EQ(card.Scale(), (Vec2{1.25f, 1.3f}));
    EXPECT_EQ(UiTree::CentreOf(card), centre);
  }
  // A holder that moves its children is another space: the numbers change, the place does not.
  other.SetLocalPosition({5, 0});
  // Only the holder's own shift counts, since both holders share the turned table: 0.1 - 5 = -4.9.
  card.SetParent(other, true);
  EXPECT_NEAR(card.LocalPosition().x, -4.9f, 1e-4);
  EXPECT_NEAR(UiTree::CentreOf(card).x, centre.x, 1e-3);
  EXPECT_NEAR(UiTree::CentreOf(card).y, centre.y, 1e-3);
}

// A move that would make a node its own ancestor is refused without an error, and the node stays
// where it was, whether or not it was asked to keep its place.
TEST_F(UiTreeTest, ANodeNeverGoesUnderItsOwnSubtreeAlsoAfterItsSubtreeHasMoved) {
  Node& scene = ui.SceneLayer();
  Node& a = scene.AddChild("A");
  Node& b = a.AddChild("B");
  Node& c = b.AddChild("C");
  Node& x = scene.AddChild("X");
  Node& d = x.AddChild("Y").AddChild("D");
  b.SetParent(d, true);  // B and C now lie a level deeper than where they were made
  EXPECT_EQ(c.Path(), "Canvas/Scene/X/Y/D/B/C");
  // The chain is now X, Y, D, B, C, so this move and the next two each aim at a descendant. The
  // answer must come from the present parents, as B and C have changed depth since they were made.
  b.SetParent(c, true);
  x.SetParent(c, false);
  d.SetParent(b, true);
  EXPECT_EQ(b.Parent(), &d);
  EXPECT_EQ(x.Parent(), &scene);
  EXPECT_EQ(d.Path(), "Canvas/Scene/X/Y/D");
  // Moved back up, they may go under what is now below them again, and not the other way.
  c.SetParent(a, true);
  // Allowed now, because C has left B for A. That makes B the child, so the reverse move after it
  // is refused.
  b.SetParent(c, true);
  EXPECT_EQ(b.Path(), "Canvas/Scene/A/C/B");
  c.SetParent(b, true);
  EXPECT_EQ(c.Parent(), &a);
}

TEST_F(UiTreeTest, EveryNodeKnowsItsPlaceThroughMovesReparentsAndRemovals) {
  Node& hand = ui.SceneLayer().AddChild("Hand");
  Node& pile = ui.SceneLayer().AddChild("Pile");
  std::vector<Node*> cards;
  for (const char* name : {"c0", "c1", "c2", "c3", "c4", "c5"}) cards.push_back(&hand.AddChild(name));
  const auto placesAreRight = [](const Node& parent) {
    for (std::size_t i = 0; i < parent.ChildCount(); ++i)
      if (parent.Child(i).SiblingIndex() != static_cast<int>(i)) return false;
    return true;
  };
  // The order goes from c0 c1 c2 c3 c4 c5 to c0 c4 c1 c2 c3 c5, and then to c4 c1 c2 c3 c5 c0 once
  // c0 is last.
  cards[4]->SetSiblingIndex(1);
  cards[0]->SetAsLastSibling();
  EXPECT_TRUE(placesAreRight(hand));
  EXPECT_EQ(&hand.Child(0), cards[4]);
  EXPECT_EQ(&hand.Child(5), cards[0]);
  // Taking c2 and c3 out of the middle leaves c4 c1 c5 c0, and the indices of those behind the gap
  // have to close up.
  cards[2]->SetParent(pile, true);
  Node::Destroy(*cards[3]);
  EXPECT_TRUE(placesAreRight(hand));
  EXPECT_EQ(hand.ChildCount(), 4u);
  EXPECT_EQ(cards[2]->SiblingIndex(), 0);
  // Asked to go under the parent it has, a node keeps its place on screen and is drawn last.
  cards[1]->SetLocalPosition({30, 40});
  // The counter covers both calls below: the first moves c1 from index 1 to 3, the second finds it
  // last already and adds nothing.
  const auto movesBefore = ui.SiblingMoves();
  cards[1]->SetParent(hand, true);
  EXPECT_EQ(&hand.Child(3), cards[1]);
  EXPECT_EQ(cards[1]->LocalPosition(), (Vec2{30, 40}));
  EXPECT_TRUE(placesAreRight(hand));
  cards[1]->SetParent(hand, true);
  EXPECT_EQ(ui.SiblingMoves(), movesBefore + 1) << "a node already where it is asked to go does not move";
}

TEST_F(UiTreeTest, ACopyOfATemplateCopiesPartsAndChildrenButNotListeners) {
  Node& row = ui.SceneLayer().AddChild("RowTemplate");
  row.AddImage("row").SetTint(Color::Hex(0x336699));
  Node& label = row.AddChild("roundText");
  label.AddText("1/5").SetFontSize(40);
  row.AddButton().AddListener([] {});
  Node& container = ui.SceneLayer().AddChild("Rows");
  Node& copy = row.CloneUnder(container);
  EXPECT_EQ(copy.GetImage()->Tint(), Color::Hex(0x336699));
  // An ASSERT, since the lines after it dereference the result and would crash on a null.
  ASSERT_NE(copy.Find("roundText"), nullptr);
  EXPECT_EQ(copy.Find("roundText")->GetText()->Text(), "1/5");
  // The copy has a button but nobody listening, so whoever clones a template must add listeners to
  // each copy.
  EXPECT_EQ(copy.GetButton()->ListenerCount(), 0u);
  copy.Find("roundText")->GetText()->SetText("2/5");
  EXPECT_EQ(label.GetText()->Text(), "1/5");
}

TEST_F(UiTreeTest, VisibleChangesMoveTheRevision) {
  Node& n = ui.SceneLayer().AddChild("n");
  const auto before = ui.Revision();
  n.SetLocalPosition({1, 2});
  EXPECT_GT(ui.Revision(), before);
  const auto afterMove = ui.Revision();
  n.AddText("x").SetText("x");  // the same text again changes nothing
  n.GetText()->SetText("x");
  // The one step comes from adding the text; setting the same string twice adds none.
  EXPECT_EQ(ui.Revision(), afterMove + 1);
}

TEST_F(UiTreeTest, EnterSubmitsAFieldThatTakesItAndTypingReplacesASelection) {
  Node& field = ui.SceneLayer().AddChild("name");
  field.SetSize({400, 100});
  auto& input = field.AddTextInput();
  std::vector<std::string> submitted, changed;
  // Having a submit listener is what keeps the field focused after Submit, so the test can go on
  // editing without focusing it again.
  input.AddSubmitListener([&](const std::string& text) { submitted.push_back(text); });
  input.AddChangeListener([&](const std::string& text) { changed.push_back(text); });
  input.SetText("lucky star");
  ui.Focus(&input);
  input.SelectAll();
  ui.TypeText("M");
  EXPECT_EQ(input.Text(), "M") << "typing replaces the selection";
  ui.TypeText("ax");
  ui.Submit();
  EXPECT_EQ(submitted, (std::vector<std::string>{"Max"}));
  EXPECT_TRUE(input.Focused()) << "a field that takes Enter decides itself when the edit ends";
  input.SelectAll();
  ui.Backspace();
  EXPECT_EQ(input.Text(), "") << "a backspace clears the selection";
  input.SetText("Ravi");
  input.SelectAll();
  ui.Tap({0, 0});  // a tap into the field being edited
  EXPECT_FALSE(input.AllSelected());
  ui.TypeText("!");
  EXPECT_EQ(input.Text(), "Ravi!");
  // Only edits by the user are reported, one entry per call: "lucky star" and "Ravi", set by code,
  // are absent, and "ax" counts once. The last entry also shows that the tap dropped the
  // selection, since "!" was appended and did not replace the text.
  EXPECT_EQ(changed, (std::vector<std::string>{"M", "Max", "", "Ravi!"}));
}

// An action returns true when it has used the key and false to pass it on to the next node below.
// Back() returns false when no node took it.
TEST_F(UiTreeTest, TheBackKeyGoesToTheTopmostSeenNodeThatTakesIt) {
  Node& panel = ui.SceneLayer().AddChild("panel");
  Node& dialog = ui.SceneLayer().AddChild("dialog");
  Node& ad = ui.OverlayLayer().AddChild("ad");
  std::vector<std::string> took;
  bool panelClosing = false;
  ui.SetBackAction(panel, [&] {
    took.push_back("panel");
    return true;
  });
  ui.SetBackAction(dialog, [&] {
    took.push_back("dialog");
    return !panelClosing;
  });
  // The record is written before the node is destroyed, and nothing captured is read afterwards,
  // because this action goes away with its node while it runs.
  ui.SetBackAction(ad, [&] {
    took.push_back("ad");
    Node::Destroy(ad);  // closing the ad removes it and its action
    return true;
  });
  EXPECT_TRUE(ui.Back());
  EXPECT_TRUE(ui.Back());
  EXPECT_EQ(took, (std::vector<std::string>{"ad", "dialog"})) << "the overlay first, then the later sibling";
  panelClosing = true;  // the dialog lets the key pass
  EXPECT_TRUE(ui.Back());
  // Only the last entry is compared, because the dialog's action ran and recorded itself before
  // letting the key pass.
  EXPECT_EQ(took.back(), "panel");
  dialog.SetActive(false);
  panel.AddFadeGroup(0);  // faded out: not seen
  took.clear();
  EXPECT_FALSE(ui.Back());
  EXPECT_TRUE(took.empty());
}

TEST_F(UiTreeTest, WhileTheScenesDimmerIsSeenTheNodesUnderItsDialogsTakeNoTaps) {
  Node& banner = AddButtonNode(ui.OverlayLayer(), "banner", {0, 400}, {1920, 100});
  // The banner is in the overlay layer, which otherwise beats the scene. This call makes it give
  // way while a scene dimmer is seen, which needs the dimmer both active and with an alpha above
  // 0.
  ui.PutUnderSceneDialogs(banner);
  Node& dim = ui.SceneLayer().AddChild("dim");
  dim.SetSize({1920, 1080});
  auto& group = dim.AddFadeGroup(0);
  dim.SetActive(false);
  ui.AddDimmer(dim);
  EXPECT_TRUE(ui.TapCentreOf(banner));
  dim.SetActive(true);
  EXPECT_TRUE(ui.TapCentreOf(banner)) << "faded to nothing, the dimmer is not seen yet";
  group.SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(ui.SceneDim(), 0.5f);
  EXPECT_FALSE(ui.TapCentreOf(banner));
  // Destroying the dimmer must also end its registration, or the banner would stay dead to taps.
  Node::Destroy(dim);
  EXPECT_FLOAT_EQ(ui.SceneDim(), 0);
  EXPECT_TRUE(ui.TapCentreOf(banner));
}

TEST_F(UiTreeTest, ATapBesideASmallControlReachesTheNearestWithinAFingersSize) {
  ui.SetMinimumTapSize(100);
  Node& root = ui.SceneLayer();
  AddButtonNode(root, "small", {0, 0}, {40, 40});
  AddButtonNode(root, "neighbour", {90, 0}, {40, 40});
  AddButtonNode(root, "large", {-300, 0}, {200, 200});
  Node& off = AddButtonNode(root, "disabled", {0, 200}, {40, 40});
  off.GetButton()->SetInteractable(false);
  struct Case {
    Vec2 at;
    const char* reaches;  // "" for nothing
  };
  // The small ones reach 30 beyond their sides (100 across); the large one, a finger wide already, no further than itself.
  const Case cases[] = {
      {{0, 0}, "small"},          {{0, 45}, "small"},      {{0, 55}, ""},        {{-45, -45}, "small"},
      {{40, 0}, "small"},         {{50, 0}, "neighbour"},  {{130, 0}, "neighbour"}, {{-160, 0}, ""},
      {{-195, 0}, ""},   {{-205, 0}, "large"},       {{0, 200}, ""},          {{-45, 0}, "small"},
  };
  for (const Case& c : cases) {
    clicks.clear();
    ui.Tap(c.at);
    EXPECT_EQ(clicks, c.reaches[0] ? std::vector<std::string>{c.reaches} : std::vector<std::string>{})
        << c.at.x << ", " << c.at.y;
  }
  ui.SetMinimumTapSize(0);
  clicks.clear();
  ui.Tap({0, 45});
  EXPECT_TRUE(clicks.empty()) << "without a least size only the rectangle takes taps";
}

// A tap near a control counts only if nothing in front covers that point and it lies inside any
// panel that holds its taps.
TEST_F(UiTreeTest, NothingUnderADimmerAndNothingOutsideAPanelTakesATapBesideIt) {
  ui.SetMinimumTapSize(100);
  Node& root = ui.SceneLayer();
  AddButtonNode(root, "under the dimmer", {0, 0}, {40, 40});
  Node& dim = root.AddChild("dim");
  dim.SetSize({1920, 1080});
  dim.AddImage("ui/dim").SetBlocksTaps(true);
  Node& panel = root.AddChild("panel");
  panel.SetLocalPosition({400, 0});
  panel.SetSize({200, 200});
  // The panel spans x from 300 to 500 and the close button from 460 to 500. The tap at 525 is 25
  // past the button, within its reach of 30, but it has left the panel and so finds only the
  // dimmer.
  panel.SetHoldsTapsInside(true);
  AddButtonNode(panel, "close", {80, 80}, {40, 40});
  AddButtonNode(root, "over the dimmer", {-400, 0}, {40, 40});
  for (const auto& [at, reaches] : std::vector<std::pair<Vec2, const char*>>{
           {{0, 40}, ""},                       // beside a control the dimmer covers
           {{480, 80 - 30}, "close"},           // beside the close, inside its panel
           {{480 + 45, 80}, ""},                // beside it, but outside the panel: on the dimmer
           {{-400, 45}, "over the dimmer"}}) {  // beside a control drawn over the dimmer
    clicks.clear();
    ui.Tap(at);
    EXPECT_EQ(clicks, reaches[0] ? std::vector<std::string>{reaches} : std::vector<std::string>{}) << at.x << ", " << at.y;
  }
}

TEST_F(UiTreeTest, AResizedCanvasKeepsCornersToTheirCornersAndFillsWhatFills) {
  Node& scene = ui.SceneLayer().AddChild("scene");
  // The scene gets the layout size before its children are placed, so that their positions are
  // distances within 1920 x 1080 for the anchors to keep.
  scene.SetSize(ui.LayoutSize());
  Node& corner = scene.AddChild("corner");
  corner.SetSize({110, 110});
  corner.SetLocalPosition({855, 465});
  corner.SetAnchor({1, 1});
  Node& middle = scene.AddChild("middle");
  middle.SetLocalPosition({100, -50});
  Node& bar = scene.AddChild("bar");
  bar.SetAnchor({0.5f, 1});
  bar.SetLocalPosition({0, 465});
  bar.SetSize({1920, 150});
  bar.SetFillsParent(true, false);
  Node& backdrop = scene.AddChild("backdrop");
  backdrop.SetFillsParent();
  backdrop.AddImage("table/Goa").SetDrawnToSize(true);
  // From here a change of the canvas passes through the scene to the corner, the bar and the
  // backdrop.
  scene.SetFillsParent();
  EXPECT_EQ(backdrop.GetImage()->PictureToDraw(), "table/Goa@1920x1080");
  EXPECT_EQ(backdrop.GetImage()->Picture(), "table/Goa");

  struct Shape {
    Vec2 canvas;
    Vec2 corner;
  };
  // The corner moves by half of what the canvas gains: (2399 - 1920) / 2 = 239.5 gives 855 + 239.5
  // = 1094.5, and (1440 - 1080) / 2 = 180 gives 465 + 180 = 645. The last shape is the layout
  // itself, which shows that the changes undo without a remainder.
  for (const Shape& shape : {Shape{{2399, 1080}, {1094.5f, 465}}, Shape{{1920, 1440}, {855, 645}},
                             Shape{{1920, 1080}, {855, 465}}}) {
    ui.SetCanvasSize(shape.canvas);
    EXPECT_EQ(ui.CanvasSize(), shape.canvas);
    EXPECT_EQ(scene.Size(), shape.canvas);
    EXPECT_EQ(ui.OverlayLayer().Size(), shape.canvas);
    EXPECT_EQ(corner.LocalPosition(), shape.corner) << "as far from its corner";
    EXPECT_EQ(middle.LocalPosition(), (Vec2{100, -50})) << "the middle stays";
    EXPECT_EQ(bar.Size(), (Vec2{shape.canvas.x, 150})) << "across the top, as high as before";
    // The bar is 150 high, so its middle stays 75 below the canvas's top edge.
    EXPECT_FLOAT_EQ(bar.LocalPosition().y, shape.canvas.y / 2 - 75);
    EXPECT_EQ(backdrop.Size(), shape.canvas);
    EXPECT_EQ(backdrop.GetImage()->PictureToDraw(),
              "table/Goa@" + std::to_string(static_cast<int>(shape.canvas.x)) + "x" +
                  std::to_string(static_cast<int>(shape.canvas.y)));
  }
  EXPECT_EQ(ui.LayoutSize(), (Vec2{1920, 1080}));
}

// A screen wider than the layout keeps the height and gains width: 915 / 412 * 1080 is about
// 2398.5, rounded to 2399. A narrower one keeps the width and gains height: 1920 * 800 / 1200 =
// 1280. Beyond the limits the shape is held, so 3000 x 1000 stops at 1080 * 21 / 9 = 2520 and an
// upright phone at 1920 * 3 / 4 = 1440. A screen without a size gets the layout.
TEST_F(UiTreeTest, TheCanvasTakesTheScreensShapeBetweenFourByThreeAndTwentyOneByNine) {
  const Vec2 layout{1920, 1080};
  struct Case {
    float width, height;
    Vec2 canvas;
  };
  const Case cases[] = {
      {1280, 720, {1920, 1080}},  {915, 412, {2399, 1080}},  {844, 390, {2337, 1080}}, {640, 360, {1920, 1080}},
      {1024, 768, {1920, 1440}},  {1200, 800, {1920, 1280}}, {3000, 1000, {2520, 1080}}, {412, 915, {1920, 1440}},
      {0, 0, {1920, 1080}},
  };
  for (const Case& c : cases) EXPECT_EQ(CanvasShape(layout, c.width, c.height), c.canvas) << c.width << "x" << c.height;
  // The greatest width and the greatest height taken together, a size no single screen in the
  // table produces.
  EXPECT_EQ(LargestCanvas(layout), (Vec2{2520, 1440}));
}

}  // namespace
}  // namespace engine::testing
