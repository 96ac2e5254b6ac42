#pragma once
// The playing cards: 52 faces and one back, drawn at twice the card's node
// size (140x190). Faces are light so that the grey tint of an unplayable
// card reads; the corner index is large because hands overlap.

#include <map>
#include <utility>

#include "app/art/Canvas.h"
#include "app/art/Fonts.h"

namespace art {

// A card's suit, in the letters the game names cards with.
enum class Suit : char { Spades = 'S', Diamonds = 'D', Clubs = 'C', Hearts = 'H' };

class CardArt {
 public:
  // Twice the 140x190 card node.
  static constexpr int kWidth = 280;
  static constexpr int kHeight = 380;

  // Draws with the fonts into the arena's memory; both must outlive it.
  CardArt(Fonts& fonts, PixelArena& arena);

  // The face of a card of rank 2..14 (11 jack, 12 queen, 13 king, 14 ace).
  SurfacePtr Face(Suit suit, int rank);
  // The patterned back.
  SurfacePtr Back();
  // Whether a suit is drawn red.
  static bool IsRed(Suit suit) { return suit == Suit::Hearts || suit == Suit::Diamonds; }

 private:
  // The blank face every card starts from, drawn once.
  const Canvas& Blank();
  // The blank with a court card's frame and crown, drawn once per rank.
  const Canvas& CourtBlank(int rank);
  // The suit symbol with an ink height of about `height` pixels.
  const Mask& Symbol(Suit suit, int height);
  // The rank's text in the corner index.
  const Mask& RankText(int rank);
  // The rank and suit in the top-left corner and, turned, the bottom-right.
  void DrawIndex(Canvas& card, Suit suit, int rank);
  // The pips of ranks 2..10 in their usual layout.
  void DrawPips(Canvas& card, Suit suit, int rank);
  // The letter, suits and crown of a jack, queen or king.
  void DrawCourt(Canvas& card, Suit suit, int rank);
  // One large suit.
  void DrawAce(Canvas& card, Suit suit);

  Fonts& fonts_;
  PixelArena& arena_;
  std::unique_ptr<Canvas> blank_;
  std::map<std::pair<Suit, int>, Mask> symbols_;
  std::map<int, Mask> ranks_;
  std::map<int, Mask> letters_;
  std::map<int, Canvas> courts_;
};

}  // namespace art
