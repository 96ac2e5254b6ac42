/*
 * Replays a trace one JSON object at a time and compares what each event reports with a state kept
 * on the side. Check parses a line and passes it to Run::Line, which picks a handler by the
 * event's type. The handlers share hands, bids, board, totals and balances, so events must arrive
 * in game order: game start, deal, bids, thirteen rounds of four plays and a trick, deal end, game
 * end. A mismatch is recorded as text and checking usually goes on, so one trace can yield many
 * errors. Playable, Winner and Leader hold rules that need no state of their own.
 */
#include "tests/TraceCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <set>
#include <sstream>

#include "common/TableProfiles.h"

namespace tests {
namespace {

using json = nlohmann::json;

// Suit is a position in ParseCard's suit string, so 0 is spades, the trump; -1 matches no suit.
// The ordering lets Deal put cards in a std::set.
struct Card {
  int suit = -1;
  int value = 0;
  friend bool operator==(const Card&, const Card&) = default;
  friend bool operator<(const Card& a, const Card& b) { return a.suit != b.suit ? a.suit < b.suit : a.value < b.value; }
};

// Reads a suit letter followed by a number: "S14" gives suit 0, value 14. Without digits atoi
// gives 0, which the range test rejects. On false the card may already be partly filled.
bool ParseCard(const std::string& code, Card& card) {
  if (code.size() < 2) return false;
  const std::string suits = "SDCH";
  const auto s = suits.find(code[0]);
  if (s == std::string::npos) return false;
  card.suit = static_cast<int>(s);
  card.value = std::atoi(code.c_str() + 1);
  return card.value >= 2 && card.value <= 14;
}

// The cards seat 0 may play: the legal-play rule of each game.
std::vector<Card> Playable(bool callBreak, const std::vector<Card>& hand, int led, const std::vector<Card>& board) {
  // Values start at 2, so a bound of 0 selects the whole suit.
  const auto ofSuitAbove = [&](int suit, int above) {
    std::vector<Card> out;
    for (const Card& c : hand)
      if (c.suit == suit && c.value > above) out.push_back(c);
    return out;
  };
  // Gives 0 when the board has no card of the suit, so that any card of it counts as higher.
  const auto highest = [&](int suit) {
    int best = 0;
    for (const Card& c : board)
      if (c.suit == suit) best = std::max(best, c.value);
    return best;
  };
  const bool trumpOnBoard = highest(0) > 0;
  if (led < 0) return hand;
  if (!ofSuitAbove(led, 0).empty()) {
    // Call bridge only asks for the led suit. Call break also asks to beat its highest card,
    // unless a spade already lies on another suit's lead, where no card of the led suit can win.
    // With H10 led and H5 and H12 in hand, only H12 is allowed; once a spade has been played, both
    // are.
    if (!callBreak || (trumpOnBoard && led != 0)) return ofSuitAbove(led, 0);
    auto beating = ofSuitAbove(led, highest(led));
    return beating.empty() ? ofSuitAbove(led, 0) : beating;
  }
  if (ofSuitAbove(0, 0).empty()) return hand;
  if (!trumpOnBoard) return ofSuitAbove(0, 0);
  // Without the led suit, a spade on the board must be beaten if possible; otherwise the whole
  // hand is open. Against S9, a hand of S4, S11 and D3 allows only S11, while S4 and D3 alone are
  // both allowed.
  auto over = ofSuitAbove(0, highest(0));
  return over.empty() ? hand : over;
}

// The seat that wins a trick given by seat: the highest trump, else the highest of the led suit.
int Winner(const std::array<Card, 4>& bySeat, int led) {
  bool trumped = false;
  for (const Card& c : bySeat) trumped |= c.suit == 0;
  // A single spade makes the led suit irrelevant; cards of other suits are skipped below.
  const int suit = trumped ? 0 : led;
  int best = -1, value = 0;
  for (int seat = 0; seat < 4; ++seat)
    if (bySeat[seat].suit == suit && bySeat[seat].value > value) {
      best = seat;
      value = bySeat[seat].value;
    }
  return best;
}

// The leader with ties to the lower seat, among the seats not skipped.
int Leader(const std::array<float, 4>& totals, int skip) {
  int best = 0;
  // A seat must have more than 0 to be chosen, and the strict comparison keeps the lower seat on
  // ties. Totals 5, 7, 7, 3 give seat 1, and seat 2 when seat 1 is skipped. With no total above 0
  // the result is seat 0.
  float running = 0;
  for (int seat = 0; seat < 4; ++seat)
    if (seat != skip && totals[seat] > running) {
      best = seat;
      running = totals[seat];
    }
  return best;
}

// Lives for one Check call and writes through references into that TraceCheck's errors and
// summary. Coins and trophies carry over from game to game, while the other play state is reset by
// GameStart or Deal.
class Run {
 public:
  Run(bool callBreak, std::vector<std::string>& errors, TraceSummary& summary)
      : callBreak_(callBreak), errors_(errors), summary_(summary), profiles_(Common::TableProfiles()) {}

  // Handlers read many fields with a default, often one that cannot be right, so a missing field
  // shows up as a broken rule. A field of the wrong type throws instead, and Check catches that.
  void Line(const json& e) {
    const std::string type = e.value("type", "");
    if (type == "game_start") GameStart(e);
    else if (type == "deal") Deal(e);
    else if (type == "bid") Bid(e);
    else if (type == "play") Play(e);
    else if (type == "trick") Trick(e);
    else if (type == "deal_end") DealEnd(e);
    else if (type == "game_end") GameEnd(e);
    else Fail("unknown event type '" + type + "'");
  }
  void Finish() {
    // A game that has started but has no deal yet is accepted at the end of the trace.
    if (inGame_ && dealsInGame_ > 0) Fail("the trace ends inside a game");
  }
  void SetLine(long line) { line_ = line; }

 private:
  void Fail(const std::string& what) {
    // One early mismatch can make many later checks fail, so the list is bounded here.
    if (errors_.size() < 300) errors_.push_back("line " + std::to_string(line_) + ": " + what);
  }

  void GameStart(const json& e) {
    if (inGame_) Fail("a game starts before the last one ended");
    inGame_ = true;
    ++summary_.games;
    dealsInGame_ = 0;
    totals_ = {};
    // Seat 0 deals first in a game, so seat 1 bids and leads first.
    dealer_ = 0;
    resumed_ = false;
    gameOver_ = false;
    if (e.value("game", "") != (callBreak_ ? "callbreak" : "callbridge")) Fail("game_start names the wrong game");
    table_ = e.value("table", -1);
    cost_ = e.value("cost", -1);
    if (table_ < 0 || table_ >= static_cast<int>(profiles_.size())) {
      Fail("unknown table " + std::to_string(table_));
      // Table 0 stands in for an unknown number, which would otherwise index outside the profiles
      // here and in GameEnd.
      table_ = 0;
    }
    if (cost_ != profiles_[static_cast<std::size_t>(table_)].GameCost) Fail("the entry cost is not the table's");
    const int coins = e.value("coins", 0), trophies = e.value("trophies", 0);
    // With a balance of 10000 and a cost of 500, the event must report 9500.
    if (coins != coins_ - cost_) Fail("coins at game start are not the balance less the cost");
    if (trophies != trophies_) Fail("trophies changed between games");
    // The reported balance is taken over, so a mismatch here is not counted again at the game's
    // end.
    coins_ = coins;
    if (e.contains("seats")) {
      const auto& seats = e["seats"];
      const std::set<std::string> known = {"autoplayer", "easy", "normal", "hard", "expert"};
      if (!seats.is_array() || seats.size() != 4) Fail("seats does not name four seats");
      else
        for (const auto& name : seats)
          if (!name.is_string() || !known.count(name.get<std::string>())) Fail("unknown seat player " + name.dump());
    }
  }

  void Deal(const json& e) {
    if (!inGame_) Fail("a deal outside a game");
    if (gameOver_) Fail("a deal after the game was over");
    ++summary_.deals;
    ++dealsInGame_;
    deal_ = e.value("deal", 0);
    if (deal_ != dealsInGame_) Fail("deal numbers do not count from 1");
    if (e.value("dealer", -1) != dealer_) Fail("the dealer is not the one after the last deal's");
    const int passes = e.value("passes", 0);
    if (passes < 1 || passes > 11) Fail("shuffle passes out of 1..11");
    // Repeated cards collapse in the set, so a duplicate leaves it below 52 even when each hand
    // has 13.
    std::set<Card> all;
    for (int seat = 0; seat < 4; ++seat) {
      hands_[seat].clear();
      for (const auto& code : e["hands"][static_cast<std::size_t>(seat)]) {
        Card c;
        if (!ParseCard(code.get<std::string>(), c)) Fail("bad card " + code.dump());
        hands_[seat].push_back(c);
        all.insert(c);
      }
      if (hands_[seat].size() != 13) Fail("seat " + std::to_string(seat) + " was not dealt 13 cards");
    }
    if (all.size() != 52) Fail("the deal does not hold 52 distinct cards");
    int spades = 0;
    bool high = false;
    for (const Card& c : hands_[0])
      if (c.suit == 0) {
        ++spades;
        high |= c.value >= 12;
      }
    // Seat 0 needs two spades, or a single one of value 12 or more: a lone S12 passes, a lone S11
    // does not. The eleventh pass is exempt, so any hand is accepted there.
    if (passes < 11 && !(spades > 1 || (spades == 1 && high))) Fail("a deal the validity check rejects was dealt");
    bids_ = {};
    bidsSeen_ = 0;
    tricksWon_ = {};
    trick_ = 1;
    board_.clear();
    leader_ = (dealer_ + 1) % 4;
    led_ = -1;
  }

  void Bid(const json& e) {
    const int seat = e.value("seat", -1);
    const double bid = e.value("bid", 0.0);
    // Bidding starts after the dealer: with dealer 2 the order is 3, 0, 1, 2.
    if (seat != (dealer_ + 1 + bidsSeen_) % 4) Fail("bid out of turn");
    if (bidsSeen_ >= 4) Fail("a fifth bid in a deal");
    // Only seat 0 in call break may bid 1; otherwise the lowest bid is 2.
    const int lowest = seat == 0 ? (callBreak_ ? 1 : 2) : 2;
    // The bid is read as a double so that a fraction such as 3.5 is seen here rather than cut off.
    if (bid < lowest || bid > 13 || bid != static_cast<int>(bid)) Fail("bid " + std::to_string(bid) + " is not allowed");
    // The mask keeps the index within 0..3 even for a seat just reported as out of turn: -1
    // becomes 3.
    bids_[static_cast<std::size_t>(seat & 3)] = static_cast<float>(bid);
    ++bidsSeen_;
  }

  void Play(const json& e) {
    ++summary_.plays;
    const int seat = e.value("seat", -1);
    Card c;
    if (!ParseCard(e.value("card", ""), c)) Fail("bad card in play");
    if (e.value("trick", 0) != trick_) Fail("play in the wrong trick");
    if (bidsSeen_ != 0 && bidsSeen_ != 4) Fail("play before the bidding ended");
    // Only the first deal of a call bridge game may go without bids; Points then scores it by
    // tricks.
    if (bidsSeen_ == 0 && (callBreak_ || dealsInGame_ != 1)) Fail("play without bidding");
    if (seat != (leader_ + static_cast<int>(board_.size())) % 4) Fail("play out of turn");
    auto& hand = hands_[static_cast<std::size_t>(seat & 3)];
    const auto it = std::find(hand.begin(), hand.end(), c);
    if (it == hand.end()) {
      Fail("seat " + std::to_string(seat) + " played a card it does not hold");
      return;
    }
    // The other seats are checked only for turn and for holding the card.
    if (seat == 0) {
      std::vector<Card> boardCards;
      for (const auto& [s, card] : board_) boardCards.push_back(card);
      // This must come before the card leaves the hand and before led_ is set: the rule judges the
      // choice from the full hand. For an opening card led_ is still -1, so the whole hand is
      // allowed.
      const auto allowed = Playable(callBreak_, hand, led_, boardCards);
      if (std::find(allowed.begin(), allowed.end(), c) == allowed.end()) Fail("seat 0 played an illegal card");
    }
    if (board_.empty()) led_ = c.suit;
    hand.erase(it);
    board_.push_back({seat, c});
  }

  void Trick(const json& e) {
    if (board_.size() != 4) {
      Fail("a trick decided without four cards");
      return;
    }
    // The board is in play order, so it is rearranged by seat for Winner: a trick led by seat 2
    // holds seats 2, 3, 0, 1.
    std::array<Card, 4> bySeat{};
    for (const auto& [seat, card] : board_) bySeat[static_cast<std::size_t>(seat)] = card;
    const int winner = Winner(bySeat, led_);
    if (e.value("winner", -1) != winner) Fail("wrong trick winner");
    ++tricksWon_[static_cast<std::size_t>(winner)];
    leader_ = winner;
    board_.clear();
    led_ = -1;
    ++trick_;
  }

  void DealEnd(const json& e) {
    // trick_ starts at 1 and rises with each decided trick, so 14 means thirteen were played.
    if (trick_ != 14) Fail("a deal scored after " + std::to_string(trick_ - 1) + " tricks");
    const bool noBids = bidsSeen_ == 0;
    // Bids in the first deal of call bridge mark a continued game. Its earlier totals are not in
    // the trace, so the loop takes the reported ones as the starting point for later deals.
    if (dealsInGame_ == 1 && !callBreak_ && !noBids) resumed_ = true;
    for (int seat = 0; seat < 4; ++seat) {
      const auto s = static_cast<std::size_t>(seat);
      if (e["bids"][s].get<double>() != static_cast<double>(bids_[s])) Fail("deal_end bids differ from the bids made");
      if (e["tricks"][s].get<int>() != tricksWon_[s]) Fail("deal_end tricks differ from the tricks won");
      // Points also changes totals_, so it must run exactly once per seat, before the totals are
      // compared.
      const float points = Points(seat, noBids);
      if (e["points"][s].get<float>() != points)
        Fail("seat " + std::to_string(seat) + " points " + e["points"][s].dump() + ", expected " + std::to_string(points));
      if (resumed_ && dealsInGame_ == 1) totals_[s] = e["totals"][s].get<float>();  // the saved game's totals
      if (e["totals"][s].get<float>() != totals_[s]) Fail("seat " + std::to_string(seat) + " total differs");
      totals_[s] = e["totals"][s].get<float>();
    }
    // Call break ends after five deals, call bridge once a total reaches 30. This is tested after
    // the loop so that all four seats have been scored.
    const bool over = callBreak_ ? dealsInGame_ == 5
                                 : std::any_of(totals_.begin(), totals_.end(), [](float t) { return t >= 30; });
    gameOver_ = over;
    dealer_ = (dealer_ + 1) % 4;
  }

  // Scores seat's deal into totals_ and returns its row points.
  float Points(int seat, bool noBids) {
    const auto s = static_cast<std::size_t>(seat);
    const float b = bids_[s];
    const int t = tricksWon_[s];
    float& total = totals_[s];
    // Missing the bid costs the whole bid: 3 tricks on a bid of 5 give -5. Without bids b is 0, so
    // this branch is not taken.
    if (static_cast<float>(t) < b) {
      total -= b;
      return -b;
    }
    if (callBreak_) {
      if (b >= 8) {
        total += 13;
        return 13;
      }
      // Each trick beyond the bid adds a tenth: a bid of 4 with 6 tricks gives 4.2.
      const float extra = (static_cast<float>(t) - b) / 10.0f;
      // DealEnd compares floats exactly, so the order of additions matters: total + (b + extra)
      // can round differently.
      total = (total + b) + extra;
      return b + extra;
    }
    if (b > 7) {
      total += 13;
      return 13;
    }
    if (noBids) {
      total += static_cast<float>(t);
      return static_cast<float>(t);
    }
    total += b;
    return b;
  }

  void GameEnd(const json& e) {
    if (!gameOver_) Fail("a game ended before its end");
    for (std::size_t s = 0; s < 4; ++s)
      if (e["totals"][s].get<float>() != totals_[s]) Fail("game_end totals differ");
    const int leader = Leader(totals_, -1);
    if (e.value("leader", -1) != leader) Fail("wrong leader");
    // Seat 0 is second when it leads once the winner is left out.
    const std::string place = leader == 0 ? "first" : Leader(totals_, leader) == 0 ? "second" : "lower";
    if (e.value("place", "") != place) Fail("wrong place: " + e.value("place", "") + ", expected " + place);
    const auto& profile = profiles_[static_cast<std::size_t>(table_)];
    const int win = callBreak_ ? profile.CallBreakWinningTrophyAmount : profile.CallBridgeWinningTrophyAmount;
    const int lose = callBreak_ ? profile.CallBreakLosingTrophyAmount : profile.CallBridgeLosingTrophyAmount;
    // First place gets three times the entry cost and second gets its cost back. From 9500 after
    // paying 500, first ends at 11000, second at 10000 and lower at 9500.
    const int coins = coins_ + (place == "first" ? 3 * cost_ : place == "second" ? cost_ : 0);
    // Only first place gains trophies; second loses as many as the lower places.
    const int trophies = trophies_ + (place == "first" ? win : -lose);
    if (e.value("coins", 0) != coins) Fail("coins after the prizes are wrong");
    if (e.value("trophies", 0) != trophies) Fail("trophies after the prizes are wrong");
    // The computed balances are kept, not the reported ones, and the next game_start is checked
    // against them.
    coins_ = coins;
    trophies_ = trophies;
    inGame_ = false;
  }

  bool callBreak_;
  std::vector<std::string>& errors_;
  TraceSummary& summary_;
  std::vector<Common::GameProfile> profiles_;
  long line_ = 0;
  bool inGame_ = false, gameOver_ = false, resumed_ = false;
  // The trace must begin from this balance of 10000 coins and no trophies.
  int table_ = 0, cost_ = 0, coins_ = 10000, trophies_ = 0;
  int dealsInGame_ = 0, deal_ = 0, dealer_ = 0, bidsSeen_ = 0, trick_ = 1, leader_ = 0, led_ = -1;
  std::array<std::vector<Card>, 4> hands_;
  std::array<float, 4> bids_{}, totals_{};
  std::array<int, 4> tricksWon_{};
  // The current trick as seat and card, in play order; its size tells whose turn it is.
  std::vector<std::pair<int, Card>> board_;
};

}  // namespace

bool TraceCheck::Check(std::istream& trace) {
  errors_.clear();
  summary_ = {};
  Run run(callBreak_, errors_, summary_);
  std::string text;
  while (std::getline(trace, text)) {
    ++summary_.lines;
    run.SetLine(summary_.lines);
    // With exceptions turned off, bad text gives a discarded value instead of throwing. An empty
    // line is reported as bad too.
    json event = json::parse(text, nullptr, false);
    if (event.is_discarded() || !event.is_object()) {
      errors_.push_back("line " + std::to_string(summary_.lines) + ": not a JSON object");
      continue;
    }
    // A throwing handler stops partway and keeps the changes it had made; the next line is checked
    // against that state.
    try {
      run.Line(event);
    } catch (const json::exception& error) {
      errors_.push_back("line " + std::to_string(summary_.lines) + ": malformed event: " + error.what());
    }
  }
  run.Finish();
  return errors_.empty();
}

}  // namespace tests
