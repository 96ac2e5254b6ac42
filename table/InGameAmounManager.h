#pragma once
// The entry panel that covers a table when it starts: the game's title and the
// two coin prizes; dismissing it starts the first deal. At the Call Bridge
// table it offers instead to resume a saved game.

#include "engine/Component.h"
#include "engine/Instance.h"

namespace engine {
class FadeGroup;
class Node;
class TextLabel;
}  // namespace engine

namespace table {

struct EntryPanelNodes {
  engine::Node* callBreak = nullptr;
  engine::Node* callBridge = nullptr;
  engine::TextLabel* firstPriceText = nullptr;
  engine::TextLabel* secondPriceText = nullptr;
  engine::Node* resumePanel = nullptr;
  // The saved game's totals and deals, on the resume offer.
  engine::TextLabel* resumeTotals = nullptr;
  engine::Node* gameAmountPanelBackground = nullptr;
  engine::Node* gameAmountPanelContentHolder = nullptr;
  engine::FadeGroup* blackPanel = nullptr;
  engine::Node* parentObject = nullptr;
};

template <class Rules>
class InGameAmounManagerT : public engine::Component,
                            public engine::ScreenInstance<InGameAmounManagerT<Rules>>,
                            public EntryPanelNodes {
 public:
  InGameAmounManagerT(engine::Engine& e, const EntryPanelNodes& nodes) : Component(e), EntryPanelNodes(nodes) {}
  void Awake() override { this->ClaimInstance(this); }
  // The table starts: the prizes, or at the Call Bridge table with a saved game, the resume offer.
  void Start() override;

  void LoadGameAmountPanel();
  void HideGameAmountPanel();
  bool PreviousDataAvaiable();
  void HideGameAmountPanelOnSaveData();
  void ShowResumeGamePanel();
  void ShowGameAmountPanelOnNewGame();
  void OnResume();
  void OnNewGame();
  // Whether the panel (or the resume offer) has been dismissed and the first deal asked for.
  bool Dismissed() const { return dismissed_; }

 private:
  bool dismissed_ = false;
};

}  // namespace table
