#pragma once
// The user-interface tree of the app: a canvas (1920x1080 by default, origin at
// its centre, y up) with two layers, the current scene's and a persistent
// overlay for services (advertisements) drawn on top. It routes taps and typed
// text, and counts visible changes so that a renderer draws only when needed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"

namespace engine {

class Button;
class TextInput;

class UiTree {
 public:
  explicit UiTree(Vec2 canvasSize = {1920, 1080});
  ~UiTree();
  UiTree(const UiTree&) = delete;
  UiTree& operator=(const UiTree&) = delete;

  Node& Canvas() { return canvas_; }
  // Parent of the current scene's nodes; emptied when a scene unloads.
  Node& SceneLayer() { return *sceneLayer_; }
  // Parent of nodes that outlive scenes, drawn above the scene.
  Node& OverlayLayer() { return *overlayLayer_; }
  Vec2 CanvasSize() const { return canvas_.Size(); }
  // The node at a path from the canvas, e.g. "Scene/Table/Hand0", or nullptr.
  Node* Find(std::string_view path) const { return canvas_.Find(path); }

  // A node whose opaque picture, while it is shown, covers the whole canvas
  // (the transition circle over a scene): nothing drawn before it can be seen,
  // so renderers skip it. Null when nothing covers the canvas.
  Node* Cover() const { return cover_; }
  void SetCover(Node* node) {
    cover_ = node;
    MarkChanged();
  }

  // Counts visible changes; a renderer redraws when it moves.
  std::uint64_t Revision() const { return revision_; }
  void MarkChanged() { ++revision_; }

  // Moments at which a tap became expected: a component whose button is now
  // ready (the hand's playable cards, a panel that came in, an advertisement's
  // close) raises a cue, so that an autoplayer waits for the count to move
  // instead of looking for something to tap after every event.
  std::uint64_t TapCues() const { return tapCues_; }
  void CueTap() { ++tapCues_; }

  // How often nodes of the tree changed parent, or place among their siblings
  // (for benchmarks: each one costs a search of the siblings).
  std::uint64_t Reparents() const { return reparents_; }
  std::uint64_t SiblingMoves() const { return siblingMoves_; }
  // Called by nodes.
  void CountReparent() { ++reparents_; }
  void CountSiblingMove() { ++siblingMoves_; }

  // The node a tap at the canvas point would reach: the topmost active
  // interactable button or text field under it, unless something that blocks
  // taps lies above it. Non-interactable buttons, and subtrees faded to
  // nothing, let taps through.
  Node* TapTarget(Vec2 point);
  // Routes a tap; returns whether it reached a button or text field. Points
  // off the canvas reach nothing: a person can only tap the screen.
  bool Tap(Vec2 point);
  // A point of the canvas where a tap would reach the node, or nothing when the
  // node cannot be tapped now.
  std::optional<Vec2> TapPointOf(const Node& node);
  // Taps the centre of a node as a person would (the tap may land elsewhere if
  // something covers it).
  bool TapCentreOf(const Node& node) { return Tap(CentreOf(node)); }
  // Where the centre of a node's rectangle lies on the canvas.
  static Vec2 CentreOf(const Node& node);

  // Text input: typed text goes to the focused field.
  TextInput* Focused() const { return focused_; }
  void Focus(TextInput* field);
  void TypeText(std::string_view text);
  void Backspace();
  // Enter: submits the focused field (which ends the edit of a field that takes no submit).
  void Submit();

  // The back key. A node takes presses of it while it is seen, through its
  // action, which answers whether it took the press (a panel already closing
  // lets it pass to what lies below). One action per node; it goes with the node.
  void SetBackAction(Node& node, std::function<bool()> action);
  // Gives a press to the topmost seen node whose action takes it; false when none does.
  bool Back();

  // The scene's dimming overlays (behind its panels and dialogs). While one is
  // seen, the overlay layer's nodes that lie under the scene's dialogs (the ad
  // banner) are dimmed as much and take no taps.
  void AddDimmer(Node& node);
  // Puts a node of the overlay layer under the scene's dialogs.
  void PutUnderSceneDialogs(Node& node);
  const std::vector<Node*>& UnderSceneDialogs() const { return underDialogs_; }
  // The opacity of the strongest dimmer now seen; 0 when none is.
  float SceneDim() const;
  // Whether a node and all that holds it are shown: active, not scaled to
  // nothing, not faded out.
  static bool Seen(const Node& node);

  // Called by nodes.
  void Forget(Node& node);
  void OnActiveChanged(Node& node);

 private:
  enum class HitKind { None, Blocked, Target };
  struct Hit {
    HitKind kind = HitKind::None;
    Node* node = nullptr;
  };
  Hit HitTest(Node& node, const Affine& parentWorld, Vec2 point, bool interactable);

  // The last point found by TapPointOf, so that the tap which follows it need
  // not search again while nothing has changed.
  struct Probe {
    Vec2 point;
    std::uint64_t revision = 0;
    Node* target = nullptr;
  };

  // Whether a tap at the point lands on a node under the scene's dialogs while they dim it.
  bool UnderSceneDim(Vec2 point) const;

  Node canvas_;
  Node* sceneLayer_;
  Node* overlayLayer_;
  TextInput* focused_ = nullptr;
  Node* cover_ = nullptr;
  std::uint64_t revision_ = 0;
  std::uint64_t tapCues_ = 0;
  std::uint64_t reparents_ = 0;
  std::uint64_t siblingMoves_ = 0;
  Probe probe_;
  std::vector<std::pair<Node*, std::function<bool()>>> backActions_;
  std::vector<Node*> dimmers_;
  // The overlay's nodes under the scene's dialogs.
  std::vector<Node*> underDialogs_;
};

}  // namespace engine
