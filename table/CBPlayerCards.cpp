/*
 * Keeps a seat's cards as nodes, card infos and a bit set, which have to agree, and lets the ends
 * of the animations drive the play. The deal animation leads to two sorts and then to the bidding.
 * In a trick, a tap or a bot's choice gives a hand position; that card flies to the board, and its
 * landing takes it out of the hand and passes the turn on. The winner's hand sweeps the trick
 * away, scores it and goes on with its own seat. Positions are held across the flight, so the hand
 * must not change between choice and landing.
 */
#include "table/CBPlayerCards.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FadeGroup.h"
#include "engine/Node.h"
#include "table/BotThinking.h"
#include "table/CBGame.h"
#include "table/CBGameManager.h"
#include "table/CBPlayer.h"
#include "table/CBScore.h"
#include "table/CBUiManager.h"
#include "table/EmojiController.h"
#include "table/LevelPlayer.h"
#include "table/Rules.h"
#include "table/RulesCore.h"
#include "table/TableSound.h"
#include "table/TableWatch.h"

namespace table {
namespace {

// The trick as the rules see it, from the cards on the board in playing order
// (seats do not matter to what may be played).
Trick TrickOf(int led, const Board& board) {
  Trick trick;
  for (std::size_t i = 0; i < board.size() && i < 4; ++i) trick.Add(static_cast<int>(i), CardIndexOf(*board[i]));
  // On an empty board there is no led suit, whatever the caller passes, so a lead is not bound to
  // follow one.
  trick.led = static_cast<std::int8_t>(board.empty() ? -1 : led);
  return trick;
}

}  // namespace

template <class Rules>
CBPlayerCardsT<Rules>::CBPlayerCardsT(engine::Engine& e, int seat, engine::Node& hand, engine::Node& container,
                                      const SeatPlaces& places)
    : Component(e),
      playerIndex(seat),
      cardInititalPosition(places.cardInititalPosition),
      cardPlayingPosition(places.cardPlayingPosition),
      cardPlayingScale(places.cardPlayingScale),
      cardTakeAwayAnimPosition(places.cardTakeAwayAnimPosition),
      cardTakeAwayAnimContainer(&container),
      hand_(hand) {
  // SortPlayerCards starts this call by its name, so the two strings have to match.
  RegisterTimedCall("StartBidding", [this] { StartBidding(); });
  canvasResized_ = engine_.ui.canvasResized.Connect([this] { FollowCanvas(); });
  allCards.reserve(kCardsPerHand);
  allCardsInfo.reserve(kCardsPerHand);
}

// ---- Hand model ----

template <class Rules>
void CBPlayerCardsT<Rules>::InitializePlayerCards(Card& card) {
  if (allCards.size() >= kCardsPerHand) {
    allCards.clear();
    allCardsInfo.clear();
  }
  engine::Node& node = card.Node();
  allCards.push_back(&node);
  allCardsInfo.push_back(&card);
  cards |= Bit(CardIndexOf(card));
  card.OnClickEvent.clear();  // handlers of an earlier deal belong to another hand
  node.SetParent(hand_, true);
  // Seat 0's cards start from the middle of the hand and spread out in RoundStartCardAnim. The
  // other seats' cards wait shrunk to nothing until StartCardPlayingAnim scales them up.
  if (playerIndex == 0) {
    node.SetLocalPosition({0, 0});
    return;
  }
  node.SetLocalPosition(cardInititalPosition);
  // The side seats' cards lie turned by a quarter; StartCardPlayingAnim turns them back to 0 on
  // their way to the board.
  if (playerIndex == 1 || playerIndex == 3) node.SetRotation(node.Rotation() + 90);
  node.SetScale({0, 0});
  if (auto* group = node.GetFadeGroup()) group->SetAlpha(1);
}

template <class Rules>
int CBPlayerCardsT<Rules>::GetCurrentCardTypeCardsInHandCount(int cardType) const {
  return CountOf(cards & SuitCards(cardType & 3));
}

// Moves the keys and both lists in step, so that a node and its info keep the same position. A
// card passes just those with a strictly smaller key, so equal keys keep their order, which
// SortPlayerCards relies on. Keys 5, 9, 9 become 9, 9, 5 with the two nines in their old order.
template <class Rules>
void CBPlayerCardsT<Rules>::Sort(std::vector<float> input, int startIndex, int endIndex) {
  // Clipped to the keys and the cards there are, so a caller may ask for a full hand when fewer
  // cards are held.
  endIndex = std::min({endIndex, static_cast<int>(input.size()), static_cast<int>(allCards.size())});
  for (int start = std::max(0, startIndex); start < endIndex; ++start) {
    const float key = input[start];
    engine::Node* node = allCards[start];
    Card* info = allCardsInfo[start];
    int p = start;
    for (; p > 0 && input[p - 1] < key; --p) {
      input[p] = input[p - 1];
      allCards[p] = allCards[p - 1];
      allCardsInfo[p] = allCardsInfo[p - 1];
    }
    input[p] = key;
    allCards[p] = node;
    allCardsInfo[p] = info;
  }
  ChangeCardPositions(0.5f);
}

// With thirteen cards to a full hand, a distance of 110 and the first card at -660, the centre is
// 0 and the places run from -660 to 660. Eleven cards miss two, which shifts them by one place:
// position 0 rests at (1 + 0 - 6) * 110 = -550 and position 10 at 550.
template <class Rules>
engine::Vec2 CBPlayerCardsT<Rules>::CardPlace(int position, int count) const {
  constexpr float kMiddle = (kCardsPerHand - 1) / 2.0f;
  const float missing = static_cast<float>(kCardsPerHand - count);
  const float centre = firstCardXPosition + kMiddle * twoCardXPositionDifference;
  return {centre + (missing / 2 + static_cast<float>(position) - kMiddle) * CardDistance(), fixedYPosition};
}

template <class Rules>
float CBPlayerCardsT<Rules>::CardDistance() const {
  if (seatClearance <= 0) return twoCardXPositionDifference;
  constexpr float kMiddle = (kCardsPerHand - 1) / 2.0f;
  // A card's half, as the hand holds it, beside the outermost places.
  const float halfCard = 0.5f * cardScaleX * (allCards.empty() ? 0 : allCards.front()->Size().x);
  // The outermost card's middle lies kMiddle gaps from the centre. On a canvas 2400 wide, with a
  // clearance of 300 and a half card of 125, (1200 - 300 - 125) / 6 gives 129. On one 2000 wide it
  // gives 95, which is raised to the least distance of 110.
  const float room = std::floor((engine_.ui.CanvasSize().x / 2 - seatClearance - halfCard) / kMiddle);
  // twoCardXPositionDifference must not exceed kWidestCardDistance, as std::clamp needs its bounds
  // in order.
  return std::clamp(room, twoCardXPositionDifference, kWidestCardDistance);
}

template <class Rules>
engine::Vec2 CBPlayerCardsT<Rules>::TapPointOfCard(std::size_t index) const {
  // Where the layout has put the card: the middle of the strip it shows left of
  // the next card, which is drawn over the rest of it.
  const engine::Node& card = *allCards[index];
  engine::Vec2 point = card.LocalPosition();
  if (index + 1 < allCards.size()) {
    // Half the way to the next card, less the part left of the pivot, is the middle of the visible
    // strip. With neighbours at 0 and 110 and 125 left of the pivot, the strip runs from -125 to
    // -15 and the tap goes to -70. The last card is not covered, so its own position serves.
    const float halfWidth = card.Size().x * card.Pivot().x * card.Scale().x;
    point.x = (point.x + allCards[index + 1]->LocalPosition().x) / 2 - halfWidth;
  }
  return hand_.WorldTransform().Apply(point);
}

template <class Rules>
void CBPlayerCardsT<Rules>::ChangeCardPositions(float animDuration) {
  const int count = static_cast<int>(allCards.size());
  for (int i = 0; i < count; ++i) {
    engine::Node& card = *allCards[static_cast<std::size_t>(i)];
    engine_.tweens.MoveLocalX(card, CardPlace(i, count).x, animDuration).SetEase(engine::Ease::Linear);
    // Sibling order follows hand order, so that a card is drawn over its left neighbour;
    // TapPointOfCard counts on this.
    card.SetSiblingIndex(i);
  }
}

template <class Rules>
void CBPlayerCardsT<Rules>::FollowCanvas() {
  // Without a clearance the distance does not depend on the canvas, so there is nothing to move.
  if (seatClearance <= 0) return;
  for (engine::Node* card : allCards)
    if (card->firstTween != engine::kNoSlot) return;
  ChangeCardPositions(0.2f);
}

// Counts places without the leaving card: when position 2 of five leaves, positions 0, 1, 3 and 4
// slide to places 0, 1, 2 and 3 of a hand of four. The lists themselves stay as they are until the
// card lands.
template <class Rules>
void CBPlayerCardsT<Rules>::CloseUpAround(int leaving) {
  const int count = static_cast<int>(allCards.size()) - 1;
  for (int i = 0, place = 0; i <= count; ++i) {
    if (i == leaving) continue;
    engine_.tweens.MoveLocalX(*allCards[static_cast<std::size_t>(i)], CardPlace(place++, count).x, kCloseUpSeconds);
  }
}

template <class Rules>
void CBPlayerCardsT<Rules>::RemovePlayedCardFromList(int playCardIndex) {
  // Refers to the card itself, not to its slot in the list, so it can still be used after the
  // erase below.
  Card& info = *allCardsInfo[playCardIndex];
  auto& game = *CBGameT<Rules>::instance;
  game.SetCurrentCardsOnBoard(info, playerIndex);
  game.MemorizingPlayedCards(info.cardType, info.cardValue);
  allCardsInfo.erase(allCardsInfo.begin() + playCardIndex);
  allCards.erase(allCards.begin() + playCardIndex);
  cards &= ~Bit(CardIndexOf(info));
  info.OnClickEvent.clear();  // on the board the card is no longer the hand's to play
}

template <class Rules>
void CBPlayerCardsT<Rules>::StartBidding() {
  // A dealer at seat 3 gives 4 here, which BidCall turns into seat 0.
  CBGameManagerT<Rules>::instance->BidCall(CBGameT<Rules>::instance->dealerIndex + 1);
}

template <class Rules>
void CBPlayerCardsT<Rules>::ResetEverythingForNextRound() {
  allCards.clear();
  allCardsInfo.clear();
  // Cleared along with the lists, since LegalPlays judges by this set: a bit left in it would
  // count as a card still held.
  cards = 0;
}

// ---- The human's legal plays ----

template <class Rules>
std::vector<int> CBPlayerCardsT<Rules>::PlayableCards(int led, const Board& board) const {
  // The rules answer with a set of cards; the loop below turns it into hand positions in ascending
  // order.
  const CardSet playable = RulesCore<Rules>::LegalPlays(cards, TrickOf(led, board));
  std::vector<int> positions;
  positions.reserve(allCardsInfo.size());
  for (std::size_t i = 0; i < allCardsInfo.size(); ++i)
    if (playable & Bit(CardIndexOf(*allCardsInfo[i]))) positions.push_back(static_cast<int>(i));
  return positions;
}

template <class Rules>
void CBPlayerCardsT<Rules>::WhichCardsAreValidForPlaying(int led, const Board& board, int roundCount) {
  if (led == -1 && roundCount == 0) CBUiManagerT<Rules>::instance->SetNotification("Your Turn.");
  const auto playable = PlayableCards(led, board);
  if (playable.size() == allCardsInfo.size()) MakeCardClickable({}, true);
  else MakeCardClickable(playable, false);
}

template <class Rules>
void CBPlayerCardsT<Rules>::MakeCardClickable(const std::vector<int>& indexes, bool makeAllClickable) {
  const auto bind = [this](int i) {
    Card& card = *allCardsInfo[static_cast<std::size_t>(i)];
    // Replaces whatever handler the card had. The position it holds is good for this turn alone,
    // as positions shift when a card leaves the hand, so the cards have to be bound anew for the
    // next turn.
    card.OnClickEvent.assign(1, [this, i] { OnCardClicked(i); });
    card.MakeActive();
  };
  if (makeAllClickable) {
    for (std::size_t i = 0; i < allCardsInfo.size(); ++i) bind(static_cast<int>(i));
  } else {
    // Clears the whole hand before binding the playable cards, so that no handler from an earlier
    // turn stays on a card that may not be played now.
    for (Card* card : allCardsInfo) {
      card->OnClickEvent.clear();
      card->MakeDeactive();
    }
    for (int i : indexes) bind(i);
  }
  // Opens the hand for one tap; OnCardClicked closes it again until the next turn is bound here.
  clickDone = false;
  if (playerIndex == 0) {
    CBUiManagerT<Rules>::instance->ShowTurnCue(true);  // every turn, not only the first lead's "Your Turn."
    engine_.ui.CueTap();
  }
}

template <class Rules>
void CBPlayerCardsT<Rules>::OnCardClicked(int index) {
  CBUiManagerT<Rules>::instance->HideNotificationText();
  if (clickDone) return;
  auto& game = *CBGameT<Rules>::instance;
  // -1 means that nobody has led yet, so this card sets the suit. Later cards of the trick must
  // leave it alone.
  if (game.currentRoundPlayingCardType == -1) game.currentRoundPlayingCardType = allCardsInfo[index]->cardType;
  StartCardPlayingAnim(index);
  clickDone = true;
  CBUiManagerT<Rules>::instance->ShowTurnCue(false);
  // Lifts the dimming from the cards that could not be played. Handlers still bound do nothing, as
  // clickDone is set by now.
  MakeAllCardsActive();
}

template <class Rules>
void CBPlayerCardsT<Rules>::MakeAllCardsActive() {
  for (Card* card : allCardsInfo) card->MakeActive();
}

// ---- The bots' choice ----

template <class Rules>
int CBPlayerCardsT<Rules>::PositionOf(int card) const {
  for (std::size_t i = 0; i < allCardsInfo.size(); ++i)
    if (CardIndexOf(*allCardsInfo[i]) == card) return static_cast<int>(i);
  return -1;
}

template <class Rules>
bool CBPlayerCardsT<Rules>::BeginChoice() {
  auto& game = *CBGameT<Rules>::instance;
  // players has to be in seat order, as the seat's index picks its entry.
  auto& seat = *game.players[static_cast<std::size_t>(playerIndex)];
  return seat.mind.BeginCard(seat.botLevel, game.ViewOf(playerIndex), engine_.random);
}

template <class Rules>
int CBPlayerCardsT<Rules>::TakeChoice() {
  auto& game = *CBGameT<Rules>::instance;
  const BotPlay play = game.players[static_cast<std::size_t>(playerIndex)]->mind.Card();
  // Nothing has moved on the board while the bot thought.
  const Trick trick = game.CurrentTrick();
  // A bot's lead sets the led suit here, as OnCardClicked does for a tap, and before the next line
  // reads it.
  if (trick.count == 0) game.currentRoundPlayingCardType = SuitOfCard(play.card);
  if (play.marksLedTrumped) game.SetCurrentSuitTrumphed(game.currentRoundPlayingCardType);
  return PositionOf(play.card);
}

template <class Rules>
int CBPlayerCardsT<Rules>::ChooseCard() {
  if (!BeginChoice()) CBGameT<Rules>::instance->players[static_cast<std::size_t>(playerIndex)]->mind.ThinkToTheEnd();
  return TakeChoice();
}

// The trick is read from the game itself through BeginChoice, so the arguments are not used. A
// choice made at once, or a table without a shared thinker, plays in this call; otherwise the card
// flies in a later callback.
template <class Rules>
void CBPlayerCardsT<Rules>::PlayCards(int /*currentRoundCardType*/, const Board& /*currentRoundCardsInBoard*/) {
  auto* thinking = BotThinking::instance.get();
  auto& mind = CBGameT<Rules>::instance->players[static_cast<std::size_t>(playerIndex)]->mind;
  const bool atOnce = BeginChoice();
  if (atOnce || !thinking) {
    if (!atOnce) mind.ThinkToTheEnd();
    StartCardPlayingAnim(TakeChoice());
    return;
  }
  // A search: a slice of its work a frame; the card flies once it is chosen.
  thinking->Think([&mind] { return mind.Think(); });
  thinking->WhenDecided([this] { StartCardPlayingAnim(TakeChoice()); });
}

// ---- Card motion ----

template <class Rules>
engine::Sequence CBPlayerCardsT<Rules>::RoundStartCardAnim() {
  for (engine::Node* card : allCards) {
    card->SetActive(true);
    if (auto* group = card->GetFadeGroup()) group->SetAlpha(0.2f);
  }
  co_await engine::Wait(1);
  PlaySound(Common::SoundName::CardDeal);
  auto& tweens = engine_.tweens;
  for (std::size_t i = 0; i < allCards.size(); ++i) {
    engine::Node& card = *allCards[i];
    tweens.MoveLocal(card, CardPlace(static_cast<int>(i), static_cast<int>(allCards.size())), 2.25)
        .SetEase(engine::Ease::OutBack);
    tweens.ScaleTo(card, engine::Vec2{cardScaleX, cardScaleY}, 2);
    if (auto* group = card.GetFadeGroup()) tweens.Fade(*group, 1, 2);
  }
  StartSequence(SortPlayerCards());
}

template <class Rules>
engine::Sequence CBPlayerCardsT<Rules>::SortPlayerCards() {
  // Outlasts the deal flight of 2.25 seconds started just before, so that the sort does not move
  // cards still on their way.
  co_await engine::Wait(2.75);
  PlaySound(Common::SoundName::CardSort);
  const auto keysOf = [this](auto key) {
    std::vector<float> keys;
    keys.reserve(allCardsInfo.size());
    for (const Card* card : allCardsInfo) keys.push_back(key(*card));
    return keys;
  };
  // Sorted by value first and by suit second, because the stable second pass keeps the values in
  // order within a suit. Suit 1 value 12, suit 3 value 5 and suit 3 value 9 become 12, 9, 5 and
  // then, by suit, 9 and 5 of suit 3 before the 12 of suit 1.
  Sort(keysOf([](const Card& card) { return card.cardValue; }), 0, kCardsPerHand);
  // Gives the first sort's slide of half a second time to end before the cards move again.
  co_await engine::Wait(0.75);
  PlaySound(Common::SoundName::CardSort);
  Sort(keysOf([](const Card& card) { return static_cast<float>(card.cardType); }), 0, kCardsPerHand);
  Invoke("StartBidding", 2);
}

// playCardIndex must be a position in the hand, and it has to mean the same card when the flight
// ends, as Landed uses it again.
template <class Rules>
void CBPlayerCardsT<Rules>::StartCardPlayingAnim(int playCardIndex) {
  engine::Node& card = *allCards[static_cast<std::size_t>(playCardIndex)];
  card.SetActive(true);
  card.SetAsLastSibling();  // a flying card passes over the rest of the hand
  // The human's hand closes up behind it: no gap is left where the card was.
  if (playerIndex == 0) CloseUpAround(playCardIndex);
  auto& tweens = engine_.tweens;
  const bool side = playerIndex == 1 || playerIndex == 3;
  tweens.ScaleTo(card, cardPlayingScale, side ? 0.9 : 0.65);
  if (side) tweens.RotateTo(card, 0, 1);
  // The move lasts longer than the scaling and at least as long as the turn, and its end is what
  // carries the play on.
  tweens.MoveLocal(card, cardPlayingPosition, side ? 1.0 : 0.75).OnComplete([this, playCardIndex] {
    Landed(playCardIndex);
  });
}

// The watch comes first, while the position still finds the card in the hand. RoundStart comes
// last, because the game has to see the card on the board; after seat 3 it is called with 4.
template <class Rules>
void CBPlayerCardsT<Rules>::Landed(int playCardIndex) {
  PlaySound(Common::SoundName::CardGive);
  if (auto* watch = TableWatch::instance.get()) watch->CardLanded(playerIndex, *allCardsInfo[playCardIndex]);
  RemovePlayedCardFromList(playCardIndex);
  CBGameT<Rules>::instance->RoundStart(playerIndex + 1, false);
}

// The seats the winning card passes on its sweep, ending at the winner's own: for w = 2 they are
// 3, 0, 1, 2.
template <class Rules>
std::array<int, 4> CBPlayerCardsT<Rules>::CardTakeAwayAnimSequence(int w) {
  return {(w + 1) % 4, (w + 2) % 4, (w + 3) % 4, w};
}

// The winner and then the others in the order the sweep reaches them: for w = 2 they are 2, 3, 0,
// 1. Entries 1 to 3 thus match the first three stops of CardTakeAwayAnimSequence.
template <class Rules>
std::array<int, 4> CBPlayerCardsT<Rules>::MoveCardSequence(int w) {
  return {w, (w + 1) % 4, (w + 2) % 4, (w + 3) % 4};
}

// Takes the trick by value, since the sequence goes on over many frames after the caller has
// returned. It expects a full trick and runs on the winner's own hand, because FadeAwayCards
// scores for playerIndex.
template <class Rules>
engine::Sequence CBPlayerCardsT<Rules>::CardTakeAwayAnim(TrickCards playedCards, int w) {
  for (int seat = 0; seat < kSeats; ++seat)
    if (seat != w && playedCards[seat]) playedCards[seat]->Node().SetParent(*cardTakeAwayAnimContainer, true);
  playedCards[w]->Node().SetParent(*cardTakeAwayAnimContainer, true);
  co_await engine::Wait(0.5);
  CBUiManagerT<Rules>::instance->ShowPlayerGlowParticle(w, false);
  const auto p = CardTakeAwayAnimSequence(w);
  const auto q = MoveCardSequence(w);
  co_await engine::Wait(0.5);
  const engine::Vec2 path[] = {cardTakeAwayAnimPosition[p[0]], cardTakeAwayAnimPosition[p[1]],
                               cardTakeAwayAnimPosition[p[2]], cardTakeAwayAnimPosition[p[3]]};
  // The sweep takes 1.2 seconds, and the waits below add up to 1.3, so it is over before
  // FadeAwayCards moves the cards again. The other three cards vanish at 0, 0.3 and 0.6 seconds,
  // as if picked up on the way.
  engine_.tweens.MovePath(playedCards[w]->Node(), path, 1.2);
  PlaySound(Common::SoundName::CardTake);
  const auto vanish = [&](int seat) {
    if (auto* group = playedCards[seat]->Node().GetFadeGroup()) engine_.tweens.Fade(*group, 0, 0);
  };
  vanish(q[1]);
  co_await engine::Wait(0.3);
  vanish(q[2]);
  co_await engine::Wait(0.3);
  vanish(q[3]);
  co_await engine::Wait(0.7);
  PlaySound(Common::SoundName::CardPopUp);
  StartSequence(FadeAwayCards(playedCards));
  if (w != 0)
    if (auto* emoji = EmojiController::instance.get()) StartSequence(emoji->ShowBotEmoji(w, 8, true, 0.01f));
}

template <class Rules>
engine::Sequence CBPlayerCardsT<Rules>::FadeAwayCards(TrickCards playedCards) {
  co_await engine::Wait(0.25);
  PlaySound(Common::SoundName::CardTake);
  for (Card* card : playedCards) {
    if (!card) continue;
    if (auto* group = card->Node().GetFadeGroup()) engine_.tweens.Fade(*group, 0, 0.75);
    engine_.tweens.MoveLocal(card->Node(), cardInititalPosition, 0.75);
  }
  CBScoreT<Rules>::instance->HandWin(playerIndex);
  // Lets the fade and the move of 0.75 seconds finish before the trick is reset.
  co_await engine::Wait(1);
  auto& game = *CBGameT<Rules>::instance;
  // The old trick has to be cleared before RoundStart, which would otherwise still find it full.
  // The winner's own index is passed, without the plus one of Landed.
  game.ResetForNewHand();
  game.RoundStart(playerIndex, false);
}

template class CBPlayerCardsT<CallBreakRules>;
template class CBPlayerCardsT<CallBridgeRules>;

}  // namespace table
