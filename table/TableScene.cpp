#include "table/TableScene.h"

#include <array>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/CanvasShape.h"
#include "engine/FadeGroup.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/ParticleEffect.h"
#include "engine/ScrollView.h"
#include "engine/TextLabel.h"
#include "menu/BackPanel.h"
#include "menu/BigCircle.h"
#include "menu/ToastNotification.h"
#include "table/BiddingSystem.h"
#include "table/BotThinking.h"
#include "table/CBGame.h"
#include "table/CBGameManager.h"
#include "table/CBPlayer.h"
#include "table/CBPlayerCards.h"
#include "table/CBScore.h"
#include "table/CBScoreboardUiManager.h"
#include "table/CBUiManager.h"
#include "table/CallBridgeSaveSystem.h"
#include "table/Deck.h"
#include "table/EmojiController.h"
#include "table/InGameAmounManager.h"
#include "table/RandomBotProfile.h"
#include "table/Rules.h"
#include "table/SeatNames.h"

namespace table {
namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
namespace layout = engine::layout;

constexpr Vec2 kCanvas{1920, 1080};
constexpr Vec2 kCardSize{140, 190};
const Color kDeactivateColor{0.55f, 0.55f, 0.55f, 1};

// Where each seat's cards wait, land and are swept, in the shared space of the hands.
const std::array<Vec2, 4> kPlayed{Vec2{0, -130}, Vec2{200, 10}, Vec2{0, 160}, Vec2{-200, 10}};
const std::array<Vec2, 4> kWaiting{Vec2{0, -640}, Vec2{820, 100}, Vec2{0, 360}, Vec2{-820, 100}};
// The player's avatar at the bottom left, clear of the hand; its name beneath.
constexpr Vec2 kPlayerAvatarAt{-860, -395};
constexpr Vec2 kPlayerNameAt{-860, -505};
// The seats' glows sit on their avatars, where nothing covers them.
const std::array<Vec2, 4> kGlowAt{kPlayerAvatarAt, Vec2{820, 100}, Vec2{0, 360}, Vec2{-820, 100}};
const std::array<Vec2, 4> kGlowSize{Vec2{220, 220}, Vec2{260, 260}, Vec2{260, 260}, Vec2{260, 260}};
// The cue of the player's turn: a tag between the played cards and the hand.
constexpr Vec2 kTurnTagAt{0, -258};
const std::array<Vec2, 4> kLabelAt{Vec2{-860, -250}, Vec2{820, -10}, Vec2{160, 360}, Vec2{-820, -10}};
// The bots' level labels: under the side bots' score plates, beside the top bot's
// (above it is the ad banner, to its left its emoji); the human has none.
const std::array<Vec2, 4> kLevelAt{Vec2{0, 0}, Vec2{820, -72}, Vec2{335, 360}, Vec2{-820, -72}};
constexpr Vec2 kLevelSize{150, 44};
const std::array<Vec2, 4> kEmojiAt{Vec2{-560, -180}, Vec2{640, 250}, Vec2{-230, 360}, Vec2{-640, 250}};
// Pictures run from emoji/0 to emoji/15. The panel holds two rows of eight; a seventeenth would
// start a row at y -135, outside a panel that reaches only 100 below its centre.
constexpr int kEmojiCount = 16;
constexpr int kBotPictures = 10;

template <class Rules>
struct Built {
  std::array<CBPlayerCardsT<Rules>*, 4> hands{};
  std::array<CBPlayerT<Rules>*, 4> players{};
  std::array<engine::TextLabel*, 4> seatLabels{};
  std::array<engine::TextLabel*, 4> levelLabels{};
  std::array<Node*, 4> glows{};
  std::vector<engine::Image*> botImages;
  PlayerSeatNodes playerSeat;
};

template <class Rules>
void AddSeats(engine::Scene& scene, Node& root, Built<Rules>& built) {
  for (int seat = 0; seat < 4; ++seat) {
    const auto s = static_cast<std::size_t>(seat);
    Node& glow = layout::Box(root, "Glow" + std::to_string(seat), kGlowAt[s], kGlowSize[s]);
    if (seat == 0) layout::KeepTo(glow, layout::kBottomLeft);  // on the player's avatar
    glow.AddParticleEffect("glow").Play(0);
    glow.SetActive(false);
    built.glows[s] = &glow;
  }
  for (int seat = 1; seat < 4; ++seat) {
    Node& avatar = layout::Box(root, "Avatar" + std::to_string(seat), kWaiting[static_cast<std::size_t>(seat)],
                               {150, 150}, "bot/0");
    built.botImages.push_back(avatar.GetImage());
    layout::Box(avatar, "Frame", {0, 0}, {170, 170}, "ui/avatar-frame");
  }
  // The player's seat keeps to the screen's bottom left corner, clear of the hand.
  Node& avatar = layout::KeepTo(layout::Box(root, "Avatar0", kPlayerAvatarAt, {140, 140}, "avatar/3"), layout::kBottomLeft);
  layout::Box(avatar, "Frame", {0, 0}, {160, 160}, "ui/avatar-frame");
  built.playerSeat.avatar = avatar.GetImage();
  built.playerSeat.name = &layout::Label(root, "PlayerName", "You", kPlayerNameAt, {190, 44}, 32);
  layout::KeepTo(built.playerSeat.name->GetNode(), layout::kBottomLeft);
  built.playerSeat.name->SetBold(true);
  for (int seat = 0; seat < 4; ++seat) {
    const auto s = static_cast<std::size_t>(seat);
    Node& plate = layout::Box(root, "Score" + std::to_string(seat), kLabelAt[s], {170, 64}, "ui/plate");
    if (seat == 0) layout::KeepTo(plate, layout::kBottomLeft);
    built.seatLabels[s] = &layout::Label(plate, "Text", "0/0", {0, 0}, {170, 64}, 38);
  }
  for (int seat = 1; seat < 4; ++seat) {
    const auto s = static_cast<std::size_t>(seat);
    Node& plate = layout::Box(root, "Level" + std::to_string(seat), kLevelAt[s], kLevelSize, "ui/plate");
    built.levelLabels[s] = &layout::Label(plate, "Text", "Normal", {0, 0}, kLevelSize, 30, Color::Hex(0xffd54a));
  }
  for (int seat = 0; seat < 4; ++seat) {
    const auto s = static_cast<std::size_t>(seat);
    Node& hand = layout::Box(root, "Hand" + std::to_string(seat), {0, 0}, kCanvas);
    Node& trick = layout::Box(hand, "Trick", {0, 0}, kCanvas);
    trick.SetIgnoresTaps(true);  // a won trick's cards are not for tapping
    if (seat != 0) hand.SetIgnoresTaps(true);  // nor are a bot's
    SeatPlaces places{kWaiting[s], kPlayed[s], {1, 1}, kPlayed};
    built.hands[s] = &scene.Add<CBPlayerCardsT<Rules>>(seat, hand, trick, places);
    // The player's hand spreads on a wider screen, clear of the seat (its glow) in the corner.
    if (seat == 0) built.hands[s]->seatClearance = kCanvas.x / 2 + kGlowAt[0].x + kGlowSize[0].x / 2;
    built.players[s] = &scene.Add<CBPlayerT<Rules>>(seat, *built.hands[s]);
  }
}

// Makes 13 cards for each of four suits, values 2 to 14, and adds them to the deck suit by suit.
// The card at index suit * 13 + value - 2 is thus known: suit 2, value 10 is at 34.
template <class Rules>
void AddCards(engine::Scene& scene, Node& root, DeckT<Rules>& deck) {
  Node& pack = layout::Box(root, "Deck", {0, 0}, kCanvas);
  pack.SetActive(false);  // undealt cards are not shown
  for (int suit = 0; suit < 4; ++suit) {
    for (int value = 2; value <= 14; ++value) {
      // The suit letter and value name both the node and its picture, as in S14 and card/S14, so
      // the picture names must follow the same pattern.
      std::string code(1, Common::SuitLetter(suit));
      code += std::to_string(value);
      Node& node = layout::Box(pack, code, {0, 0}, kCardSize, "card/" + code);
      node.AddFadeGroup(1);
      auto& card = scene.Add<Common::IndivisualCardInfo>(node, static_cast<float>(value), suit, kDeactivateColor);
      // The listener holds a reference to the card, so the card has to live as long as its button
      // does.
      node.AddButton().AddListener([&card] { card.OnClick(); });
      deck.allCards.push_back(&card);
    }
  }
}

template <class Rules>
BiddingSystemT<Rules>& AddBidPanel(engine::Scene& scene, Node& root, CBPlayerT<Rules>& human) {
  // Rows and buttons far enough apart that each takes a finger's tap (44 CSS px on a phone).
  Node& panel = layout::Box(root, "BidPanel", {0, 1500}, {1180, 480}, "ui/panel");
  panel.SetHoldsTapsInside(true);
  layout::Label(panel, "Title", "Your bid", {0, 190}, {600, 64}, 48);
  std::vector<engine::Image*> images;
  const int count = 13 - Rules::kLowestBid + 1;
  std::vector<Node*> buttons;
  for (int i = 0; i < count; ++i) {
    const int bid = Rules::kLowestBid + i;
    const Vec2 at{-480.0f + static_cast<float>(i % 7) * 160.0f, 85.0f - static_cast<float>(i / 7) * 134.0f};
    Node& button = layout::ButtonBox(panel, "Bid" + std::to_string(bid), at, {130, 110}, "ui/bid-button",
                                     std::to_string(bid), nullptr, 52);
    images.push_back(button.GetImage());
    buttons.push_back(&button);
  }
  Node& hint = layout::ButtonBox(panel, "Hint", {-250, -185}, {260, 100}, "ui/button-blue", "Hint", nullptr);
  Node& confirm = layout::ButtonBox(panel, "Bid", {250, -185}, {260, 100}, "ui/button-green", "Bid", nullptr);
  auto& bidding = scene.Add<BiddingSystemT<Rules>>(human, panel, images);
  for (int i = 0; i < count; ++i)
    buttons[static_cast<std::size_t>(i)]->GetButton()->AddListener(
        [&bidding, bid = Rules::kLowestBid + i] { bidding.OnBidNumberButtonClick(bid); });
  hint.GetButton()->AddListener([&bidding] { bidding.OnHintButtonClick(); });
  confirm.GetButton()->AddListener([&bidding] { bidding.OnBidButtonClick(); });
  return bidding;
}

EmojiController& AddEmoji(engine::Scene& scene, Node& root) {
  std::array<Node*, 4> anchors{};
  for (std::size_t seat = 0; seat < 4; ++seat)
    anchors[seat] = &layout::Box(root, "EmojiSeat" + std::to_string(seat), kEmojiAt[seat], {170, 170});
  Node& templates = layout::Box(root, "EmojiTemplates", {0, 0}, {1, 1});
  templates.SetActive(false);
  std::vector<Node*> emojis;
  for (int i = 0; i < kEmojiCount; ++i) {
    Node& emoji = layout::Box(templates, "Emoji" + std::to_string(i), {0, 0}, {1, 1}, "emoji/" + std::to_string(i));
    emoji.AddFadeGroup(1);
    emojis.push_back(&emoji);
  }
  // Two rows of eight, each a finger's tap apart (44 CSS px on a phone).
  Node& panel = layout::Box(root, "EmojiPanel", {0, 0}, {1400, 280}, "ui/panel");
  panel.SetHoldsTapsInside(true);
  panel.GetImage()->SetBlocksTaps(true);  // a tap between the emoji plays no card of the hand beneath
  panel.SetAnchor({0.5f, 0});
  panel.SetPivot({0.5f, 0});
  panel.SetAnchoredPosition({0, EmojiController::kPanelHiddenY});
  std::vector<engine::Button*> buttons;
  for (int i = 0; i < kEmojiCount; ++i) {
    const Vec2 at{-560.0f + static_cast<float>(i % 8) * 160.0f, 67.0f - static_cast<float>(i / 8) * 134.0f};
    Node& button = layout::ButtonBox(panel, "Emoji" + std::to_string(i), at, {80, 80},
                                     "emoji/" + std::to_string(i), {}, nullptr);
    buttons.push_back(button.GetButton());
  }
  auto& controller = scene.Add<EmojiController>(emojis, anchors, buttons, panel);
  Node& button = layout::ButtonBox(root, "EmojiButton", {880, -300}, {110, 110}, "ui/emoji-button", {}, [&controller] {
    if (controller.PanelShown()) controller.HideEmojiPanel();
    else controller.ShowEmojiPanel();
  });
  layout::KeepTo(button, layout::kBottomRight);
  return controller;
}

// The scoreboard's body: centred this high on the canvas when shown, tall
// enough for a whole Call Break game's five rows, and below the ad banner.
constexpr float kScoreboardCentreY = -50;
constexpr Vec2 kScoreboardSize{1500, 976};
// Rows shown at once, and the top of the rows' viewport in the body.
constexpr int kRowsInView = 5;
constexpr float kRowsTop = 258;

ScoreboardNodes AddScoreboardNodes(Node& root, float restingY, float shownY, const std::string& zeroTotal) {
  ScoreboardNodes n;
  // The body moves between the behaviour's heights (shown and resting) in a
  // holder placed so that the shown height centres it where it fits; the
  // holder's dimmer and celebration keep their places on the canvas.
  const float lift = kScoreboardCentreY - shownY;
  Node& holder = layout::Box(root, "Scoreboard", {0, lift}, kCanvas);
  holder.SetFillsParent();
  n.blackPanel = &layout::Dimmer(holder, "Dim");
  n.blackPanel->GetNode().SetAnchoredPosition({0, -lift});
  Node& body = layout::Box(holder, "Body", {0, restingY}, kScoreboardSize, "ui/panel");
  body.SetHoldsTapsInside(true);
  n.allElements = &body;
  n.scoreboardText = &layout::Label(body, "ScoreboardText", "Scoreboard", {0, 412}, {800, 72}, 60).GetNode();
  n.youWinText = &layout::Label(body, "YouWinText", "You Win", {0, 412}, {800, 72}, 64, Color::Hex(0xffd54a)).GetNode();
  n.youLoseText = &layout::Label(body, "YouLoseText", "You Lose", {0, 412}, {800, 72}, 64, Color::Hex(0xff7a6b)).GetNode();
  // Until a deal has ended, the view during play shows the plain heading.
  n.youWinText->SetActive(false);
  n.youLoseText->SetActive(false);
  for (std::size_t seat = 0; seat < 4; ++seat) {
    const float x = -330.0f + static_cast<float>(seat) * 250.0f;
    layout::Label(body, "Name" + std::to_string(seat), kSeatNames[seat], {x, 350}, {230, 46}, 40);
    n.playersTotalPointTexts[seat] =
        &layout::Label(body, "Total" + std::to_string(seat), zeroTotal, {x, 296}, {230, 52}, 46);
    Node& crown = layout::Box(body, "Crown" + std::to_string(seat), {x + 90, 372}, {60, 50}, "ui/crown");
    crown.SetActive(false);
    n.playersCrown[seat] = &crown;
  }
  const float rowsHeight = kRowsInView * CBScoreboardUiManagerT<CallBreakRules>::kRowHeight;
  Node& rows = layout::Box(body, "Rows", {0, kRowsTop - rowsHeight / 2}, {1300, rowsHeight});
  auto& scroll = rows.AddScrollView();
  scroll.SetStep(CBScoreboardUiManagerT<CallBreakRules>::kRowHeight);  // whole rows: none is ever seen cut
  Node& content = layout::Box(rows, "Content", {0, 0}, {1300, 0});
  scroll.SetContent(content);
  n.scrollView = &content;
  n.rowsScrollView = &scroll;
  // The sign that the list scrolls: a bar beside the rows, and how many rows lie above them.
  Node& track = layout::Box(body, "ScrollBar", {680, kRowsTop - rowsHeight / 2}, {14, rowsHeight}, "ui/dim");
  track.GetImage()->SetTint({1, 1, 1, 0.14f});
  Node& thumb = layout::Box(track, "Thumb", {0, 0}, {14, rowsHeight}, "ui/dim");
  thumb.GetImage()->SetTint(Color::Hex(0xffd54a));
  track.SetActive(false);
  n.scrollBar = &track;
  n.scrollThumb = &thumb;
  n.rowsAbove = &layout::Label(body, "RowsAbove", "", {-560, 296}, {260, 50}, 34, Color::Hex(0xffd54a));
  n.rowsAbove->GetNode().SetActive(false);
  Node& row = layout::Box(body, "RowTemplate", {0, 0}, {1300, 120}, "ui/row");
  row.SetActive(false);
  layout::Label(row, "Round", "1", {-520, 0}, {200, 100}, 40);
  for (std::size_t seat = 0; seat < 4; ++seat)
    layout::Label(row, "Score" + std::to_string(seat), "0", {-330.0f + static_cast<float>(seat) * 250.0f, 0},
                  {230, 100}, 40);
  n.rowTemplate = &row;
  n.nextHandButton = &layout::ButtonBox(body, "NextHand", {0, -400}, {320, 90}, "ui/button-green", "Next Hand", nullptr);
  n.newGameButton = &layout::ButtonBox(body, "NewGame", {-200, -400}, {320, 90}, "ui/button-green", "New Game", nullptr);
  n.homeButton = &layout::ButtonBox(body, "Home", {200, -400}, {320, 90}, "ui/button-blue", "Home", nullptr);
  n.closeButton = &layout::ButtonBox(body, "Close", {690, 412}, {90, 90}, "ui/close", {}, nullptr);
  // Each view shows its own buttons; at rest none (new game and home belong to the end of a game).
  for (Node* button : {n.nextHandButton, n.newGameButton, n.homeButton, n.closeButton}) button->SetActive(false);
  for (int i = 0; i < 4; ++i) {
    Node& burst = layout::Box(holder, "WinParticle" + std::to_string(i),
                              {-600.0f + 400.0f * static_cast<float>(i), 200 - lift}, {500, 500});
    burst.AddParticleEffect(i == 0 ? "glitter" : "confetti");
    burst.SetActive(false);
    n.gameWinParticle.push_back(&burst);
  }
  return n;
}

// Call this once, after the board has been made from the same nodes. Next Hand and Close both hide
// the board but by different methods, one for the view after a deal and one for the view during
// play.
template <class Rules>
void BindScoreboardButtons(const ScoreboardNodes& n, CBScoreboardUiManagerT<Rules>& board) {
  n.nextHandButton->GetButton()->AddListener([&board] { board.HideScoreboard(); });
  n.newGameButton->GetButton()->AddListener([&board] { board.OnPlayAgainButtonClick(); });
  n.homeButton->GetButton()->AddListener([&board] { board.OnHomeButtonClick(); });
  n.closeButton->GetButton()->AddListener([&board] { board.HideScoreboardInGame(); });
}

template <class Rules>
void AddEntryPanel(engine::Scene& scene, Node& root) {
  EntryPanelNodes n;
  Node& holder = layout::Layer(root, "EntryPanel");
  Node& background = layout::Layer(holder, "Background");
  n.gameAmountPanelBackground = &background;
  n.blackPanel = &layout::Dimmer(background, "Dim");
  n.blackPanel->GetNode().SetActive(true);
  n.blackPanel->SetAlpha(0.7f);
  Node& body = layout::Box(holder, "Body", {0, 0}, {1000, 640});
  n.parentObject = &body;
  Node& content = layout::Box(body, "Content", {0, 0}, {1000, 640}, "ui/panel");
  content.SetHoldsTapsInside(true);
  n.gameAmountPanelContentHolder = &content;
  n.callBreak = &layout::Label(content, "CallBreakTitle", "Call Break", {0, 230}, {700, 100}, 72).GetNode();
  n.callBridge = &layout::Label(content, "CallBridgeTitle", "Call Bridge", {0, 230}, {700, 100}, 72).GetNode();
  layout::Label(content, "FirstPrizeCaption", "1st Prize", {-220, 90}, {360, 60}, 40);
  n.firstPriceText = &layout::Label(content, "FirstPrize", "0", {-220, 20}, {360, 80}, 56, Color::Hex(0xffd54a));
  layout::Label(content, "SecondPrizeCaption", "2nd Prize", {220, 90}, {360, 60}, 40);
  n.secondPriceText = &layout::Label(content, "SecondPrize", "0", {220, 20}, {360, 80}, 56, Color::Hex(0xffd54a));
  // Inside the panel's body, yet its dimmer covers any screen.
  Node& resume = layout::Box(body, "Resume", {0, 0}, engine::LargestCanvas(kCanvas));
  n.resumePanel = &resume;
  resume.SetActive(false);
  // A dimmer like the entry panel's, so the ad banner is dimmed under the offer too.
  engine::FadeGroup& resumeDim = layout::Dimmer(resume, "Dim");
  resumeDim.GetNode().SetActive(true);
  resumeDim.SetAlpha(0.7f);
  Node& box = layout::Box(resume, "Box", {0, 0}, {1000, 500}, "ui/panel");
  box.SetHoldsTapsInside(true);
  layout::Label(box, "Question", "Continue your last game?", {0, 130}, {900, 90}, 50);
  n.resumeTotals = &layout::Label(box, "Totals", "", {0, 30}, {920, 70}, 40, Color::Hex(0xffd54a));
  auto& panel = scene.Add<InGameAmounManagerT<Rules>>(n);
  layout::ButtonBox(content, "Start", {0, -190}, {360, 110}, "ui/button-green", "Play", [&panel] {
    panel.HideGameAmountPanel();
  });
  layout::ButtonBox(box, "ResumeGame", {-200, -110}, {340, 110}, "ui/button-green", "Resume", [&panel] {
    panel.OnResume();
  });
  layout::ButtonBox(box, "NewGame", {200, -110}, {340, 110}, "ui/button-blue", "New Game", [&panel] {
    panel.OnNewGame();
  });
}

std::vector<std::string> BotPictures() {
  std::vector<std::string> pictures;
  for (int i = 0; i < kBotPictures; ++i) pictures.push_back("bot/" + std::to_string(i));
  return pictures;
}

}  // namespace

template <class Rules>
void BuildTableScene(engine::Scene& scene) {
  Node& root = scene.Root();
  engine::Image& background = *layout::Backdrop(root, "Background", "table/Default").GetImage();
  Built<Rules> built;
  AddSeats(scene, root, built);
  auto& deck = scene.Add<DeckT<Rules>>();
  AddCards(scene, root, deck);

  Node& status = layout::Box(root, "Notification", {0, 270}, {900, 90}, "ui/status");
  auto& statusText = layout::Label(status, "Text", "", {0, 0}, {880, 90}, 44);
  status.SetActive(false);
  Node& turnCue = layout::Box(root, "TurnCue", kTurnTagAt, {300, 58}, "ui/plate");
  layout::Label(turnCue, "Text", "Your turn", {0, 0}, {280, 54}, 36, Color::Hex(0xffd54a)).SetBold(true);
  turnCue.SetIgnoresTaps(true);
  turnCue.SetActive(false);
  built.playerSeat.turnCue = &turnCue;

  auto& ui = scene.Add<CBUiManagerT<Rules>>(status, statusText, built.glows, background, built.levelLabels,
                                            built.playerSeat);
  scene.Add<RandomBotProfile>(BotPictures(), built.botImages);
  auto& game = scene.Add<CBGameT<Rules>>();
  scene.Add<BotThinking>();
  auto& manager = scene.Add<CBGameManagerT<Rules>>(deck);
  auto& score = scene.Add<CBScoreT<Rules>>();
  for (std::size_t seat = 0; seat < 4; ++seat) {
    game.players.push_back(built.players[seat]);
    manager.allPlayers.push_back(built.players[seat]);
    score.currentRoundScoreTexts[seat] = built.seatLabels[seat];
  }
  if constexpr (Rules::kSavesGame) scene.Add<CallBridgeSaveSystem>();

  EmojiController& emoji = AddEmoji(scene, root);
  AddBidPanel(scene, root, *built.players[0]);
  // The player's own emoji sits where the bid panel rests: it shows over it.
  emoji.emojiParent[0]->SetAsLastSibling();
  // The scoreboard button lies under the scoreboard, whose overlay covers it
  // while either view is up; the back button stays above, as the back key does.
  Node& scoreboardButton =
      layout::ButtonBox(root, "ScoreboardButton", {880, 380}, {110, 110}, "ui/scoreboard", {}, nullptr);
  layout::KeepTo(scoreboardButton, layout::kTopRight);
  ScoreboardNodes nodes = AddScoreboardNodes(root, 1500, Rules::kScoreboardShownY, Rules::TotalText(0));
  auto& board = scene.Add<CBScoreboardUiManagerT<Rules>>(nodes);
  BindScoreboardButtons(nodes, board);
  scoreboardButton.GetButton()->AddListener([&board] { board._ShowScoreboardInGame(); });
  layout::KeepTo(layout::ButtonBox(root, "BackButton", {-880, 380}, {110, 110}, "ui/back", {}, [&ui] { ui.ShowBackPanel(); }),
                 layout::kTopLeft);
  AddEntryPanel<Rules>(scene, root);
  Mainmenu::AddBackPanel(scene, root);
  Mainmenu::AddToastNotification(scene, root);
  Mainmenu::AddBigCircle(scene, root);
}

void RegisterTableScenes(engine::Engine& engine) {
  engine.scenes.Register(CallBreakRules::kSceneName, [](engine::Scene& s) { BuildTableScene<CallBreakRules>(s); });
  engine.scenes.Register(CallBridgeRules::kSceneName, [](engine::Scene& s) { BuildTableScene<CallBridgeRules>(s); });
}

// The template's body is in this source file, so both versions are instantiated here for other
// code to link against. Another rules type would need its own line.
template void BuildTableScene<CallBreakRules>(engine::Scene&);
template void BuildTableScene<CallBridgeRules>(engine::Scene&);

}  // namespace table
