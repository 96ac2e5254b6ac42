#pragma once
// The human's bid panel: one button per bid, a hint button that selects the
// hand's estimate, and the bid button that confirms the chosen bid.

#include <vector>

#include "engine/Component.h"
#include "engine/Instance.h"
#include "engine/Math.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

namespace table {

template <class Rules>
class CBPlayerT;

template <class Rules>
class BiddingSystemT : public engine::Component, public engine::ScreenInstance<BiddingSystemT<Rules>> {
 public:
  using Number = typename Rules::Number;
  BiddingSystemT(engine::Engine& e, CBPlayerT<Rules>& human, engine::Node& panel, std::vector<engine::Image*> images);
  void Awake() override { this->ClaimInstance(this); }

  CBPlayerT<Rules>* player;
  engine::Node* elements;
  // The chosen bid stands out in a warm colour against the others' blue.
  engine::Color selectedColor = engine::Color::Hex(0xff9a1f);
  engine::Color deSelectedColor = engine::Color::Hex(0x4f9be3);
  std::vector<engine::Image*> bidImages;
  Number bidCount = Rules::kLowestBid;

  void OnBidNumberButtonClick(int bidNo);
  void SelectBid(int bidNo);
  void OnHintButtonClick();
  void OnBidButtonClick();
  // Preselects the lowest bid and slides the panel in.
  void ShowBidPanel();
  void HideBidPanel();
  // Whether the panel is open for a bid not yet confirmed.
  bool AwaitingBid() const { return awaitingBid_; }
  // Whether the panel has come to rest on screen.
  bool PanelIn() const { return panelIn_; }

 private:
  bool awaitingBid_ = false;
  bool panelIn_ = false;
};

}  // namespace table
