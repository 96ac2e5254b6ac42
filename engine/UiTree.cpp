#include "engine/UiTree.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/FadeGroup.h"
#include "engine/Image.h"
#include "engine/ScrollView.h"
#include "engine/TextInput.h"

namespace engine {

UiTree::UiTree(Vec2 layoutSize) : canvas_("Canvas"), layoutSize_(layoutSize) {
  canvas_.SetSize(layoutSize);
  canvas_.AttachTree(this);
  sceneLayer_ = &canvas_.AddChild("Scene");
  overlayLayer_ = &canvas_.AddChild("Overlay");
  sceneLayer_->SetFillsParent();
  overlayLayer_->SetFillsParent();
}

void UiTree::SetCanvasSize(Vec2 size) {
  if (size == canvas_.Size()) return;
  canvas_.Resize(size);
  canvasResized.Emit();
}

UiTree::~UiTree() {
  focused_ = nullptr;
  canvas_.DestroyChildren();
  canvas_.AttachTree(nullptr);
}

namespace {

// Whether a tap may reach the node or something below it at all: most children
// of a scene's root hold nothing tappable, and are passed over without a call.
bool MayBeHit(const Node& node) { return node.ActiveSelf() && node.MayTakeTaps() && !node.IgnoresTaps(); }

// The world transform of a node that is only moved (not turned, not scaled) in
// its parent: the parent's with its origin moved (the full product's numbers,
// at most a zero's sign apart, which no comparison sees).
Affine Moved(const Affine& parent, Vec2 position) {
  Affine world = parent;
  world.tx = parent.a * position.x + parent.b * position.y + parent.tx;
  world.ty = parent.c * position.x + parent.d * position.y + parent.ty;
  return world;
}

}  // namespace

// The caller has found that MayBeHit(node) holds.
UiTree::Hit UiTree::HitTest(Node& node, const Affine& parentWorld, Vec2 point, bool interactable) {
  const Vec2 scale = node.Scale();  // each value read once: a tweened node works it out when read
  if (scale.x == 0 || scale.y == 0) return {};
  const FadeGroup* group = node.GetFadeGroup();
  bool groupInteractable = interactable;
  bool blocks = false;
  if (group) {
    if (group->Alpha() <= 0) return {};  // what cannot be seen cannot be tapped
    groupInteractable = interactable && group->Interactable();
    blocks = group->BlocksTaps();
  }
  // The rectangle is tested only where it matters: most nodes merely hold others.
  const Button* button = node.GetButton();
  const bool target = groupInteractable && ((button && button->Interactable()) || node.GetTextInput());
  if (!blocks) {
    const Image* image = node.GetImage();
    blocks = image && image->BlocksTaps();
  }
  const std::size_t children = node.ChildCount();
  if (!target && !blocks && children == 0) return {};
  const Vec2 position = node.LocalPosition();
  const float rotation = node.Rotation();
  Affine world;
  if (rotation == 0 && scale == Vec2{1, 1}) world = position == Vec2{} ? parentWorld : Moved(parentWorld, position);
  else world = parentWorld * Affine::Make(position, rotation, scale);
  const ScrollView* scroll = node.GetScrollView();
  const bool clips = (scroll && scroll->Clipping()) || node.HoldsTapsInside();
  int inside = -1;  // not yet known
  if (clips) {
    inside = node.Contains(world, point) ? 1 : 0;
    if (!inside) return {};  // neither the node nor anything it holds lies under the point
  }
  for (std::size_t i = children; i-- > 0;) {
    Node& child = node.Child(i);
    if (!MayBeHit(child)) continue;
    const Hit hit = HitTest(child, world, point, groupInteractable);
    if (hit.kind != HitKind::None) return hit;
  }
  if (!(target || blocks)) return {};
  if (inside < 0) inside = node.Contains(world, point) ? 1 : 0;
  if (!inside) return {};
  return {target ? HitKind::Target : HitKind::Blocked, &node};
}

namespace {

// The box on the canvas that a node's rectangle covers (turned or not).
void BoundsOf(const Node& node, const Affine& world, Vec2& low, Vec2& high) {
  const Vec2 size = node.Size(), pivot = node.Pivot();
  const float l = -pivot.x * size.x, b = -pivot.y * size.y;
  const Vec2 corners[] = {world.Apply({l, b}), world.Apply({l + size.x, b}), world.Apply({l, b + size.y}),
                          world.Apply({l + size.x, b + size.y})};
  low = high = corners[0];
  for (const Vec2& c : corners) {
    low = {std::min(low.x, c.x), std::min(low.y, c.y)};
    high = {std::max(high.x, c.x), std::max(high.y, c.y)};
  }
}

}  // namespace

void UiTree::FindNear(Node& node, const Affine& parentWorld, Vec2 point, bool interactable, Near& best) {
  if (&node == best.after) best.passed = true;  // what comes from here on is drawn over it
  const Vec2 scale = node.Scale();
  if (scale.x == 0 || scale.y == 0) return;
  bool groupInteractable = interactable;
  if (const FadeGroup* group = node.GetFadeGroup()) {
    if (group->Alpha() <= 0) return;
    groupInteractable = interactable && group->Interactable();
  }
  const Affine world = parentWorld * node.LocalTransform();
  const ScrollView* scroll = node.GetScrollView();
  // What a panel holds lies within it: a tap outside it is for none of its controls.
  if (((scroll && scroll->Clipping()) || node.HoldsTapsInside()) && !node.Contains(world, point)) return;
  const Button* button = node.GetButton();
  if (best.passed && groupInteractable && ((button && button->Interactable()) || node.GetTextInput())) {
    Vec2 low, high;
    BoundsOf(node, world, low, high);
    const float dx = std::max({low.x - point.x, 0.0f, point.x - high.x});
    const float dy = std::max({low.y - point.y, 0.0f, point.y - high.y});
    // Within the least tap size, centred on the control.
    const float reachX = std::max(0.0f, (minimumTapSize_ - (high.x - low.x)) / 2);
    const float reachY = std::max(0.0f, (minimumTapSize_ - (high.y - low.y)) / 2);
    const float distance = std::sqrt(dx * dx + dy * dy);
    // A later control lies over an earlier one: at the same distance it wins.
    if (dx <= reachX && dy <= reachY && (!best.node || distance <= best.distance)) {
      best.node = &node;
      best.distance = distance;
    }
  }
  for (std::size_t i = 0; i < node.ChildCount(); ++i) {
    Node& child = node.Child(i);
    if (MayBeHit(child)) FindNear(child, world, point, groupInteractable, best);
  }
}

Node* UiTree::ExactTarget(Vec2 point) {
  if (!MayBeHit(canvas_)) return nullptr;
  if (!underDialogs_.empty() && UnderSceneDim(point)) return nullptr;  // the dialog's dimmer lies over it
  const Hit hit = HitTest(canvas_, Affine{}, point, true);
  return hit.kind == HitKind::Target ? hit.node : nullptr;
}

Node* UiTree::TapTarget(Vec2 point) {
  if (probe_.target && probe_.revision == revision_ && probe_.point == point) return probe_.target;
  if (!MayBeHit(canvas_)) return nullptr;
  if (!underDialogs_.empty() && UnderSceneDim(point)) return nullptr;  // the dialog's dimmer lies over it
  const Hit hit = HitTest(canvas_, Affine{}, point, true);
  if (hit.kind == HitKind::Target) {
    probe_ = {point, revision_, hit.node};  // a tap that follows at once need not look again
    return hit.node;
  }
  if (minimumTapSize_ <= 0) return nullptr;
  // On no control: the nearest within a finger's reach, above what stops the tap.
  Near best;
  best.after = hit.kind == HitKind::Blocked ? hit.node : nullptr;
  best.passed = best.after == nullptr;
  FindNear(canvas_, Affine{}, point, true, best);
  return best.node;
}

bool UiTree::Tap(Vec2 point) {
  const Vec2 half = CanvasSize() * 0.5f;
  Node* target = std::fabs(point.x) <= half.x && std::fabs(point.y) <= half.y ? TapTarget(point) : nullptr;
  TextInput* field = target ? target->GetTextInput() : nullptr;
  if (field && field == focused_) field->Deselect();  // a tap into the field being edited drops the selection
  Focus(field);
  if (!target) return false;
  if (const Button* button = target->GetButton()) button->Click();
  return true;
}

std::optional<Vec2> UiTree::TapPointOf(const Node& node) {
  if (!node.ActiveInHierarchy()) return std::nullopt;
  const Affine world = node.WorldTransform();
  const Vec2 size = node.Size(), pivot = node.Pivot();
  const Vec2 half = CanvasSize() * 0.5f;
  // Near the left edge first (a card fanned under its right neighbour shows only
  // its left strip; any other button is as good there), then across the rectangle.
  static constexpr float kFractions[] = {0.15f, 0.5f, 0.85f, 0.3f, 0.7f};
  for (float fy : {0.5f, 0.15f, 0.85f, 0.3f, 0.7f}) {
    for (float fx : kFractions) {
      const Vec2 point = world.Apply({(fx - pivot.x) * size.x, (fy - pivot.y) * size.y});
      if (std::fabs(point.x) > half.x || std::fabs(point.y) > half.y) continue;
      if (ExactTarget(point) == &node) {
        probe_ = {point, revision_, const_cast<Node*>(&node)};
        return point;
      }
    }
  }
  return std::nullopt;
}

Vec2 UiTree::CentreOf(const Node& node) {
  const Vec2 size = node.Size(), pivot = node.Pivot();
  const Vec2 centreLocal{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y};
  return node.WorldTransform().Apply(centreLocal);
}

void UiTree::Focus(TextInput* field) {
  if (field == focused_) return;
  TextInput* previous = focused_;
  focused_ = field;
  if (previous) previous->SetFocused(false);
  if (field) field->SetFocused(true);
}

void UiTree::Submit() {
  if (focused_) focused_->Submit();
}

void UiTree::TypeText(std::string_view text) {
  if (focused_) focused_->Type(text);
}

void UiTree::Backspace() {
  if (focused_) focused_->Backspace();
}

void UiTree::Forget(Node& node) {
  if (probe_.target == &node) probe_.target = nullptr;
  if (focused_ && &focused_->GetNode() == &node) focused_ = nullptr;
  if (cover_ == &node) cover_ = nullptr;
  if (!backActions_.empty()) std::erase_if(backActions_, [&](const auto& entry) { return entry.first == &node; });
  if (!dimmers_.empty()) std::erase(dimmers_, &node);
  if (!underDialogs_.empty()) std::erase(underDialogs_, &node);
}

bool UiTree::Seen(const Node& node) {
  for (const Node* n = &node; n; n = n->Parent()) {
    if (!n->ActiveSelf() || n->Scale().x == 0 || n->Scale().y == 0) return false;
    if (const FadeGroup* group = n->GetFadeGroup(); group && group->Alpha() <= 0) return false;
  }
  return true;
}

void UiTree::SetBackAction(Node& node, std::function<bool()> action) {
  std::erase_if(backActions_, [&](const auto& entry) { return entry.first == &node; });
  if (action) backActions_.emplace_back(&node, std::move(action));
}

namespace {

// The sibling indexes from the root down to a node: a later path is drawn later (on top).
std::vector<int> DrawingPath(const Node& node) {
  std::vector<int> path;
  for (const Node* n = &node; n->Parent(); n = n->Parent()) path.push_back(n->SiblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

bool UiTree::Back() {
  std::vector<std::pair<std::vector<int>, Node*>> seen;
  for (const auto& [node, action] : backActions_)
    if (Seen(*node)) seen.emplace_back(DrawingPath(*node), node);
  // Topmost first: a child is drawn after its parent, so it comes first too.
  std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& entry : seen) {
    const auto found = std::find_if(backActions_.begin(), backActions_.end(),
                                    [&](const auto& action) { return action.first == entry.second; });
    if (found == backActions_.end()) continue;  // an earlier action removed it
    const auto action = found->second;  // a copy: the action may replace or remove itself
    if (action()) return true;
  }
  return false;
}

void UiTree::AddDimmer(Node& node) {
  if (std::find(dimmers_.begin(), dimmers_.end(), &node) == dimmers_.end()) dimmers_.push_back(&node);
}

void UiTree::PutUnderSceneDialogs(Node& node) {
  if (std::find(underDialogs_.begin(), underDialogs_.end(), &node) == underDialogs_.end()) underDialogs_.push_back(&node);
  MarkChanged();
}

float UiTree::SceneDim() const {
  float strongest = 0;
  for (const Node* dimmer : dimmers_) {
    if (!Seen(*dimmer)) continue;
    float opacity = 1;
    for (const Node* n = dimmer; n; n = n->Parent())
      if (const FadeGroup* group = n->GetFadeGroup()) opacity *= std::clamp(group->Alpha(), 0.0f, 1.0f);
    if (const Image* image = dimmer->GetImage()) opacity *= image->Tint().a;
    strongest = std::max(strongest, opacity);
  }
  return strongest;
}

bool UiTree::UnderSceneDim(Vec2 point) const {
  for (const Node* node : underDialogs_)
    if (Seen(*node) && node->Contains(node->WorldTransform(), point)) return SceneDim() > 0;
  return false;
}

void UiTree::OnActiveChanged(Node&) {
  if (focused_ && !focused_->GetNode().ActiveInHierarchy()) Focus(nullptr);
}

}  // namespace engine
