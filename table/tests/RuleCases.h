#pragma once
// The rule tables of both games as data: legal plays, trick winners, the
// hand-strength estimate and the Normal bots' card choice. The table's tests
// run them through the real scene and the rules core's tests run them on the
// core alone.

#include <string>
#include <vector>

namespace table::testing {

using Codes = std::vector<std::string>;

struct LegalCase {
  const char* name;
  int led;        // -1: the human leads
  Codes board;    // the current trick, in playing order
  Codes hand;     // the human's hand, in hand order
  Codes callBreak;   // the playable cards, in hand order
  Codes callBridge;
};

const LegalCase kLegalCases[] = {
    // Leading: anything, trumps included.
    {"leading", -1, {}, {"H5", "S14", "D3", "S2"}, {"H5", "S14", "D3", "S2"}, {"H5", "S14", "D3", "S2"}},
    // Following suit: Call Break must beat the highest card of the led suit when able.
    {"hearts led, 7 and queen down; 5, 10, king held", 3, {"H7", "H12"}, {"H5", "H10", "H13", "C4"},
     {"H13"}, {"H5", "H10", "H13"}},
    {"hearts led, queen then 7 down: the highest counts, not the last", 3, {"H12", "H7"}, {"H10", "H13", "H5", "C4"},
     {"H13"}, {"H10", "H13", "H5"}},
    {"hearts led, nothing beats the queen", 3, {"H7", "H12"}, {"H5", "H10", "C4"}, {"H5", "H10"}, {"H5", "H10"}},
    {"hearts led, queen down; 5 and king held", 3, {"H12"}, {"H5", "H13"}, {"H13"}, {"H5", "H13"}},
    {"hearts led and trumped: any heart", 3, {"H9", "S4"}, {"H5", "H13", "S12"}, {"H5", "H13"}, {"H5", "H13"}},
    {"clubs led, an off-suit ace does not raise the bar", 2, {"C5", "D14"}, {"C3", "C7", "D2"}, {"C7"}, {"C3", "C7"}},
    {"spades led: trumps are the led suit, Call Break must beat", 0, {"S12"}, {"S3", "S14", "H5"}, {"S14"},
     {"S3", "S14"}},
    {"spades led, nothing beats the king", 0, {"S13", "S2"}, {"S3", "S12", "H14"}, {"S3", "S12"}, {"S3", "S12"}},
    // Void in the led suit: trump, and over-trump a trump on the board.
    {"void, no trump down: every trump", 3, {"H10"}, {"S3", "D5", "S9", "C14"}, {"S3", "S9"}, {"S3", "S9"}},
    {"void, 6 of spades down: only the 9", 3, {"H10", "S6"}, {"S3", "S9", "D5"}, {"S9"}, {"S9"}},
    {"void, jack of spades down: cannot over-trump, anything", 3, {"H10", "S11"}, {"S3", "S9", "D5"},
     {"S3", "S9", "D5"}, {"S3", "S9", "D5"}},
    {"void, two trumps down: over the higher one", 3, {"H10", "S11", "S6"}, {"S9", "S12", "D5", "S14"},
     {"S12", "S14"}, {"S12", "S14"}},
    {"void, no trump held: anything", 3, {"H10"}, {"D5", "C7", "D14"}, {"D5", "C7", "D14"}, {"D5", "C7", "D14"}},
    {"spades led, no spade held: anything", 0, {"S5"}, {"H2", "D3", "C14"}, {"H2", "D3", "C14"}, {"H2", "D3", "C14"}},
    {"void, a side-suit ace down is no trump: every trump", 1, {"D4", "H14"}, {"S2", "C9"}, {"S2"}, {"S2"}},
};

constexpr int kNone = -1;

struct FollowCase {
  const char* name;
  Codes remembered;          // played in earlier tricks of the deal
  std::vector<int> trumped;  // suits a bot trumped earlier in the deal
  Codes board;               // the trick so far; its first card is the lead
  Codes hand;                // the bot's hand
  const char* callBreak;     // the card each game's bot plays
  const char* callBridge;
  int marks;                 // the suit newly marked trumped, or kNone
};

const FollowCase kFollowCases[] = {
    // B: a single card of the led suit is played, whatever else the bot holds.
    {"one heart, second", {}, {}, {"H10"}, {"H3", "S14", "D5"}, "H3", "H3", kNone},
    {"one heart, last, the trick trumped", {}, {}, {"H10", "S4", "H11"}, {"D2", "H14"}, "H14", "H14", kNone},
    // C1, second or third: a master card not trumped is played, else the game's not-safe rule.
    {"second, ace and 3 against the 5", {}, {}, {"H5"}, {"H14", "H3", "C2"}, "H14", "H14", kNone},
    {"second, king and 3, the ace still out", {}, {}, {"H5"}, {"H13", "H3", "C2"}, "H13", "H3", kNone},
    {"second, king and 3, the ace played earlier", {"H14"}, {}, {"H5"}, {"H3", "H13"}, "H13", "H13", kNone},
    {"second, the queen with only the ace played", {"H14"}, {}, {"H5"}, {"H12", "H3", "H8"}, "H8", "H3", kNone},
    {"second, the queen after ace and king", {"H14", "H13"}, {}, {"H5"}, {"H3", "H12"}, "H12", "H12", kNone},
    {"third, the king behind the led ace", {}, {}, {"H14", "H4"}, {"H13", "H3"}, "H3", "H3", kNone},
    {"third, master king but hearts trumped", {"H14"}, {3}, {"H5", "H6"}, {"H13", "H7", "H3"}, "H7", "H3", kNone},
    {"second, master ace, another suit trumped", {}, {2}, {"H5"}, {"H14", "H3"}, "H14", "H14", kNone},
    {"third, a trump on the board", {}, {}, {"H5", "S2"}, {"H13", "H9", "H3"}, "H3", "H3", kNone},
    {"third, a discard on the board", {}, {}, {"H5", "D2"}, {"H13", "H9", "H3"}, "H9", "H3", kNone},
    {"second, cannot beat the queen", {}, {}, {"H12"}, {"H10", "H3"}, "H3", "H3", kNone},
    {"second, spades led, king 9 3, the ace out", {}, {}, {"S5"}, {"S13", "S9", "S3"}, "S9", "S3", kNone},
    {"third, spades led: the trumps down are the led suit", {}, {}, {"S5", "S7"}, {"S13", "S9", "S3"}, "S9", "S3",
     kNone},
    // C2, last: the lowest card beating the board's led suit when the highest beats it and the suit is not trumped.
    {"last, 5 of hearts and two clubs down, queen and 3", {}, {}, {"H5", "C13", "C2"}, {"H12", "H3"}, "H12", "H12",
     kNone},
    {"last, the lowest card that beats", {}, {}, {"H5", "H9", "D3"}, {"H14", "H10", "H3"}, "H10", "H10", kNone},
    {"last, the king beats with the ace still out", {}, {}, {"H10", "H11", "D2"}, {"H13", "H3"}, "H13", "H13", kNone},
    {"last, hearts marked by the bot's spade", {}, {3}, {"H10", "S4", "H11"}, {"H13", "H3"}, "H3", "H3", kNone},
    {"last, the same spade from the human: hearts unmarked", {}, {}, {"H10", "S4", "H11"}, {"H13", "H3"}, "H13", "H13",
     kNone},
    {"last, cannot beat the ace", {}, {}, {"H10", "H14", "C2"}, {"H13", "H3"}, "H3", "H3", kNone},
    {"last, hearts trumped earlier, none on this board", {}, {3}, {"H10", "H11", "D2"}, {"H13", "H12", "H3"}, "H12",
     "H3", kNone},
    // D, void in the led suit.
    {"void, no trump: clubs over diamonds on a tie", {}, {}, {"H10"}, {"D12", "D7", "D4", "C11", "C6", "C3"}, "C3",
     "C3", kNone},
    {"void, no trump: the longer suit", {}, {}, {"H10"}, {"D12", "D7", "D4", "D2", "C11", "C6", "C3"}, "D2", "D2",
     kNone},
    {"void, no trump: hearts over clubs on a tie", {}, {}, {"D10"}, {"C5", "H7", "C9", "H3"}, "H3", "H3", kNone},
    {"void, no trump: single cards, the higher suit", {}, {}, {"D10"}, {"C5", "H7"}, "H7", "H7", kNone},
    {"void, spades led, no spade held", {}, {}, {"S5"}, {"D3", "D9", "C2"}, "D3", "D3", kNone},
    {"void, no trump down: the lowest trump", {}, {}, {"H10"}, {"S12", "S3", "D5"}, "S3", "S3", 3},
    {"void in diamonds, no trump down", {}, {}, {"D10", "H4"}, {"S4", "H2", "S9"}, "S4", "S4", 1},
    {"void, 3 8 queen of spades over the 9", {}, {}, {"H10", "S9"}, {"S3", "S8", "S12", "D4"}, "S12", "S12", 3},
    {"void, the lowest of several over-trumps", {}, {}, {"H10", "S9"}, {"S13", "S10", "S3", "D4"}, "S10", "S10", 3},
    {"void, over the higher of two trumps", {}, {}, {"H10", "S11", "S6"}, {"S9", "S12", "D4"}, "S12", "S12", 3},
    {"void, only the 2 and 5 of spades under the 9", {}, {}, {"H10", "S9"}, {"S5", "S2"}, "S2", "S2", 3},
    {"void, cannot over-trump: lowest of the longest side suit", {}, {}, {"H10", "S9"}, {"S2", "S5", "D9", "D4", "C3"},
     "D4", "D4", kNone},
    {"void, cannot over-trump: clubs over diamonds on a tie", {}, {}, {"H10", "S9"}, {"S2", "D9", "D4", "C7", "C3"},
     "C3", "C3", kNone},
    {"void, cannot over-trump: long spades are not a side suit", {}, {}, {"H10", "S9"}, {"S2", "S3", "S4", "S5", "D9"},
     "D9", "D9", kNone},
};

struct LeadCase {
  const char* name;
  Codes remembered;
  std::vector<int> trumped;
  Codes hand;
  const char* leads;
};

// Hands in which at most one suit qualifies: the random first suit changes nothing.
const LeadCase kLeadCases[] = {
    {"only clubs by its ace", {}, {}, {"C5", "C14", "D13", "D4", "H12", "H3", "H2", "S11", "S5"}, "C14"},
    {"the king of diamonds, its ace still out: the longest suit", {},
     {}, {"D13", "D5", "C12", "C4", "C3", "H11", "H2", "S10", "S9"}, "C3"},
    {"the king of diamonds once its ace is played", {"D14"},
     {}, {"D13", "D5", "C12", "C4", "C3", "H11", "H2", "S10", "S9"}, "D13"},
    {"the queen with only the ace played", {"H14"}, {}, {"H12", "H3", "D11", "D4", "D2", "C9", "S8"}, "D2"},
    {"the queen after the ace and king", {"H14", "H13"}, {}, {"H12", "H3", "D11", "D4", "D2", "C9", "S8"}, "H12"},
    {"the ace of a trumped suit", {}, {2}, {"C14", "C5", "D12", "D4", "D3", "H9"}, "D3"},
    {"spades by their ace", {}, {}, {"S14", "S3", "D12", "D4", "C11", "C5", "C2", "H10"}, "S14"},
    {"all unsafe: four spades, four hearts, three clubs, two diamonds", {}, {},
     {"S12", "S10", "S5", "S3", "H13", "H9", "H6", "H4", "C11", "C8", "C2", "D12", "D7"}, "H4"},
    {"all unsafe: diamonds and clubs tie, clubs", {}, {}, {"D12", "D5", "D3", "C11", "C6", "C4", "H13", "H9", "S8", "S4"},
     "C4"},
    {"all unsafe: single cards, the highest suit", {}, {}, {"D5", "H7", "C9"}, "H7"},
    {"a trumped suit still counts as the longest", {}, {3}, {"H14", "H5", "H3", "D12", "C11"}, "H3"},
};

struct TrickCase {
  const char* name;
  int leader;   // the seat of the first card; the others follow in seat order
  Codes cards;  // in playing order
  int winner;
};

const TrickCase kTricks[] = {
    {"hearts led, a single low trump beats higher hearts", 0, {"H10", "H14", "S2", "H13"}, 2},
    {"the same trick led by seat 1", 1, {"H10", "H14", "S2", "H13"}, 3},
    {"hearts led, no trump: the higher heart, not the off-suit ace", 0, {"H3", "C14", "H5", "D13"}, 2},
    {"the same trick led by seat 2", 2, {"H3", "C14", "H5", "D13"}, 0},
    {"an off-suit ace in seat 0 cannot win", 1, {"C5", "C3", "C4", "D14"}, 1},
    {"the led card wins when nobody follows", 3, {"D9", "C14", "H14", "C2"}, 3},
    {"two trumps, hearts led by seat 0", 0, {"H10", "S5", "S12", "H14"}, 2},
    {"two trumps, hearts led by seat 3", 3, {"H10", "S12", "S5", "H14"}, 0},
    {"two trumps, the lower one played later", 2, {"D14", "S13", "D2", "S3"}, 3},
    {"spades led: the highest spade", 1, {"S5", "S14", "S9", "S2"}, 2},
    {"spades led: the off-suit aces cannot win", 0, {"S2", "H14", "D14", "C14"}, 0},
    {"spades led, three spades and a heart", 2, {"S3", "S9", "H14", "S2"}, 3},
    {"a trump from the last seat", 0, {"D14", "D13", "D12", "S2"}, 3},
    {"a trump in seat 0 behind the lead", 3, {"D9", "S2", "D14", "D13"}, 0},
};

struct EstimateCase {
  const char* name;
  Codes hand;
  int estimate;
};

const EstimateCase kEstimates[] = {
    {"honours 4, diamonds and clubs short while spare lasts",
     {"S14", "S13", "S12", "S9", "S5", "S3", "H14", "H4", "H2", "D13", "D7", "C6", "C4"}, 6},
    {"no ace, no king, two spades", {"S12", "S5", "H12", "H11", "H10", "H9", "D12", "D11", "D10", "C12", "C11", "C10", "C9"}, 2},
    {"eight honours, one spare spade, clubs short",
     {"S14", "S13", "S12", "H14", "H13", "H12", "H11", "D14", "D13", "D12", "D11", "C14", "C13"}, 8},
    {"no honour, seven spare spades, three short suits",
     {"S12", "S11", "S10", "S9", "S8", "S7", "S6", "D2", "D3", "C2", "C3", "H2", "H3"}, 3},
    {"spare runs down to 2 after diamonds",
     {"S14", "S13", "S9", "S8", "S7", "D5", "C5", "H14", "H12", "H11", "H10", "H9", "H8"}, 4},
    {"estimate 1 raised to 2", {"S12", "S11", "S10", "S9", "S8", "D5", "C12", "C11", "C10", "C9", "H12", "H11", "H10"}, 2},
    {"void side suits are short; the spade ace and king are no spare",
     {"S14", "S13", "S2", "S3", "S4", "S5", "S6", "C14", "C2", "C3", "C4", "C5", "C6"}, 5},
    {"three honours, no spare", {"S14", "S2", "S3", "D13", "D2", "D3", "C14", "C2", "C3", "H2", "H3", "H4", "H5"}, 3},
    {"three spare spades cover one short suit only",
     {"S2", "S3", "S4", "D2", "D3", "C14", "C2", "H14", "H13", "H2", "H3", "H4", "H5"}, 4},
    {"three cards are not short", {"S14", "S13", "S2", "S3", "S4", "S5", "S6", "D14", "D2", "D3", "C13", "C2", "C3"}, 5},
    {"kings count like aces", {"S13", "D13", "C13", "H13", "S2", "D2", "C2", "H2", "S3", "D3", "C3", "H3", "H4"}, 4},
};

}  // namespace table::testing
