/*
 * Turns each table event into one JSON object, built by hand as a string and handed to Line, which
 * does the writing. The events carry no deal or trick number, so the writer counts both itself: a
 * new game resets the deal count, a deal raises it and restarts the tricks, and a won trick moves
 * to the next. The numbers are therefore right only if events arrive in the order of play.
 */
#include "table/TraceWriter.h"

#include <cerrno>
#include <cstring>

#include "common/NumberText.h"

namespace table {
namespace {

// Adds the quotes and escapes nothing, so the text must hold no quote, backslash or control
// character.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Numbers(const SeatNumbers& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += Common::ShortestNumber(values[i]);
  }
  return out + "]";
}

std::string Numbers(const std::array<int, 4>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(values[i]);
  }
  return out + "]";
}

}  // namespace

void TraceWriter::Line(const std::string& text) {
  // Whole lines reach the file one at a time, whatever buffering the caller
  // chose: a run killed at any moment leaves only complete lines behind.
  if (!problem_.empty()) return;
  std::string line = text;
  line += '\n';
  const bool written = std::fwrite(line.data(), 1, line.size(), out_) == line.size();
  // The flush comes first in the condition so that it runs even after a short write; either
  // failure fills problem_, which turns every later call into a no-op.
  if (std::fflush(out_) != 0 || !written) problem_ = std::strerror(errno);
}

void TraceWriter::GameStarted(const std::string& game, int table, int cost, int coins, int trophies) {
  deal_ = 0;
  Line("{\"type\":\"game_start\",\"game\":" + Quoted(game) + ",\"table\":" + std::to_string(table) +
       ",\"cost\":" + std::to_string(cost) + ",\"coins\":" + std::to_string(coins) +
       ",\"trophies\":" + std::to_string(trophies) + SeatsField() + "}");
}

std::string TraceWriter::SeatsField() const {
  // The first seat's name decides for all four: when it is empty the field is left out. Otherwise
  // the text starts with a comma, to follow the trophies directly.
  if (seatNames_[0].empty()) return "";
  std::string field = ",\"seats\":[";
  for (std::size_t seat = 0; seat < seatNames_.size(); ++seat) {
    if (seat) field += ',';
    field += Quoted(seatNames_[seat]);
  }
  return field + "]";
}

void TraceWriter::Dealt(int dealer, int passes,
                        const std::array<std::vector<const Common::IndivisualCardInfo*>, 4>& hands) {
  ++deal_;
  trick_ = 1;
  // Clears the last deal's bids, so a seat with no bid told shows 0 in the deal's end line.
  bids_ = {};
  std::string text = "{\"type\":\"deal\",\"deal\":" + std::to_string(deal_) + ",\"dealer\":" + std::to_string(dealer) +
                     ",\"passes\":" + std::to_string(passes) + ",\"hands\":[";
  for (std::size_t seat = 0; seat < hands.size(); ++seat) {
    text += seat ? ",[" : "[";
    for (std::size_t i = 0; i < hands[seat].size(); ++i) {
      if (i) text += ',';
      text += Quoted(hands[seat][i]->Code());
    }
    text += "]";
  }
  Line(text + "]}");
}

void TraceWriter::BidMade(int seat, float bid) {
  // Kept for DealScored, whose event brings no bids. The mask keeps the index within 0 to 3, while
  // the line shows the seat as given.
  bids_[static_cast<std::size_t>(seat & 3)] = bid;
  Line("{\"type\":\"bid\",\"deal\":" + std::to_string(deal_) + ",\"seat\":" + std::to_string(seat) +
       ",\"bid\":" + Common::ShortestNumber(bid) + "}");
}

void TraceWriter::CardLanded(int seat, const Common::IndivisualCardInfo& card) {
  Line("{\"type\":\"play\",\"deal\":" + std::to_string(deal_) + ",\"trick\":" + std::to_string(trick_) +
       ",\"seat\":" + std::to_string(seat) + ",\"card\":" + Quoted(card.Code()) + "}");
}

void TraceWriter::TrickWon(int winner) {
  Line("{\"type\":\"trick\",\"deal\":" + std::to_string(deal_) + ",\"trick\":" + std::to_string(trick_) +
       ",\"winner\":" + std::to_string(winner) + "}");
  // Raised only after the line is written, so a trick's plays and its winner share one number.
  ++trick_;
}

void TraceWriter::DealScored(const std::array<int, 4>& tricks, const SeatNumbers& points, const SeatNumbers& totals) {
  Line("{\"type\":\"deal_end\",\"deal\":" + std::to_string(deal_) + ",\"bids\":" + Numbers(bids_) +
       ",\"tricks\":" + Numbers(tricks) + ",\"points\":" + Numbers(points) + ",\"totals\":" + Numbers(totals) + "}");
}

void TraceWriter::GameEnded(const SeatNumbers& totals, int leader, const std::string& place, int coins, int trophies) {
  Line("{\"type\":\"game_end\",\"totals\":" + Numbers(totals) + ",\"leader\":" + std::to_string(leader) +
       ",\"place\":" + Quoted(place) + ",\"coins\":" + std::to_string(coins) + ",\"trophies\":" + std::to_string(trophies) +
       "}");
}

}  // namespace table
