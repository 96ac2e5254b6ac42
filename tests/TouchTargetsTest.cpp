// How far a finger may land from each control and still reach it, on the
// phones the game is made for: the whole app is gone through as a person
// goes (the menu and each of its panels, the name editor, a table from its
// entry panel through a bid, a trick, the emoji, the dialogs, a deal's end,
// an advertisement and a game's end), and every control on screen is
// measured from a point where a tap reaches it, outwards along both axes,
// until the tap reaches something else (a hand's card: its strip beside the
// next card). On a 915x412 phone each must reach 44 CSS px both ways; the
// table of every control at 915x412 and 640x360 is printed for the notes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/RecordingAudioOutput.h"
#include "common/ScriptedBackendClient.h"
#include "engine/Button.h"
#include "engine/CanvasShape.h"
#include "engine/FixedLocalClock.h"
#include "engine/TextInput.h"
#include "engine/testing/EngineTest.h"
#include "menu/AppServices.h"
#include "menu/MenuScene.h"
#include "table/Autoplayer.h"
#include "table/TableScene.h"
#include "table/TableWatch.h"
#include "table/Tables.h"

namespace tests {
namespace {

// A phone held sideways, in CSS pixels.
struct Phone {
  const char* name;
  float width;
  float height;
};
constexpr Phone kWidePhone{"915x412", 915, 412};
constexpr Phone kSmallPhone{"640x360", 640, 360};
// The usual smallest touch target.
constexpr float kFingerPx = 44;

constexpr const char* kPlayersTurn = "the player's turn";
constexpr const char* kBannerPlay = "Overlay/Banner/Play";

// One control as measured: its reach through the tap point, in canvas units.
struct Reach {
  std::string state;
  std::string control;
  float width = 0;
  float height = 0;
};

class TouchTargetsTest : public engine::testing::EngineTest {
 protected:
  void Start(const Phone& phone) {
    phone_ = phone;
    engine.SetLocalClock(std::make_unique<engine::FixedLocalClock>(engine::MakeLocalDateTime(2026, 6, 5, 18, 0, 0)));
    auto client = std::make_unique<Common::ScriptedBackendClient>(engine);
    backend_ = client.get();
    Mainmenu::AddAppServices(
        engine, Mainmenu::DeviceServices(engine, std::move(client), std::make_unique<Common::RecordingAudioOutput>()));
    engine.services.Add<table::TableWatch>();
    table::RegisterTableScenes(engine);
    Mainmenu::RegisterMenuScene(engine);
    engine.ui.SetCanvasSize(engine::CanvasShape(engine.ui.LayoutSize(), phone.width, phone.height));
    engine.scenes.LoadNow("Mainmenu");
  }

  // CSS pixels per canvas unit on the phone.
  float PxPerUnit() const {
    const engine::Vec2 canvas = engine.ui.CanvasSize();
    return std::min(phone_.width / canvas.x, phone_.height / canvas.y);
  }

  engine::Node& At(const std::string& path) {
    engine::Node* node = engine.ui.Find(path);
    EXPECT_NE(node, nullptr) << path;
    return node ? *node : engine.ui.Canvas();
  }
  // Taps a node where a person would see it.
  void Touch(const std::string& path) {
    const auto point = engine.ui.TapPointOf(At(path));
    ASSERT_TRUE(point) << "nothing to tap at " << path;
    engine.ui.Tap(*point);
  }
  bool Reachable(const std::string& path) {
    engine::Node* node = engine.ui.Find(path);
    return node && engine.ui.TapPointOf(*node).has_value();
  }
  void AwaitReachable(const std::string& path, double seconds = 30) {
    RunUntil([&] { return Reachable(path); }, seconds);
  }

  // The reach of every control that a tap can get to now.
  void Measure(const std::string& state) {
    const std::string scene = "Scene/" + engine.scenes.ActiveSceneName() + "/";
    std::function<void(engine::Node&)> visit = [&](engine::Node& node) {
      if (!node.ActiveSelf() || node.IgnoresTaps()) return;
      const engine::Button* button = node.GetButton();
      if ((button && button->Interactable()) || node.GetTextInput()) {
        if (const auto point = engine.ui.TapPointOf(node)) {
          std::string name = node.Path().substr(std::string("Canvas/").size());
          if (name.rfind(scene, 0) == 0) name = name.substr(scene.size());
          // The hand's cards are for playing: measured at the player's turn, not under a panel.
          if (name.rfind("Hand0/", 0) == 0 && state != kPlayersTurn) return;
          // An ad's own button takes taps on the ad alone (a tap beside it is no click on the ad).
          if (name == kBannerPlay) return;
          reaches_.push_back({state, name, Span(node, *point, {1, 0}), Span(node, *point, {0, 1})});
        }
      }
      for (std::size_t i = 0; i < node.ChildCount(); ++i) visit(node.Child(i));
    };
    visit(engine.ui.Canvas());
  }

  // How far, in units, taps along the axis through the point reach the node.
  float Span(engine::Node& node, engine::Vec2 point, engine::Vec2 axis) {
    constexpr float kStep = 1;
    constexpr float kFarthest = 1200;
    float extent[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      const float sign = side == 0 ? -1.0f : 1.0f;
      float d = 0;
      while (d < kFarthest && engine.ui.TapTarget(point + axis * (sign * (d + kStep))) == &node) d += kStep;
      extent[side] = d;
    }
    return extent[0] + extent[1] + kStep;
  }

  void PastTheStartScreen() { Advance(6.3); }

  // The menu and its panels.
  void GoThroughTheMenu() {
    const std::string menu = "Scene/Mainmenu/";
    PastTheStartScreen();
    Measure("daily bonus");
    Touch(menu + "DailyBonus/Body/Collect");
    Advance(3.2);
    Measure("menu");
    Touch(menu + "SettingsButton");
    Advance(1);
    Measure("settings");
    Touch(menu + "Settings/Panel/Close");
    Advance(0.6);
    Touch(menu + "Avatar");
    Advance(2.2);
    Measure("profile");
    Touch(menu + "AvatarPanel/Body/NameArea/Info/Edit");
    Advance(1);
    Measure("name editor");
    Touch(menu + "AvatarPanel/Body/Close");
    Advance(1);
    Touch(menu + "LeagueBadge");
    Advance(1);
    Measure("league");
    Touch(menu + "LeaguePanel/Body/Close");
    Advance(0.6);
    Touch(menu + "RulesButton");
    Advance(1);
    Measure("rules");
    Touch(menu + "RulePanel/Body/Close");
    Advance(0.6);
    auto& server = backend_->Server();
    for (int i = 0; i < 12; ++i) server.SetStatistic(server.AddPlayer("Player " + std::to_string(i), {}), "BronzeOne", 900 - i);
    Touch(menu + "LeaderboardButton");
    Advance(2);
    Measure("leaderboard");
    Touch(menu + "Leaderboard/Content/Header/Close");
    Advance(1);
    engine.input.PressBack();
    Advance(1);
    Measure("quit dialog");
    Touch(menu + "BackPanel/Body/No");
    Advance(1);
    Touch(menu + "CallBreak");
    Advance(1.2);
    Measure("table selection");
    Touch(menu + "GameAmount/Body/Play");
    Advance(2);
  }

  // A Call Break table from its entry panel to a game's end.
  void GoThroughATable() {
    const std::string table = "Scene/CallBreakGameplay/";
    AwaitReachable(table + "EntryPanel/Body/Content/Start");
    Measure("entry panel");
    Touch(table + "EntryPanel/Body/Content/Start");
    AwaitReachable(table + "BidPanel/Hint", 40);
    Advance(1);
    Measure("bid panel");
    Touch(table + "BidPanel/Hint");
    Touch(table + "BidPanel/Bid");
    table::AutoplayerT<table::CallBreakRules> player(engine, 7);
    // The human's first card: every card of the hand may lead only when seat 0 leads; wait for any turn.
    RunUntil([&] { return HandCardsPlayable() > 0; }, 60);
    Advance(0.6);
    Measure(kPlayersTurn);
    Touch(table + "EmojiButton");
    Advance(1);
    Measure("emoji panel");
    Touch(table + "EmojiButton");
    Advance(1);
    engine.input.PressBack();
    Advance(1);
    Measure("back dialog at the table");
    Touch(table + "BackPanel/Body/No");
    Advance(1);
    Touch(table + "ScoreboardButton");
    Advance(1.5);
    Measure("scoreboard during a deal");
    Touch(table + "Scoreboard/Body/Close");
    Advance(1.5);
    bool sawAd = false;
    loop.SetMode(engine::ClockMode::Fast);
    for (int step = 0; step < 4000 && !player.GameOver(); ++step) {
      ASSERT_TRUE(loop.RunUntil([&] { return player.CanAct() || player.GameOver(); }, 600)) << "the table stalled";
      if (player.GameOver()) break;
      loop.SetMode(engine::ClockMode::FixedStep);
      if (!sawAd && engine.ui.Find("Overlay/Interstitial") && Reachable("Overlay/Interstitial/Close")) {
        Advance(1.2);  // its play answers a moment after it shows
        Measure("advertisement");
        sawAd = true;
      }
      if (!deal_end_ && table::CBScoreboardUiManagerT<table::CallBreakRules>::instance->AwaitingNextHand()) {
        Advance(2);
        Measure("deal's end");
        deal_end_ = true;
      }
      loop.SetMode(engine::ClockMode::Fast);
      player.Act();
    }
    loop.SetMode(engine::ClockMode::FixedStep);
    ASSERT_TRUE(player.GameOver());
    Advance(2);
    Measure("game's end");
    EXPECT_TRUE(sawAd) << "no advertisement showed in a whole game";
  }

  // The cards of the human's hand a tap can play now.
  int HandCardsPlayable() {
    int playable = 0;
    engine::Node* hand = engine.ui.Find("Scene/CallBreakGameplay/Hand0");
    if (!hand) return 0;
    for (std::size_t i = 0; i < hand->ChildCount(); ++i) {
      const engine::Button* button = hand->Child(i).GetButton();
      if (button && button->Interactable()) ++playable;
    }
    return playable;
  }

  // The table for the notes: each control once (its smallest reach), in CSS px.
  void Print() const {
    std::map<std::string, Reach> smallest;
    std::vector<std::string> order;
    for (const Reach& reach : reaches_) {
      const std::string key = Grouped(reach.control);
      auto [at, added] = smallest.try_emplace(key, reach);
      if (added) order.push_back(key);
      at->second.width = std::min(at->second.width, reach.width);
      at->second.height = std::min(at->second.height, reach.height);
    }
    std::printf("touch targets on a %s phone (canvas %.0fx%.0f units, %.4f px a unit):\n", phone_.name,
                engine.ui.CanvasSize().x, engine.ui.CanvasSize().y, PxPerUnit());
    for (const std::string& key : order) {
      const Reach& r = smallest.at(key);
      std::printf("  %-24s %-56s %5.1f x %5.1f px\n", r.state.c_str(), key.c_str(), r.width * PxPerUnit(),
                  r.height * PxPerUnit());
    }
  }

  // Controls of one kind under one name: the bid numbers, the cards, the avatars, the emoji.
  static std::string Grouped(const std::string& control) {
    static const std::pair<const char*, const char*> kinds[] = {
        {"BidPanel/Bid", "BidPanel/Bid<number>"},      {"Hand0/", "Hand0/<card>"},
        {"Avatars/Avatar", "AvatarPanel/<avatar>"}, {"EmojiPanel/Emoji", "EmojiPanel/<emoji>"},
    };
    for (const auto& [part, name] : kinds) {
      const auto at = control.find(part);
      if (at == std::string::npos) continue;
      // "BidPanel/Bid" itself is the confirm button.
      if (std::string(part) == "BidPanel/Bid" && control.size() == at + std::string(part).size()) continue;
      return name;
    }
    return control;
  }

  Phone phone_{};
  Common::ScriptedBackendClient* backend_ = nullptr;
  std::vector<Reach> reaches_;
  bool deal_end_ = false;
};

TEST_F(TouchTargetsTest, EveryControlReachesAFingerOnAWidePhone) {
  Start(kWidePhone);
  GoThroughTheMenu();
  GoThroughATable();
  Print();
  const float least = kFingerPx / PxPerUnit();
  for (const Reach& reach : reaches_) {
    EXPECT_GE(reach.width, least) << reach.state << ": " << reach.control << " is " << reach.width * PxPerUnit()
                                  << " px wide";
    EXPECT_GE(reach.height, least) << reach.state << ": " << reach.control << " is " << reach.height * PxPerUnit()
                                   << " px high";
  }
}

// The smallest phone in use, 16:9: its screen is the layout's, so a control
// reaches 44 px where its neighbours leave room; where they do not (a panel's
// corner, the bid panel's buttons under its numbers), nearly; a hand of 13
// beside the player's seat keeps the layout's strips (36.7 px).
TEST_F(TouchTargetsTest, OnASmallPhoneEveryControlReachesNearlyAFinger) {
  Start(kSmallPhone);
  GoThroughTheMenu();
  GoThroughATable();
  Print();
  constexpr float kNearly = 40;
  constexpr float kHandStrip = 36;
  for (const Reach& reach : reaches_) {
    const bool card = reach.control.rfind("Hand0/", 0) == 0;
    EXPECT_GE(reach.width * PxPerUnit(), card ? kHandStrip : kNearly) << reach.state << ": " << reach.control;
    EXPECT_GE(reach.height * PxPerUnit(), kNearly) << reach.state << ": " << reach.control;
  }
}

}  // namespace
}  // namespace tests
