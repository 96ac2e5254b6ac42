/*
 * Keeps a tree of named rectangles in which a parent owns its children and each child points back
 * to its parent and to the shared UiTree. Moves between parents go through DetachFromParent and
 * MoveUnder, which keep the cached depth, sibling index, tap mark and tree pointer in step. Size
 * changes travel down through Resize and FollowParent, while world transforms are worked out by
 * climbing the parents on demand. MarkChanged passes news of a change to the tree, if there is
 * one.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/FadeGroup.h"
#include "engine/Image.h"
#include "engine/ParticleEffect.h"
#include "engine/ScrollView.h"
#include "engine/TextInput.h"
#include "engine/TextLabel.h"
#include "engine/UiTree.h"
#include "engine/Tween.h"
#include "engine/UiTree.h"

namespace engine {
namespace {

// Exactly the identity (a product with it would give the same numbers).
bool IsIdentity(const Affine& t) {
  // Negative zero compares equal to zero, so the sign bits are checked as well.
  return t.a == 1 && t.b == 0 && t.tx == 0 && t.c == 0 && t.d == 1 && t.ty == 0 && !std::signbit(t.b) &&
         !std::signbit(t.tx) && !std::signbit(t.c) && !std::signbit(t.ty);
}

}  // namespace

Node::Node(std::string name) : name_(std::move(name)) {}

// Children go from last to first while this node's own members are still intact; then its tweens
// are killed and the tree forgets it, before its memory goes.
Node::~Node() {
  while (!children_.empty()) children_.pop_back();
  if (tweens && firstTween != kNoSlot) tweens->KillAllOf(*this);
  if (tree_) tree_->Forget(*this);
}

Node& Node::AddChild(std::string name) {
  children_.push_back(std::make_unique<Node>(std::move(name)));
  Node& child = *children_.back();
  child.parent_ = this;
  child.depth_ = depth_ + 1;
  child.siblingIndex_ = static_cast<std::uint32_t>(children_.size() - 1);
  if (child.mayTakeTaps_) MarkMayTakeTaps();
  child.AttachTree(tree_);
  MarkChanged();
  return child;
}

int Node::SiblingIndex() const { return parent_ ? static_cast<int>(siblingIndex_) : 0; }

void Node::RenumberChildren(std::size_t from) {
  for (std::size_t i = from; i < children_.size(); ++i) children_[i]->siblingIndex_ = static_cast<std::uint32_t>(i);
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  const int from = SiblingIndex();
  const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  if (from == to) return;
  // One pass over the nodes between the two places, not an erase and an insert.
  if (from < to) std::rotate(siblings.begin() + from, siblings.begin() + from + 1, siblings.begin() + to + 1);
  else std::rotate(siblings.begin() + to, siblings.begin() + from, siblings.begin() + from + 1);
  // Only the places between the two indexes changed: moving A in A B C D from 0 to 2 gives B C A
  // D, and D keeps its index.
  for (int i = std::min(from, to); i <= std::max(from, to); ++i)
    siblings[static_cast<std::size_t>(i)]->siblingIndex_ = static_cast<std::uint32_t>(i);
  if (tree_) tree_->CountSiblingMove();
  MarkChanged();
}

// The node must have a parent. The returned pointer owns the whole subtree, so dropping it deletes
// the node; depth and tree pointer stay as they were until MoveUnder sets them.
std::unique_ptr<Node> Node::DetachFromParent() {
  auto& siblings = parent_->children_;
  const auto it = siblings.begin() + siblingIndex_;
  auto self = std::move(*it);
  siblings.erase(it);
  // The node's own index still names the gap it left, which is where the later siblings moved down
  // by one.
  parent_->RenumberChildren(siblingIndex_);
  parent_->MarkChanged();
  parent_ = nullptr;
  return self;
}

bool Node::Untransformed() const {
  return position_ == Vec2{} && rotation_ == 0 && scale_ == Vec2{1, 1};
}

// Maps the parent's space into the ancestor's space; the transforms of this node and of the
// ancestor are both left out. For a chain root, A, B, node with root as ancestor the result is A *
// B. A null ancestor climbs to the top.
Affine Node::TransformTo(const Node* ancestor) const {
  // Holders that merely group their children (most of the chain) leave the
  // identity as it is: they are passed over until a real transform comes.
  const Node* n = parent_;
  for (; n && n != ancestor && n->Untransformed(); n = n->parent_) {}
  Affine result;
  for (; n && n != ancestor; n = n->parent_) result = n->LocalTransform() * result;
  return result;
}

void Node::SetParent(Node& newParent, bool keepWorldPlace) {
  if (!parent_ || &newParent == this) return;
  if (&newParent == parent_) {  // the place on screen stays: only the drawing order may change
    SetAsLastSibling();
    return;
  }
  // A node cannot go under its own subtree: only a holder deeper than it can be in it.
  const Node* above = &newParent;
  // With the new parent at depth 5 and this node at 3, two steps up reach its one ancestor at
  // depth 3, which is this node exactly when the move would make a cycle.
  for (std::uint32_t d = newParent.depth_; d > depth_; --d) above = above->parent_;
  if (above == this) return;
  if (!keepWorldPlace) {
    MoveUnder(newParent);
    return;
  }
  // Only the chains below the nearest common ancestor matter for the place on
  // screen; when every holder on them places its children as it is placed (as
  // a table's hands do), the node stays where it is without a sum.
  std::uint32_t da = parent_->depth_, db = newParent.depth_;
  // The deeper side climbs first, then both climb together until they meet. Parents in separate
  // trees meet at null, and the sums below then run up to each root.
  const Node* a = parent_;
  const Node* b = &newParent;
  bool alike = true;
  for (; da > db; --da, a = a->parent_) alike = alike && a->Untransformed();
  for (; db > da; --db, b = b->parent_) alike = alike && b->Untransformed();
  for (; a != b; a = a->parent_, b = b->parent_) alike = alike && a->Untransformed() && b->Untransformed();
  if (alike) {
    MoveUnder(newParent);
    return;
  }
  const Node* common = a;
  const Affine from = TransformTo(common);
  Affine to;
  if (common != &newParent) {
    to = newParent.TransformTo(common);
    // TransformTo leaves out the new parent's own transform, so it is added here. When the new
    // parent is itself the common ancestor, the identity is already right.
    if (!newParent.Untransformed() || !IsIdentity(to)) to = to * newParent.LocalTransform();
  }
  MoveUnder(newParent);
  // Equal transforms leave position, rotation and scale untouched, which avoids rounding drift.
  const bool same = from.a == to.a && from.b == to.b && from.c == to.c && from.d == to.d && from.tx == to.tx &&
                    from.ty == to.ty;
  if (!same) {
    // Solves to * new local = from * old local. With the old parent at x 100, the new one at x 30
    // and the node at x 5, the new x is 100 + 5 - 30 = 75.
    const Affine local = to.Inverse() * from * LocalTransform();
    const float sx = std::sqrt(local.a * local.a + local.c * local.c);
    position_ = {local.tx, local.ty};
    // The first column's length is the x scale and its direction the angle. Dividing the
    // determinant by that length gives the y scale with its sign, so a mirrored x comes back as a
    // half turn with y mirrored. A zero x scale gives no angle, so the old rotation and y scale
    // stay.
    rotation_ = sx > 0 ? std::atan2(local.c, local.a) * 180.0f / 3.14159265358979f : rotation_;
    scale_ = {sx, sx > 0 ? local.Determinant() / sx : scale_.y};
  }
  MarkChanged();
}

// Changes only the node's place in the tree, not its local position, so a caller that wants it to
// stay put on screen must correct that itself. The local owner keeps the subtree alive between the
// two child lists.
void Node::MoveUnder(Node& newParent) {
  if (tree_) tree_->CountReparent();
  auto self = DetachFromParent();
  newParent.children_.push_back(std::move(self));
  parent_ = &newParent;
  SetDepth(newParent.depth_ + 1);
  siblingIndex_ = static_cast<std::uint32_t>(newParent.children_.size() - 1);
  if (mayTakeTaps_) newParent.MarkMayTakeTaps();
  AttachTree(newParent.tree_);
  MarkChanged();
}

void Node::Destroy(Node& node) {
  if (node.parent_) node.DetachFromParent();  // the returned owner deletes the subtree
}

void Node::DestroyChildren() {
  while (!children_.empty()) children_.pop_back();
  MarkChanged();
}

// Each step takes the first child with the wanted name and never goes back to try a later
// namesake. An empty path gives this node, and a missing part gives null.
Node* Node::Find(std::string_view path) const {
  const Node* node = this;
  while (!path.empty() && node) {
    const auto slash = path.find('/');
    const auto part = path.substr(0, slash);
    const Node* next = nullptr;
    for (const auto& child : node->children_)
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(node);
}

// Starts with the topmost node's name, whereas Find takes a path below the node it is called on:
// Root/A here is A for Root's Find.
std::string Node::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void Node::ChangeActive(bool active) {
  active_ = active;
  if (tree_) tree_->OnActiveChanged(*this);
  MarkChanged();
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_) return false;
  return true;
}

void Node::SetLocalPosition(Vec2 position) {
  position_ = position;
  MarkChanged();
}
void Node::SetSize(Vec2 size) {
  size_ = size;
  if (image_) image_->SizeChanged();
  MarkChanged();
}
// Matches the parent's size once now; later changes of the parent arrive through FollowParent.
// Without a parent only the flags are stored.
void Node::SetFillsParent(bool width, bool height) {
  fillsWidth_ = width;
  fillsHeight_ = height;
  if (!parent_) return;
  const Vec2 wanted{width ? parent_->size_.x : size_.x, height ? parent_->size_.y : size_.y};
  if (wanted != size_) Resize(wanted);
}

// Unlike SetSize, this passes the change on to the children so that they follow.
void Node::Resize(Vec2 size) {
  const Vec2 change = size - size_;
  if (change == Vec2{}) return;
  SetSize(size);
  for (const auto& child : children_) child->FollowParent(change);
}

void Node::FollowParent(Vec2 change) {
  // Keeps the distance to the anchor point: when the parent grows 200 wider around a pivot of 0.5,
  // a child anchored at 1 moves right by 100.
  const Vec2 shift = (anchor_ - parent_->pivot_) * change;
  if (shift != Vec2{}) {
    position_ = position_ + shift;
    if (tweens && firstTween != kNoSlot) tweens->ShiftMoves(*this, shift);
    MarkChanged();
  }
  if (fillsWidth_ || fillsHeight_) Resize({size_.x + (fillsWidth_ ? change.x : 0), size_.y + (fillsHeight_ ? change.y : 0)});
}

void Node::SetPivot(Vec2 pivot) {
  pivot_ = pivot;
  MarkChanged();
}
void Node::SetAnchor(Vec2 anchor) {
  anchor_ = anchor;
  MarkChanged();
}
void Node::SetScale(Vec2 scale) {
  scale_ = scale;
  MarkChanged();
}
void Node::SetRotation(float degrees) {
  rotation_ = degrees;
  MarkChanged();
}

Vec2 Node::AnchorOffset() const {
  if (!parent_) return {};
  // Measured from the parent's pivot: in a 400 by 200 parent with its pivot at the centre, an
  // anchor of (1, 1) gives (200, 100).
  return (anchor_ - parent_->pivot_) * parent_->size_;
}

Affine Node::WorldTransform() const {
  return parent_ ? parent_->WorldTransform() * LocalTransform() : LocalTransform();
}

bool Node::Contains(const Affine& world, Vec2 point) const {
  // The rectangle is laid out around the pivot: width 100 with pivot 0.5 runs from -50 to 50.
  // Points on the edges count as inside.
  const float left = -pivot_.x * size_.x, bottom = -pivot_.y * size_.y;
  if (world.b == 0 && world.c == 0) {  // not turned: compare on screen, no inverse needed
    if (world.a == 0 || world.d == 0) return false;
    const float x0 = world.tx + left * world.a, x1 = world.tx + (left + size_.x) * world.a;
    const float y0 = world.ty + bottom * world.d, y1 = world.ty + (bottom + size_.y) * world.d;
    // A negative scale swaps the two ends, hence the min and max.
    return point.x >= std::min(x0, x1) && point.x <= std::max(x0, x1) && point.y >= std::min(y0, y1) &&
           point.y <= std::max(y0, y1);
  }
  bool ok = false;
  const Vec2 p = world.Inverse(&ok).Apply(point);
  if (!ok) return false;
  return p.x >= left && p.x <= left + size_.x && p.y >= bottom && p.y <= bottom + size_.y;
}

Image& Node::AddImage(std::string picture) {
  // Replaces any earlier image, so references to the old one become invalid; the other Add methods
  // do the same with their parts.
  image_ = std::make_unique<Image>(*this, std::move(picture));
  MarkChanged();
  return *image_;
}
TextLabel& Node::AddText(std::string text) {
  text_ = std::make_unique<TextLabel>(*this, std::move(text));
  MarkChanged();
  return *text_;
}
void Node::MarkMayTakeTaps() {
  // Stops at the first marked node because the ancestors of a marked node are marked too.
  // Detaching does not clear the marks left above, so a mark means taps are possible, not certain.
  for (Node* n = this; n && !n->mayTakeTaps_; n = n->parent_) n->mayTakeTaps_ = true;
}

Button& Node::AddButton() {
  MarkMayTakeTaps();
  button_ = std::make_unique<Button>(*this);
  return *button_;
}
FadeGroup& Node::AddFadeGroup(float alpha) {
  fadeGroup_ = std::make_unique<FadeGroup>(*this, alpha);
  MarkChanged();
  return *fadeGroup_;
}
TextInput& Node::AddTextInput() {
  MarkMayTakeTaps();
  textInput_ = std::make_unique<TextInput>(*this);
  return *textInput_;
}
ScrollView& Node::AddScrollView() {
  scrollView_ = std::make_unique<ScrollView>(*this);
  return *scrollView_;
}
ParticleEffect& Node::AddParticleEffect(std::string kind) {
  particles_ = std::make_unique<ParticleEffect>(*this, std::move(kind));
  return *particles_;
}

void Node::CopyPartsTo(Node& copy) const {
  if (image_) {
    auto& i = copy.AddImage(image_->Picture());
    i.SetTint(image_->Tint());
    i.SetBlocksTaps(image_->BlocksTaps());
    i.SetDrawnToSize(image_->DrawnToSize());
  }
  if (text_) {
    auto& t = copy.AddText(text_->Text());
    t.SetFontSize(text_->FontSize());
    t.SetColor(text_->TextColor());
    t.SetAlign(text_->Align());
    t.SetBold(text_->Bold());
  }
  // Only the interactable flag is carried over; listeners have to be added to the copy separately.
  if (button_) copy.AddButton().SetInteractable(button_->Interactable());
  if (fadeGroup_) {
    auto& f = copy.AddFadeGroup(fadeGroup_->Alpha());
    f.SetBlocksTaps(fadeGroup_->BlocksTaps());
    f.SetInteractable(fadeGroup_->Interactable());
  }
  if (textInput_) {
    auto& t = copy.AddTextInput();
    t.SetText(textInput_->Text());
    t.SetPlaceholder(textInput_->Placeholder());
    t.SetCharacterLimit(textInput_->CharacterLimit());
  }
  if (particles_) copy.AddParticleEffect(particles_->Kind());
}

// The parent must not be this node or lie in its subtree, or the copying would keep meeting its
// own copies.
Node& Node::CloneUnder(Node& parent) const {
  Node& copy = parent.AddChild(name_);
  copy.active_ = active_;
  copy.holdsTapsInside_ = holdsTapsInside_;
  copy.ignoresTaps_ = ignoresTaps_;
  copy.position_ = position_;
  copy.size_ = size_;
  copy.pivot_ = pivot_;
  copy.anchor_ = anchor_;
  copy.scale_ = scale_;
  copy.rotation_ = rotation_;
  CopyPartsTo(copy);
  for (const auto& child : children_) child->CloneUnder(copy);
  // The scroll view comes after the children because its content is found among the copied ones,
  // by the same sibling index as in the source.
  if (scrollView_) {
    auto& s = copy.AddScrollView();
    s.SetClipping(scrollView_->Clipping());
    if (const Node* content = scrollView_->Content())
      s.SetContent(copy.Child(static_cast<std::size_t>(content->SiblingIndex())));
  }
  return copy;
}

void Node::MarkChanged() {
  if (tree_) tree_->MarkChanged();
}

void Node::SetDepth(std::uint32_t depth) {
  // Depths below a node always follow from its own, so an unchanged depth means the whole subtree
  // is already right.
  if (depth_ == depth) return;
  depth_ = depth;
  for (auto& child : children_) child->SetDepth(depth + 1);
}

void Node::AttachTree(UiTree* tree) {
  // A subtree shares one tree pointer, so when this one matches there is nothing to pass down.
  if (tree_ == tree) return;
  tree_ = tree;
  for (auto& child : children_) child->AttachTree(tree);
}

}  // namespace engine
