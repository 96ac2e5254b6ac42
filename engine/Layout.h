#pragma once
// Small helpers for laying out scenes in code: a named rectangle with a
// picture, a text label, a button with a caption; a layer and a backdrop that
// fill their parent whatever the screen's shape, and the edges and corners a
// control keeps to when the screen is wider or taller than the layout.

#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/FadeGroup.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/TextLabel.h"
#include "engine/UiTree.h"

namespace engine::layout {

// Points of a parent's rectangle a node may keep to.
inline constexpr Vec2 kTopLeft{0, 1};
inline constexpr Vec2 kTop{0.5f, 1};
inline constexpr Vec2 kTopRight{1, 1};
inline constexpr Vec2 kLeft{0, 0.5f};
inline constexpr Vec2 kRight{1, 0.5f};
inline constexpr Vec2 kBottomLeft{0, 0};
inline constexpr Vec2 kBottom{0.5f, 0};
inline constexpr Vec2 kBottomRight{1, 0};

// A child rectangle at an anchored position, with a picture when one is named.
inline Node& Box(Node& parent, std::string name, Vec2 at, Vec2 size, std::string picture = {}) {
  Node& node = parent.AddChild(std::move(name));
  node.SetSize(size);
  node.SetAnchoredPosition(at);
  if (!picture.empty()) node.AddImage(std::move(picture));
  return node;
}

// The node keeps where it is from that point of its parent when the parent
// takes the screen's shape (a corner button stays in its corner).
inline Node& KeepTo(Node& node, Vec2 point) {
  node.SetAnchor(point);  // the place stays: only what it is measured from changes
  return node;
}

// A child as large as its parent, and as large as it grows.
inline Node& Layer(Node& parent, std::string name) {
  Node& node = Box(parent, std::move(name), {0, 0}, parent.Size());
  node.SetFillsParent();
  return node;
}

// A picture behind everything that fills its parent, drawn for its shape (it extends, not stretches).
inline Node& Backdrop(Node& parent, std::string name, std::string picture) {
  Node& node = Layer(parent, std::move(name));
  node.AddImage(std::move(picture)).SetDrawnToSize(true);
  return node;
}

// A child rectangle showing a text.
inline TextLabel& Label(Node& parent, std::string name, std::string text, Vec2 at, Vec2 size, float fontSize = 40,
                        Color color = Color::White()) {
  Node& node = Box(parent, std::move(name), at, size);
  TextLabel& label = node.AddText(std::move(text));
  label.SetFontSize(fontSize);
  label.SetColor(color);
  return label;
}

// A child button with a picture and a caption; the action runs on every tap.
inline Node& ButtonBox(Node& parent, std::string name, Vec2 at, Vec2 size, std::string picture, std::string caption,
                       std::function<void()> action, float fontSize = 40) {
  Node& node = Box(parent, std::move(name), at, size, std::move(picture));
  if (!caption.empty()) Label(node, "Caption", std::move(caption), {0, 0}, size, fontSize);
  Button& button = node.AddButton();
  if (action) button.AddListener(std::move(action));
  return node;
}

// A dimming overlay as large as its parent that blocks taps, starting switched off and transparent.
inline FadeGroup& Dimmer(Node& parent, std::string name) {
  Node& node = Layer(parent, std::move(name));
  node.AddImage("ui/dim");
  node.GetImage()->SetTint(Color::Black(1));
  FadeGroup& group = node.AddFadeGroup(0);
  group.SetBlocksTaps(true);
  node.SetActive(false);
  if (UiTree* tree = node.Tree()) tree->AddDimmer(node);  // it dims what the overlay lays under the dialogs too
  return group;
}

}  // namespace engine::layout
