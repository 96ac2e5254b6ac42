#include "table/CBPlayerCards.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/FadeGroup.h"
#include "engine/Node.h"
#include "table/CBGame.h"
#include "table/CBGameManager.h"
#include "table/CBScore.h"
#include "table/CBUiManager.h"
#include "table/EmojiController.h"
#include "table/Rules.h"
#include "table/TableSound.h"
#include "table/TableWatch.h"

namespace table {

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
  RegisterTimedCall("StartBidding", [this] { StartBidding(); });
  allCards.reserve(kCardsPerHand);
  allCardsInfo.reserve(kCardsPerHand);
}

// ---- Hand model ----

template <class Rules>
std::vector<float>& CBPlayerCardsT<Rules>::SuitList(int cardType) {
  switch (cardType) {
    case 0: return spadeCards;
    case 1: return diamondCards;
    case 2: return clubCards;
    default: return heartCards;
  }
}

template <class Rules>
const std::vector<float>& CBPlayerCardsT<Rules>::SuitList(int cardType) const {
  return const_cast<CBPlayerCardsT*>(this)->SuitList(cardType);
}

template <class Rules>
void CBPlayerCardsT<Rules>::InitializePlayerCards(Card& card) {
  if (allCards.size() >= kCardsPerHand) {
    allCards.clear();
    allCardsInfo.clear();
  }
  engine::Node& node = card.Node();
  allCards.push_back(&node);
  allCardsInfo.push_back(&card);
  InsertingCardValueColorWise(card.cardType, card.cardValue);
  card.OnClickEvent.clear();  // handlers of an earlier deal belong to another hand
  node.SetParent(hand_, true);
  if (playerIndex == 0) {
    node.SetLocalPosition({0, 0});
    return;
  }
  node.SetLocalPosition(cardInititalPosition);
  if (playerIndex == 1 || playerIndex == 3) node.SetRotation(node.Rotation() + 90);
  node.SetScale({0, 0});
  if (auto* group = node.GetFadeGroup()) group->SetAlpha(1);
}

template <class Rules>
void CBPlayerCardsT<Rules>::InsertingCardValueColorWise(int cardType, float cardValue) {
  if (cardType >= 0 && cardType <= 3) SuitList(cardType).push_back(cardValue);
}

template <class Rules>
int CBPlayerCardsT<Rules>::GetCurrentCardTypeCardsInHandCount(int cardType) const {
  switch (cardType) {
    case 3: return static_cast<int>(heartCards.size());
    case 2: return static_cast<int>(clubCards.size());
    case 1: return static_cast<int>(diamondCards.size());
    default: return static_cast<int>(spadeCards.size());
  }
}

template <class Rules>
void CBPlayerCardsT<Rules>::Sort(std::vector<float> input, int startIndex, int endIndex) {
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

template <class Rules>
void CBPlayerCardsT<Rules>::ChangeCardPositions(float animDuration) {
  for (std::size_t i = 0; i < allCards.size(); ++i) {
    engine_.tweens.MoveLocalX(*allCards[i], firstCardXPosition + static_cast<float>(i) * twoCardXPositionDifference,
                              animDuration)
        .SetEase(engine::Ease::Linear);
    allCards[i]->SetSiblingIndex(static_cast<int>(i));
  }
}

template <class Rules>
void CBPlayerCardsT<Rules>::RemovePlayedCardFromList(int playCardIndex) {
  Card& info = *allCardsInfo[playCardIndex];
  auto& game = *CBGameT<Rules>::instance;
  game.SetCurrentCardsOnBoard(info, playerIndex);
  game.MemorizingPlayedCards(info.cardType, info.cardValue);
  allCardsInfo.erase(allCardsInfo.begin() + playCardIndex);
  allCards.erase(allCards.begin() + playCardIndex);
  if (info.cardType >= 0 && info.cardType <= 3) {
    auto& list = SuitList(info.cardType);
    const auto it = std::find(list.begin(), list.end(), info.cardValue);
    if (it != list.end()) list.erase(it);
  }
  info.OnClickEvent.clear();  // on the board the card is no longer the hand's to play
}

template <class Rules>
void CBPlayerCardsT<Rules>::StartBidding() {
  CBGameManagerT<Rules>::instance->BidCall(CBGameT<Rules>::instance->dealerIndex + 1);
}

template <class Rules>
void CBPlayerCardsT<Rules>::ResetEverythingForNextRound() {
  allCards.clear();
  allCardsInfo.clear();
  spadeCards.clear();
  diamondCards.clear();
  clubCards.clear();
  heartCards.clear();
}

// ---- The human's legal plays ----

template <class Rules>
bool CBPlayerCardsT<Rules>::IfCurrentBoardHasTrumphCard(const Board& board) const {
  return std::any_of(board.begin(), board.end(), [this](const Card* c) { return c->cardType == TrumphCard; });
}

template <class Rules>
float CBPlayerCardsT<Rules>::FindBiggestTrumphInCurrentBorad(const Board& board) const {
  return FindBiggestCardInCurrentBorad(board, TrumphCard);
}

template <class Rules>
float CBPlayerCardsT<Rules>::FindBiggestCardInCurrentBorad(const Board& board, int currentRoundCardType) const {
  float biggest = 0;
  for (const Card* c : board)
    if (c->cardType == currentRoundCardType) biggest = std::max(biggest, c->cardValue);
  return biggest;
}

template <class Rules>
std::vector<int> CBPlayerCardsT<Rules>::PlayableCards(int led, const Board& board) const {
  std::vector<int> all(allCardsInfo.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  const auto ofSuitAbove = [&](int suit, float above) {
    std::vector<int> picked;
    for (std::size_t i = 0; i < allCardsInfo.size(); ++i)
      if (allCardsInfo[i]->cardType == suit && allCardsInfo[i]->cardValue > above) picked.push_back(static_cast<int>(i));
    return picked;
  };
  if (led == -1) return all;
  if (GetCurrentCardTypeCardsInHandCount(led) > 0) {
    if (!Rules::kFollowerMustBeat || (IfCurrentBoardHasTrumphCard(board) && led != TrumphCard))
      return ofSuitAbove(led, 0);
    auto beating = ofSuitAbove(led, FindBiggestCardInCurrentBorad(board, led));
    return beating.empty() ? ofSuitAbove(led, 0) : beating;
  }
  if (GetCurrentCardTypeCardsInHandCount(TrumphCard) == 0) return all;
  if (!IfCurrentBoardHasTrumphCard(board)) return ofSuitAbove(TrumphCard, 0);
  auto overTrumps = ofSuitAbove(TrumphCard, FindBiggestTrumphInCurrentBorad(board));
  return overTrumps.empty() ? all : overTrumps;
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
    card.OnClickEvent.assign(1, [this, i] { OnCardClicked(i); });
    card.MakeActive();
  };
  if (makeAllClickable) {
    for (std::size_t i = 0; i < allCardsInfo.size(); ++i) bind(static_cast<int>(i));
  } else {
    for (Card* card : allCardsInfo) {
      card->OnClickEvent.clear();
      card->MakeDeactive();
    }
    for (int i : indexes) bind(i);
  }
  clickDone = false;
  if (playerIndex == 0) engine_.ui.CueTap();
}

template <class Rules>
void CBPlayerCardsT<Rules>::OnCardClicked(int index) {
  CBUiManagerT<Rules>::instance->HideNotificationText();
  if (clickDone) return;
  auto& game = *CBGameT<Rules>::instance;
  if (game.currentRoundPlayingCardType == -1) game.currentRoundPlayingCardType = allCardsInfo[index]->cardType;
  StartCardPlayingAnim(index);
  clickDone = true;
  MakeAllCardsActive();
}

template <class Rules>
void CBPlayerCardsT<Rules>::MakeAllCardsActive() {
  for (Card* card : allCardsInfo) card->MakeActive();
}

// ---- The bots' choice ----

template <class Rules>
int CBPlayerCardsT<Rules>::FindMyBiggestCardIndexInSpecificCardType(int cardType) const {
  int found = -1;
  for (std::size_t i = 0; i < allCardsInfo.size(); ++i)
    if (allCardsInfo[i]->cardType == cardType && (found < 0 || allCardsInfo[i]->cardValue > allCardsInfo[found]->cardValue))
      found = static_cast<int>(i);
  return found;
}

template <class Rules>
int CBPlayerCardsT<Rules>::FindMyLowestCardInSpecificCardType(int cardType) const {
  int found = -1;
  for (std::size_t i = 0; i < allCardsInfo.size(); ++i)
    if (allCardsInfo[i]->cardType == cardType && (found < 0 || allCardsInfo[i]->cardValue < allCardsInfo[found]->cardValue))
      found = static_cast<int>(i);
  return found;
}

template <class Rules>
int CBPlayerCardsT<Rules>::FindImediateBiggestCardInSpecificCardType(float highest, int cardType) const {
  int found = -1;
  for (std::size_t i = 0; i < allCardsInfo.size(); ++i) {
    const Card* c = allCardsInfo[i];
    if (c->cardType == cardType && c->cardValue > highest &&
        (found < 0 || c->cardValue < allCardsInfo[found]->cardValue))
      found = static_cast<int>(i);
  }
  return found < 0 ? 0 : found;
}

template <class Rules>
bool CBPlayerCardsT<Rules>::IsSafeToPlayMyBigCard(const Board& board, float value, int cardType) const {
  if (value == 14) return true;
  const auto& game = *CBGameT<Rules>::instance;
  for (float higher = value + 1; higher <= 14; ++higher)
    if (!game.IsCardAlreadyPlayed(cardType, higher)) return false;
  return IsSafeToPlayMyBigCardInCurrentBoard(board, value, cardType);
}

template <class Rules>
bool CBPlayerCardsT<Rules>::IsSafeToPlayMyBigCardInCurrentBoard(const Board& board, float value, int cardType) const {
  if (value == 14) return true;
  return std::none_of(board.begin(), board.end(),
                      [&](const Card* c) { return c->cardType == cardType && c->cardValue > value; });
}

template <class Rules>
int CBPlayerCardsT<Rules>::LongestSuit(bool skipTrumps) const {
  int best = 1, chosen = -1;
  for (int suit = 0; suit < 4; ++suit) {
    if (skipTrumps && suit == TrumphCard) continue;
    const int count = static_cast<int>(SuitList(suit).size());
    if (count >= best) {
      best = count;
      chosen = suit;
    }
  }
  return chosen;
}

template <class Rules>
int CBPlayerCardsT<Rules>::Lead() {
  auto& game = *CBGameT<Rules>::instance;
  const int first = engine_.random.Range(0, 4);
  for (int k = 0; k < 4; ++k) {
    const int suit = (first + k) % 4;
    const int highest = FindMyBiggestCardIndexInSpecificCardType(suit);
    if (highest < 0 || game.IsCurrentSuitIsTrumphed(suit)) continue;
    if (IsSafeToPlayMyBigCard({}, allCardsInfo[highest]->cardValue, suit)) {
      game.currentRoundPlayingCardType = suit;
      return highest;
    }
  }
  const int suit = LongestSuit(false);
  game.currentRoundPlayingCardType = suit;
  return FindMyLowestCardInSpecificCardType(suit);
}

template <class Rules>
int CBPlayerCardsT<Rules>::NotSafe(int led, const Board& board) const {
  if (!Rules::kBotMustBeatWhenNotSafe) return FindMyLowestCardInSpecificCardType(led);
  if (IfCurrentBoardHasTrumphCard(board) && led != TrumphCard) return FindMyLowestCardInSpecificCardType(led);
  const float highest = FindBiggestCardInCurrentBorad(board, led);
  const int biggest = FindMyBiggestCardIndexInSpecificCardType(led);
  return allCardsInfo[biggest]->cardValue > highest ? FindImediateBiggestCardInSpecificCardType(highest, led)
                                                    : FindMyLowestCardInSpecificCardType(led);
}

template <class Rules>
int CBPlayerCardsT<Rules>::Follow(int led, const Board& board) {
  const auto& game = *CBGameT<Rules>::instance;
  const int biggest = FindMyBiggestCardIndexInSpecificCardType(led);
  const float b = allCardsInfo[biggest]->cardValue;
  const bool trumped = game.IsCurrentSuitIsTrumphed(led);
  if (board.size() < 3) {
    if (IsSafeToPlayMyBigCard(board, b, led) && !trumped) return biggest;
    return NotSafe(led, board);
  }
  if (IsSafeToPlayMyBigCardInCurrentBoard(board, b, led) && !trumped)
    return FindImediateBiggestCardInSpecificCardType(FindBiggestCardInCurrentBorad(board, led), led);
  return NotSafe(led, board);
}

template <class Rules>
int CBPlayerCardsT<Rules>::Void(int led, const Board& board) {
  auto& game = *CBGameT<Rules>::instance;
  if (spadeCards.empty()) return FindMyLowestCardInSpecificCardType(LongestSuit(false));
  if (!IfCurrentBoardHasTrumphCard(board)) {
    game.SetCurrentSuitTrumphed(led);
    return FindMyLowestCardInSpecificCardType(TrumphCard);
  }
  const float m = FindBiggestTrumphInCurrentBorad(board);
  if (std::any_of(spadeCards.begin(), spadeCards.end(), [m](float v) { return v > m; })) {
    game.SetCurrentSuitTrumphed(led);
    return FindImediateBiggestCardInSpecificCardType(m, TrumphCard);
  }
  const int discard = LongestSuit(true);
  if (discard >= 0) return FindMyLowestCardInSpecificCardType(discard);
  game.SetCurrentSuitTrumphed(led);
  return FindMyLowestCardInSpecificCardType(TrumphCard);
}

template <class Rules>
int CBPlayerCardsT<Rules>::ChooseCard(int led, const Board& board) {
  if (board.empty()) return Lead();
  const int held = GetCurrentCardTypeCardsInHandCount(led);
  if (held == 1) return FindMyBiggestCardIndexInSpecificCardType(led);
  if (held >= 2) return Follow(led, board);
  return Void(led, board);
}

template <class Rules>
void CBPlayerCardsT<Rules>::PlayCards(int led, const Board& board) {
  StartCardPlayingAnim(ChooseCard(led, board));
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
    tweens.MoveLocal(card, {firstCardXPosition + static_cast<float>(i) * twoCardXPositionDifference, fixedYPosition},
                     2.25)
        .SetEase(engine::Ease::OutBack);
    tweens.ScaleTo(card, engine::Vec2{cardScaleX, cardScaleY}, 2);
    if (auto* group = card.GetFadeGroup()) tweens.Fade(*group, 1, 2);
  }
  StartSequence(SortPlayerCards());
}

template <class Rules>
engine::Sequence CBPlayerCardsT<Rules>::SortPlayerCards() {
  co_await engine::Wait(2.75);
  PlaySound(Common::SoundName::CardSort);
  std::vector<float> keys;
  for (const Card* card : allCardsInfo) keys.push_back(card->cardValue);
  Sort(keys, 0, kCardsPerHand);
  co_await engine::Wait(0.75);
  PlaySound(Common::SoundName::CardSort);
  keys.clear();
  for (const Card* card : allCardsInfo) keys.push_back(static_cast<float>(card->cardType));
  Sort(keys, 0, kCardsPerHand);
  Invoke("StartBidding", 2);
}

template <class Rules>
void CBPlayerCardsT<Rules>::StartCardPlayingAnim(int playCardIndex) {
  engine::Node& card = *allCards[static_cast<std::size_t>(playCardIndex)];
  card.SetActive(true);
  card.SetAsLastSibling();  // a flying card passes over the rest of the hand
  auto& tweens = engine_.tweens;
  const bool side = playerIndex == 1 || playerIndex == 3;
  tweens.ScaleTo(card, cardPlayingScale, side ? 0.9 : 0.65);
  if (side) tweens.RotateTo(card, 0, 1);
  tweens.MoveLocal(card, cardPlayingPosition, side ? 1.0 : 0.75).OnComplete([this, playCardIndex] {
    Landed(playCardIndex);
  });
}

template <class Rules>
void CBPlayerCardsT<Rules>::Landed(int playCardIndex) {
  PlaySound(Common::SoundName::CardGive);
  if (auto* watch = TableWatch::instance.get()) watch->CardLanded(playerIndex, *allCardsInfo[playCardIndex]);
  RemovePlayedCardFromList(playCardIndex);
  CBGameT<Rules>::instance->RoundStart(playerIndex + 1, false);
}

template <class Rules>
std::vector<int> CBPlayerCardsT<Rules>::CardTakeAwayAnimSequence(int w) {
  return {(w + 1) % 4, (w + 2) % 4, (w + 3) % 4, w};
}

template <class Rules>
std::vector<int> CBPlayerCardsT<Rules>::MoveCardSequence(int w) {
  return {w, (w + 1) % 4, (w + 2) % 4, (w + 3) % 4};
}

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
  co_await engine::Wait(1);
  auto& game = *CBGameT<Rules>::instance;
  game.ResetForNewHand();
  game.RoundStart(playerIndex, false);
}

template class CBPlayerCardsT<CallBreakRules>;
template class CBPlayerCardsT<CallBridgeRules>;

}  // namespace table
