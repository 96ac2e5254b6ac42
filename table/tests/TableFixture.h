#pragma once
// A table scene of one game on a fresh engine with every app service, test
// doubles for the outside services (a scripted backend, an audio output that
// records with virtual time) and a table watch for observers.

#include <string>
#include <vector>

#include "common/GameProfileSystem.h"
#include "engine/TextLabel.h"
#include "common/RecordingAudioOutput.h"
#include "common/ScriptedBackendClient.h"
#include "engine/testing/EngineTest.h"
#include "menu/AppServices.h"
#include "table/Autoplayer.h"
#include "table/TableScene.h"
#include "table/TableWatch.h"
#include "table/Tables.h"

namespace table::testing {

template <class Rules>
class TableTest : public engine::testing::EngineTest {
 protected:
  using Game = CBGameT<Rules>;
  using Manager = CBGameManagerT<Rules>;
  using Hand = CBPlayerCardsT<Rules>;
  using Score = CBScoreT<Rules>;
  using Board = CBScoreboardUiManagerT<Rules>;
  using Bidding = BiddingSystemT<Rules>;

  TableTest() {
    auto output = std::make_unique<Common::RecordingAudioOutput>(&engine.queue);
    audio = output.get();
    auto client = std::make_unique<Common::ScriptedBackendClient>(engine);
    backend = client.get();
    Mainmenu::AddAppServices(engine, Mainmenu::DeviceServices(engine, std::move(client), std::move(output)));
    engine.services.Add<TableWatch>();
    RegisterTableScenes(engine);
    engine.scenes.Register("Mainmenu", [](engine::Scene&) {});
  }

  // Opens the table of this game at a table profile, as the table selection would.
  void OpenTable(int profile = 0) {
    auto& profiles = *Common::GameProfileSystem::instance;
    profiles.SetCurrentGameProfile(profile);
    profiles.GetCurrentGameProfile()->isCallBreak = Rules::kIsCallBreak;
    engine.scenes.LoadNow(Rules::kSceneName);
  }
  // Dismisses the entry panel with its start button, as a person would.
  void StartFirstDeal() {
    Advance(1);  // the circle uncovers the table first
    ASSERT_TRUE(Tap(Path("EntryPanel/Body/Content/Start")));
  }
  std::string Path(const std::string& inScene) const { return std::string("Scene/") + Rules::kSceneName + "/" + inScene; }
  engine::Node* NodeAt(const std::string& inScene) const { return engine.ui.Find(Path(inScene)); }

  Game& TheGame() const { return *Game::instance; }
  Manager& TheManager() const { return *Manager::instance; }
  Score& TheScore() const { return *Score::instance; }
  Board& TheBoard() const { return *Board::instance; }
  Bidding& TheBidding() const { return *Bidding::instance; }
  Hand& HandOf(int seat) const { return *TheGame().players[static_cast<std::size_t>(seat)]->playerCards; }
  std::string Status() const {
    const engine::Node* note = NodeAt("Notification");
    return note->ActiveSelf() ? note->Find("Text")->GetText()->Text() : std::string();
  }
  // The card with a code such as "H14".
  Card& CardOf(const std::string& code) const {
    for (Card* card : TheManager().deck->allCards)
      if (card->Code() == code) return *card;
    ADD_FAILURE() << "no card " << code;
    return *TheManager().deck->allCards.front();
  }
  // Gives the seat exactly these cards.
  void GiveHand(int seat, const std::vector<std::string>& codes) {
    Hand& hand = HandOf(seat);
    hand.ResetEverythingForNextRound();
    for (const auto& code : codes) hand.InitializePlayerCards(CardOf(code));
  }
  table::Board BoardOf(const std::vector<std::string>& codes) const {
    table::Board board;
    for (const auto& code : codes) board.push_back(&CardOf(code));
    return board;
  }
  std::vector<std::string> Codes(const Hand& hand, const std::vector<int>& positions) const {
    std::vector<std::string> codes;
    for (int i : positions) codes.push_back(hand.allCardsInfo[static_cast<std::size_t>(i)]->Code());
    return codes;
  }

  Common::RecordingAudioOutput* audio = nullptr;
  Common::ScriptedBackendClient* backend = nullptr;
};

}  // namespace table::testing
