/*
 * Plays a timed start animation over the menu once per run, then hands over to the circle that
 * uncovers the menu. Start chooses between the two paths by the profile system's firstLoadDone
 * flag, which LoginAnimComplete sets. On the long path a coroutine drives the dots and ends in
 * LoginAnimComplete, which schedules BigCircelShrink by name. AddLoginAnim must build the nodes in
 * the scales and active states these steps start from.
 */
#include "menu/LoginAnim.h"

#include "common/GameProfileSystem.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "menu/BigCircle.h"

namespace Mainmenu {
namespace {

constexpr engine::Color kCaptionGold = engine::Color::Hex(0xffd54a);

}  // namespace

LoginAnim::LoginAnim(engine::Engine& e, const LoginAnimNodes& nodes) : Component(e), LoginAnimNodes(nodes) {
  // The name must match the string LoginAnimComplete passes to Invoke.
  RegisterTimedCall("BigCircelShrink", [this] { BigCircelShrink(); });
  // The action sits on the cards' parent, so the cards must stay a direct child of the full layer.
  if (engine::Node* layer = cardImage->Parent()) e.ui.SetBackAction(*layer, [this] { return showing_; });
}

void LoginAnim::Start() {
  const auto* profiles = Common::GameProfileSystem::instance.get();
  if (profiles && profiles->firstLoadDone) {
    // showing_ stays false on this path, so the back key is not held.
    HideAll();
    if (auto* circle = BigCircle::instance.get()) circle->BigCircleShrink();
    return;
  }
  LoginAnimStart();
}

void LoginAnim::LoginAnimStart() {
  showing_ = true;
  StartSequence(LoadingSteps());
}

// The waits add up to 0.5 + 3 × 0.35 + 0.35 + 3 × 0.35 + 0.75 = 3.7 s before LoginAnimComplete.
engine::Sequence LoginAnim::LoadingSteps() {
  auto& tweens = engine_.tweens;
  co_await engine::Wait(0.5);
  for (engine::Node* dot : dots) {
    tweens.ScaleTo(*dot, 1, kDotSeconds);
    co_await engine::Wait(kDotSeconds);
  }
  // Holds all three dots at full size before they shrink, last one first.
  co_await engine::Wait(kDotSeconds);
  for (auto dot = dots.rbegin(); dot != dots.rend(); ++dot) {
    tweens.ScaleTo(**dot, 0, kDotSeconds);
    co_await engine::Wait(kDotSeconds);
  }
  tweens.ScaleTo(*loadingText, 0, 0.75);
  co_await engine::Wait(0.75);
  LoginAnimComplete();
}

void LoginAnim::LoginAnimComplete() {
  HideLoginStartElements();
  engine_.tweens.ScaleTo(*loadingCompleteText, 1, 0.5);
  // Set only here, so a menu start before this point plays the animation again.
  if (auto* profiles = Common::GameProfileSystem::instance.get()) profiles->firstLoadDone = true;
  Invoke("BigCircelShrink", 1.5);
}

void LoginAnim::BigCircelShrink() {
  engine_.log.Info("start screen done");
  loadingCompleteText->SetActive(false);
  // The back key waits until the menu is uncovered.
  if (auto* circle = BigCircle::instance.get()) circle->BigCircleShrink([this] { showing_ = false; });
  else showing_ = false;
  ShrinkAway(*cardImage);
  ShrinkAway(*loadingCompleteText);
}

void LoginAnim::ShrinkAway(engine::Node& node) {
  // The callback keeps a reference to the node, which must outlive the tween.
  engine_.tweens.ScaleTo(node, 0, 0.5).OnComplete([&node] { node.SetActive(false); });
}

void LoginAnim::HideLoginStartElements() {
  for (engine::Node* dot : dots) dot->SetActive(false);
  loadingText->SetActive(false);
  loadingCompleteText->SetActive(true);
}

void LoginAnim::HideAll() {
  for (engine::Node* dot : dots) dot->SetActive(false);
  loadingText->SetActive(false);
  cardImage->SetActive(false);
  loadingCompleteText->SetActive(false);
}

LoginAnim& AddLoginAnim(engine::Scene& scene, engine::Node& parent) {
  namespace layout = engine::layout;
  engine::Node& layer = layout::Box(parent, "LoginAnim", {0, 0}, parent.Size());
  LoginAnimNodes n;
  n.cardImage = &layout::Box(layer, "Cards", {0, 90}, {640, 460}, "ui/login-cards");
  engine::TextLabel& loading = layout::Label(layer, "Loading", "Loading", {-30, -250}, {320, 90}, 64, kCaptionGold);
  loading.SetBold(true);
  n.loadingText = &loading.GetNode();
  for (std::size_t i = 0; i < n.dots.size(); ++i) {
    // Dots stand 34 apart, at x 150, 184 and 218.
    engine::Node& dot = layout::Box(layer, "Dot" + std::to_string(i), {150 + 34 * static_cast<float>(i), -268}, {22, 22},
                                    "ui/circle");
    dot.GetImage()->SetTint(kCaptionGold);
    dot.SetScale({0, 0});
    n.dots[i] = &dot;
  }
  engine::TextLabel& complete = layout::Label(layer, "Complete", "Let's play!", {0, -250}, {700, 100}, 72, kCaptionGold);
  complete.SetBold(true);
  complete.GetNode().SetScale({0, 0});
  complete.GetNode().SetActive(false);
  n.loadingCompleteText = &complete.GetNode();
  return scene.Add<LoginAnim>(n);
}

}  // namespace Mainmenu
