#include "engine/UiTree.h"

#include "engine/Button.h"
#include "engine/FadeGroup.h"
#include "engine/Image.h"
#include "engine/ScrollView.h"
#include "engine/TextInput.h"

namespace engine {

UiTree::UiTree(Vec2 canvasSize) : canvas_("Canvas") {
  canvas_.SetSize(canvasSize);
  canvas_.AttachTree(this);
  sceneLayer_ = &canvas_.AddChild("Scene");
  overlayLayer_ = &canvas_.AddChild("Overlay");
  sceneLayer_->SetSize(canvasSize);
  overlayLayer_->SetSize(canvasSize);
}

UiTree::~UiTree() {
  focused_ = nullptr;
  canvas_.DestroyChildren();
  canvas_.AttachTree(nullptr);
}

UiTree::Hit UiTree::HitTest(Node& node, const Affine& parentWorld, Vec2 point, bool interactable) {
  if (!node.ActiveSelf()) return {};
  const Affine world = parentWorld * node.LocalTransform();
  const bool inside = node.Contains(world, point);
  const FadeGroup* group = node.GetFadeGroup();
  const bool groupInteractable = interactable && (!group || group->Interactable());
  const ScrollView* scroll = node.GetScrollView();
  if (!(scroll && scroll->Clipping() && !inside)) {
    for (std::size_t i = node.ChildCount(); i-- > 0;) {
      const Hit hit = HitTest(node.Child(i), world, point, groupInteractable);
      if (hit.kind != HitKind::None) return hit;
    }
  }
  if (!inside) return {};
  const Button* button = node.GetButton();
  if ((button && button->Interactable() && groupInteractable) || (node.GetTextInput() && groupInteractable))
    return {HitKind::Target, &node};
  const Image* image = node.GetImage();
  if ((group && group->BlocksTaps()) || (image && image->BlocksTaps())) return {HitKind::Blocked, &node};
  return {};
}

Node* UiTree::TapTarget(Vec2 point) {
  const Hit hit = HitTest(canvas_, Affine{}, point, true);
  return hit.kind == HitKind::Target ? hit.node : nullptr;
}

bool UiTree::Tap(Vec2 point) {
  Node* target = TapTarget(point);
  Focus(target ? target->GetTextInput() : nullptr);
  if (!target) return false;
  if (const Button* button = target->GetButton()) button->Click();
  return true;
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

void UiTree::TypeText(std::string_view text) {
  if (focused_) focused_->Type(text);
}

void UiTree::Backspace() {
  if (focused_) focused_->Backspace();
}

void UiTree::Forget(Node& node) {
  if (focused_ && &focused_->GetNode() == &node) focused_ = nullptr;
}

void UiTree::OnActiveChanged(Node&) {
  if (focused_ && !focused_->GetNode().ActiveInHierarchy()) Focus(nullptr);
}

}  // namespace engine
