#pragma once
// The scoreboard: opened by the trick engine at the end of every deal, it runs
// the deal's scoring, writes the totals and a new row, crowns the leader and,
// when the game is over, has the prizes paid and celebrates a win. Its buttons
// start the next deal, a new game at the same table, or go home. It can also be
// looked at during play.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Instance.h"
#include "engine/Node.h"
#include "engine/Sequence.h"
#include "engine/Tween.h"
#include "table/CallBridgeSaveSystem.h"
#include "table/RoundScoreListing.h"

namespace engine {
class FadeGroup;
class Node;
class ScrollView;
class TextLabel;
}  // namespace engine

namespace table {

// The scene objects the scoreboard works on.
struct ScoreboardNodes {
  engine::FadeGroup* blackPanel = nullptr;
  engine::Node* allElements = nullptr;
  std::array<engine::TextLabel*, 4> playersTotalPointTexts{};
  engine::Node* rowTemplate = nullptr;
  engine::Node* scrollView = nullptr;
  // The rows' scroll view, whose content is scrollView.
  engine::ScrollView* rowsScrollView = nullptr;
  // The sign that the rows scroll: a bar with its thumb, and how many rows lie above the view.
  engine::Node* scrollBar = nullptr;
  engine::Node* scrollThumb = nullptr;
  engine::TextLabel* rowsAbove = nullptr;
  std::array<engine::Node*, 4> playersCrown{};
  engine::Node* scoreboardText = nullptr;
  engine::Node* youWinText = nullptr;
  engine::Node* youLoseText = nullptr;
  std::vector<engine::Node*> gameWinParticle;
  engine::Node* nextHandButton = nullptr;
  engine::Node* newGameButton = nullptr;
  engine::Node* homeButton = nullptr;
  engine::Node* closeButton = nullptr;
};

template <class Rules>
class CBScoreboardUiManagerT : public engine::Component,
                               public engine::ScreenInstance<CBScoreboardUiManagerT<Rules>>,
                               public ScoreboardNodes {
 public:
  static constexpr float kRowHeight = 120;
  CBScoreboardUiManagerT(engine::Engine& e, const ScoreboardNodes& nodes);
  void Awake() override { this->ClaimInstance(this); }

  int AllCardPlayCount = 0;
  std::string sceneName;

  void ShowScoreboard();
  void _ShowScoreboard();
  void HideScoreboard();
  void NewRoundStart();
  void _ShowScoreboardInGame();
  void HideScoreboardInGame();
  // Scores the deal and, when the game is over, removes the saved game: one batch of the store.
  void StoreDealEnd();
  void LoadLeaderboard();
  void LoadPlayerTotalScore();
  void LoadPlayerRoundScore();
  void ShowCrown(int playerIndex);
  void ShowWinParticle() { StartSequence(_ShowWinParticle()); }
  engine::Sequence _ShowWinParticle();
  void LoadScene();
  void OnPlayAgainButtonClick();
  void OnHomeButtonClick();
  void LoadAllCardPlayCount();
  // A resumed game: the restored totals and their leader's crown, shown until its first deal since the resume ends.
  void ShowResumedTotals();
  std::size_t RowCount() const { return rows_.size(); }
  // The end-of-deal view is in and its next-hand button not yet pressed.
  bool AwaitingNextHand() const { return dealViewIn_ && !nextHandPressed_ && nextHandButton->ActiveSelf(); }
  // The game-over view is in and neither new game nor home has been pressed.
  bool AwaitingNewGame() const { return dealViewIn_ && !leaving_ && newGameButton->ActiveSelf(); }

 private:
  // Which view of the panel is up or coming in.
  enum class View { None, DealEnd, DuringPlay };

  void ShowBody(std::function<void()> then);
  void HideBody(double seconds, std::function<void()> then);
  // Moves the body; `then` runs exactly once: when the move ends, or as soon as another move replaces it.
  void MoveBody(float y, double seconds, engine::Ease ease, std::function<void()> then);
  // Runs the step left by the last body move, if it has not run yet.
  void RunAfterBodyMove();
  void FadeOverlay(float alpha, double seconds, std::function<void()> then);
  void WriteTotals();
  // The points each seat made in the deal just scored, as its row shows them.
  std::array<typename Rules::Number, 4> DealPoints() const;
  // Appends a row with a deal's number and points, and scrolls to it.
  void AddRow(int roundNo, const std::array<typename Rules::Number, 4>& points);
  void ScrollToNewestRow();
  // Shows the bar and the rows above while the rows do not all fit.
  void ShowScrollSign();
  void SetButtons(bool next, bool newGame, bool home, bool close);

  std::vector<std::unique_ptr<RoundScoreListingT<Rules>>> rows_;
  // Every finished deal's points of this game, as the saved game keeps them (Call Bridge).
  DealRows savedRows_;
  engine::Tween bodyMove_;
  // What the behaviour needs done when the body move ends; kept apart from the tween so that it is never lost.
  std::function<void()> afterBodyMove_;
  engine::Tween overlayFade_;
  View view_ = View::None;
  bool nextHandPressed_ = false;
  bool leaving_ = false;
  // The end-of-deal view has come in and not yet been hidden.
  bool dealViewIn_ = false;
};

}  // namespace table
