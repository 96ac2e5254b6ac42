/*
 * Each overridden callback is flattened into one Event and passed through Add, which stamps it
 * with the clock's current time and appends it, so the list keeps the order of the calls.
 */
#pragma once
// A table observer that records what happens, with the virtual time.

#include <string>
#include <vector>

#include "engine/EventQueue.h"
#include "table/TableObserver.h"

namespace table::testing {

class Recorder : public TableObserver {
 public:
  struct Event {
    std::string what;  // "deal", "bid", "play", "trick", "scored", "end"
    // Dealer, bidder, player of the card, trick winner or final leader, depending on `what`;
    // "scored" passes -1 because it concerns no single seat.
    int seat = -1;
    float value = 0;
    std::string card;
    double time = 0;
  };
  explicit Recorder(const engine::EventQueue& clock) : clock_(clock) {}

  void Dealt(int dealer, int, const std::array<std::vector<const Common::IndivisualCardInfo*>, 4>&) override {
    Add({"deal", dealer, 0, {}});
  }
  void BidMade(int seat, float bid) override { Add({"bid", seat, bid, {}}); }
  void CardLanded(int seat, const Common::IndivisualCardInfo& card) override { Add({"play", seat, 0, card.Code()}); }
  void TrickWon(int winner) override { Add({"trick", winner, 0, {}}); }
  void DealScored(const std::array<int, 4>&, const SeatNumbers&, const SeatNumbers&) override { Add({"scored", -1, 0, {}}); }
  void GameEnded(const SeatNumbers&, int leader, const std::string&, int, int) override { Add({"end", leader, 0, {}}); }

  // Returns copies in recorded order, empty when nothing matches; events added later do not appear
  // in them.
  std::vector<Event> Of(const std::string& what) const {
    std::vector<Event> out;
    for (const auto& e : events) if (e.what == what) out.push_back(e);
    return out;
  }
  std::vector<Event> events;

 private:
  // The callbacks' initializers stop before `time`, which is filled in here.
  void Add(Event e) {
    e.time = clock_.Now();
    events.push_back(std::move(e));
  }
  // Held by reference, so the queue must outlive the recorder.
  const engine::EventQueue& clock_;
};

}  // namespace table::testing
