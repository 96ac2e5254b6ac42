#pragma once
// The main menu's controller: the coin balance and trophy count, the daily
// bonus of the player's league, and the back key as a quit dialog.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Instance.h"
#include "engine/Signal.h"

namespace engine {
class Node;
class TextLabel;
}  // namespace engine

namespace Mainmenu {

struct MenuNodes {
  engine::TextLabel* coinInMainMenu = nullptr;
  engine::TextLabel* trophyInMainMenu = nullptr;
  engine::Node* dailyBonus = nullptr;
  engine::TextLabel* dailyBonusAmountText = nullptr;
  engine::Node* coinBlast = nullptr;
  engine::Node* chestBlast = nullptr;
};

class MaainmenuUIManager : public engine::Component,
                           public engine::ScreenInstance<MaainmenuUIManager>,
                           public MenuNodes {
 public:
  MaainmenuUIManager(engine::Engine& e, const MenuNodes& nodes);
  void Awake() override { ClaimInstance(this); }
  // The menu starts: labels, no banner, the daily bonus check.
  void Start() override;

  static inline const std::string DailyBonusAmountKey = "DailyBonusAmountKey";
  bool dailyBonusCollect = false;

  void LoadCoinInUi();
  void LoadCoinInUi(int coinAmount);
  void LoadTrophyInUi();
  void ShowDailyBonusAmountPanel();
  void OnDailyGiftCollectButtonClick();
  void HideDailyGiftPanel();
  void ShowBackPanel();
  void QuitGame();

 private:
  int DailyGift() const;
  engine::Connection backKey_;
  // The daily bonus was put away with the back key.
  bool dailyBonusAway_ = false;
};

}  // namespace Mainmenu
