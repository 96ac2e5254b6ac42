#pragma once
// A seat's hand: the dealt cards in hand order and the values of each suit;
// the human's layout and sorting, the legal-play rule and its taps, the bots'
// choice of card, and the card motions whose ends drive the play.

#include <array>
#include <vector>

#include "common/IndivisualCardInfo.h"
#include "engine/Component.h"
#include "engine/Instance.h"
#include "engine/Math.h"
#include "engine/Sequence.h"
#include "engine/Signal.h"
#include "table/CardSet.h"
#include "table/DealState.h"

namespace engine {
class Node;
}

namespace table {

using Card = Common::IndivisualCardInfo;
// The cards of the current trick in playing order.
using Board = std::vector<Card*>;
// The cards of a trick by the seat that played them (nullptr: not yet played).
using TrickCards = std::array<Card*, 4>;

// A card's index in the rules' card sets.
inline int CardIndexOf(const Card& card) { return CardIndex(card.cardType & 3, static_cast<int>(card.cardValue)); }

// Where a seat's cards wait, land and are swept to; laid out with the scene.
struct SeatPlaces {
  engine::Vec2 cardInititalPosition;
  engine::Vec2 cardPlayingPosition;
  engine::Vec2 cardPlayingScale{1, 1};
  std::array<engine::Vec2, 4> cardTakeAwayAnimPosition{};
};

template <class Rules>
class CBPlayerCardsT : public engine::Component {
 public:
  CBPlayerCardsT(engine::Engine& e, int seat, engine::Node& hand, engine::Node& takeAwayContainer,
                 const SeatPlaces& places);

  int playerIndex;
  std::vector<engine::Node*> allCards;
  std::vector<Card*> allCardsInfo;
  // The same cards as a set, for the rules.
  CardSet cards = 0;
  float firstCardXPosition = -660;
  // The least distance between neighbouring cards (see CardDistance).
  float twoCardXPositionDifference = 110;
  float fixedYPosition = -415;
  float cardScaleX = 1.25f;
  float cardScaleY = 1.3f;
  engine::Vec2 cardInititalPosition;
  engine::Vec2 cardPlayingPosition;
  engine::Vec2 cardPlayingScale;
  std::array<engine::Vec2, 4> cardTakeAwayAnimPosition;
  // True while a tap on a card must be ignored.
  bool clickDone = true;
  engine::Node* cardTakeAwayAnimContainer;

  // Hand model.
  void InitializePlayerCards(Card& card);
  int GetCurrentCardTypeCardsInHandCount(int cardType) const;
  // Stable insertion sort into descending keys, then the layout.
  void Sort(std::vector<float> input, int startIndex, int endIndex);
  void ChangeCardPositions(float animDuration);
  // Where the card at a hand position rests in a laid-out hand of `count`
  // cards, in the hand's space: the row is centred where a full hand from
  // firstCardXPosition is, and a smaller one closes up around the middle.
  // The one place the human's layout is worked out (the autoplayer taps by it).
  engine::Vec2 CardPlace(int position, int count) const;
  // The distance between neighbouring cards, each card's strip beside the
  // next: twoCardXPositionDifference, or more on a screen wider than the
  // layout, as far as the hand stays seatClearance from the screen's sides
  // (the player's seat lies in its corner), up to kWidestCardDistance.
  float CardDistance() const;
  // 49 CSS px a strip on a 915x412 phone.
  static constexpr float kWidestCardDistance = 130;
  // What the hand keeps free at each side of the screen; 0: no more than twoCardXPositionDifference.
  float seatClearance = 0;
  // A hand at rest takes the distance of the screen's new shape (a moving
  // one takes it at its next move, which reads CardDistance).
  void FollowCanvas();
  // How long the rest of the hand takes to close up once a card has left it.
  static constexpr double kCloseUpSeconds = 0.35;
  // The canvas point where a tap reaches the card at a hand position, as the layout has placed it.
  engine::Vec2 TapPointOfCard(std::size_t index) const;
  void RemovePlayedCardFromList(int playCardIndex);
  void StartBidding();
  void ResetEverythingForNextRound();

  // The human's legal plays and taps.
  void WhichCardsAreValidForPlaying(int currentRoundCardType, const Board& cardsInBoard, int roundCount);
  void MakeCardClickable(const std::vector<int>& indexes, bool makeAllClickable);
  void OnCardClicked(int index);
  void MakeAllCardsActive();
  // Hand positions the human may play now (all cards when every card may be played).
  std::vector<int> PlayableCards(int currentRoundCardType, const Board& board) const;

  // The bots' choice.
  void PlayCards(int currentRoundCardType, const Board& currentRoundCardsInBoard);
  // The hand position the bot plays on the table's trick at its seat's level,
  // without playing it (marks suits and sets the led suit).
  int ChooseCard();
  // The hand position of a card (-1 when the hand does not hold it).
  int PositionOf(int card) const;
  // Starts the bot's choice at its seat's level; true when it is made at once.
  bool BeginChoice();
  // The hand position of the card chosen (marks suits and sets the led suit).
  int TakeChoice();

  // Card motion.
  engine::Sequence RoundStartCardAnim();
  engine::Sequence SortPlayerCards();
  void StartCardPlayingAnim(int playCardIndex);
  engine::Sequence CardTakeAwayAnim(TrickCards playedCards, int winnerIndex);
  engine::Sequence FadeAwayCards(TrickCards playedCards);
  static std::array<int, 4> CardTakeAwayAnimSequence(int winnerIndex);
  static std::array<int, 4> MoveCardSequence(int winnerIndex);

 private:
  void Landed(int playCardIndex);
  // Slides the human's other cards to their places in the hand without the card leaving it.
  void CloseUpAround(int leaving);

  engine::Node& hand_;
  engine::Connection canvasResized_;
};

}  // namespace table
