#pragma once
// A node of the user-interface tree: a named rectangle with a transform, an
// active flag, children in drawing order (later children draw on top) and
// optional parts (image, text label, button, fade group, text input, scroll
// view, particle effect). Positions are in the parent's space, whose origin is
// the parent's pivot; y points up.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BlockPool.h"
#include "engine/EventQueue.h"
#include "engine/Math.h"
#include "engine/TimedOwner.h"

namespace engine {

class UiTree;
class TweenSystem;
class Image;
class TextLabel;
class Button;
class FadeGroup;
class TextInput;
class ScrollView;
class ParticleEffect;

class Node {
 public:
  explicit Node(std::string name);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // Nodes are made by the hundred with each scene: their memory is reused.
  static void* operator new(std::size_t size) { return BlockPool::Take(size); }
  static void operator delete(void* node, std::size_t size) noexcept { BlockPool::Give(node, size); }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Hierarchy.
  Node* Parent() const { return parent_; }
  // Adds a new last child (drawn on top of its siblings).
  Node& AddChild(std::string name);
  std::size_t ChildCount() const { return children_.size(); }
  Node& Child(std::size_t index) const { return *children_[index]; }
  // Position among the parent's children; 0 is drawn first.
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  // Draws the node over all its siblings.
  void SetAsLastSibling() { SetSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) - 1 : 0); }
  // Moves the node under another parent, as its last child; with keepWorldPlace
  // its place, turn and size on screen stay as they were.
  void SetParent(Node& newParent, bool keepWorldPlace = true);
  // Destroys the node and its subtree at once (tweens on them die too).
  static void Destroy(Node& node);
  // Destroys every child, last first.
  void DestroyChildren();
  // The descendant at a path of child names separated by '/', or nullptr.
  Node* Find(std::string_view path) const;
  // Names from the tree's root down to this node, separated by '/'.
  std::string Path() const;

  // Activity: an inactive node and its subtree are neither drawn nor tapped.
  bool ActiveSelf() const { return active_; }
  void SetActive(bool active) {
    if (active != active_) ChangeActive(active);  // most calls find it as asked, and cost one compare
  }
  bool ActiveInHierarchy() const;

  // Transform.
  Vec2 LocalPosition() const { return position_; }
  void SetLocalPosition(Vec2 position);
  // Position relative to the anchor point in the parent (the parent's pivot by default).
  Vec2 AnchoredPosition() const { return LocalPosition() - AnchorOffset(); }
  void SetAnchoredPosition(Vec2 position) { SetLocalPosition(position + AnchorOffset()); }
  // Local position that corresponds to an anchored position.
  Vec2 LocalFromAnchored(Vec2 anchored) const { return anchored + AnchorOffset(); }
  Vec2 Size() const { return size_; }
  void SetSize(Vec2 size);
  // The node keeps its parent's size along the axes given (a background, a
  // layer, a dimmer): it takes it now and at each Resize of the parent.
  void SetFillsParent(bool width = true, bool height = true);
  // A new size for the screen's shape (the canvas resized): children anchored
  // away from its pivot keep their anchored places (their moves under way
  // too), and those that fill it follow.
  void Resize(Vec2 size);
  // Pivot and anchor in fractions of a rectangle: (0, 0) bottom left, (1, 1) top right.
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 pivot);
  Vec2 Anchor() const { return anchor_; }
  void SetAnchor(Vec2 anchor);
  Vec2 Scale() const { return scale_; }
  void SetScale(Vec2 scale);
  // Turn in degrees, counter-clockwise.
  float Rotation() const { return rotation_; }
  void SetRotation(float degrees);
  Affine LocalTransform() const { return Affine::Make(position_, rotation_, scale_); }
  Affine WorldTransform() const;
  // The transform from the parent's space into the space of an ancestor (nullptr: the root's).
  Affine TransformTo(const Node* ancestor) const;
  // Whether a point of the root's space lies inside the node's rectangle.
  bool Contains(const Affine& world, Vec2 point) const;

  // Declares that the node's children lie within its rectangle (a panel), so a
  // tap outside it need not look at them.
  void SetHoldsTapsInside(bool inside) {
    holdsTapsInside_ = inside;
    MarkChanged();
  }
  bool HoldsTapsInside() const { return holdsTapsInside_; }

  // Makes the node and its subtree transparent to taps (what lies there is
  // never for tapping, like the cards of a won trick).
  void SetIgnoresTaps(bool ignores) {
    ignoresTaps_ = ignores;
    MarkChanged();
  }
  bool IgnoresTaps() const { return ignoresTaps_; }

  // Whether something in this subtree can take or stop a tap (a button, a text
  // field, something that blocks taps); set on adding such a part, never cleared.
  bool MayTakeTaps() const { return mayTakeTaps_; }
  void MarkMayTakeTaps();

  // Parts; Add* replaces a part of the same kind.
  Image& AddImage(std::string picture = {});
  TextLabel& AddText(std::string text = {});
  Button& AddButton();
  FadeGroup& AddFadeGroup(float alpha = 1);
  TextInput& AddTextInput();
  ScrollView& AddScrollView();
  ParticleEffect& AddParticleEffect(std::string kind = {});
  Image* GetImage() const { return image_.get(); }
  TextLabel* GetText() const { return text_.get(); }
  Button* GetButton() const { return button_.get(); }
  FadeGroup* GetFadeGroup() const { return fadeGroup_.get(); }
  TextInput* GetTextInput() const { return textInput_.get(); }
  ScrollView* GetScrollView() const { return scrollView_.get(); }
  ParticleEffect* GetParticleEffect() const { return particles_.get(); }

  // A copy of this subtree (parts included, listeners not) as the last child of parent.
  Node& CloneUnder(Node& parent) const;

  // Tells the tree that something visible changed.
  void MarkChanged();
  UiTree* Tree() const { return tree_; }
  void AttachTree(UiTree* tree);

  // Bookkeeping of the tween system: the head of this node's tweens, and the oldest of them.
  TweenSystem* tweens = nullptr;
  std::uint32_t firstTween = kNoSlot;
  std::uint32_t lastTween = kNoSlot;

 private:
  // Its tweens write the values they drive straight in.
  friend class TweenSystem;

  Vec2 AnchorOffset() const;
  // Whether its own place, turn and scale leave its parent's space as it is.
  bool Untransformed() const;
  // Moves the node to the end of another parent's children, as it stands.
  void MoveUnder(Node& newParent);
  // Sets an activity that differs from the node's, and tells the tree.
  void ChangeActive(bool active);
  std::unique_ptr<Node> DetachFromParent();
  // Follows a resize of the parent by change (its pivot stayed where it was).
  void FollowParent(Vec2 change);
  // Renumbers the children from the given place on.
  void RenumberChildren(std::size_t from);
  // Sets its depth and its subtree's below it.
  void SetDepth(std::uint32_t depth);
  void CopyPartsTo(Node& copy) const;

  std::string name_;
  Node* parent_ = nullptr;
  UiTree* tree_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  // Its place among its parent's children, kept up to date by every change of them.
  std::uint32_t siblingIndex_ = 0;
  // How many holders are above it: a reparent finds the common holder without a walk to the root.
  std::uint32_t depth_ = 0;
  bool active_ = true;
  bool holdsTapsInside_ = false;
  bool mayTakeTaps_ = false;
  bool ignoresTaps_ = false;
  bool fillsWidth_ = false;
  bool fillsHeight_ = false;
  Vec2 position_{};
  Vec2 size_{100, 100};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchor_{0.5f, 0.5f};
  Vec2 scale_{1, 1};
  float rotation_ = 0;
  std::unique_ptr<Image> image_;
  std::unique_ptr<TextLabel> text_;
  std::unique_ptr<Button> button_;
  std::unique_ptr<FadeGroup> fadeGroup_;
  std::unique_ptr<TextInput> textInput_;
  std::unique_ptr<ScrollView> scrollView_;
  std::unique_ptr<ParticleEffect> particles_;
};

}  // namespace engine
