#pragma once
// Small helpers for laying out scenes in code: a named rectangle with a
// picture, a text label, a button with a caption.

#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/FadeGroup.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/TextLabel.h"
#include "engine/UiTree.h"

namespace engine::layout {

// A child rectangle at an anchored position, with a picture when one is named.
inline Node& Box(Node& parent, std::string name, Vec2 at, Vec2 size, std::string picture = {}) {
  Node& node = parent.AddChild(std::move(name));
  node.SetSize(size);
  node.SetAnchoredPosition(at);
  if (!picture.empty()) node.AddImage(std::move(picture));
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

// A full-size dimming overlay that blocks taps, starting switched off and transparent.
inline FadeGroup& Dimmer(Node& parent, std::string name, Vec2 size) {
  Node& node = Box(parent, std::move(name), {0, 0}, size, "ui/dim");
  node.GetImage()->SetTint(Color::Black(1));
  FadeGroup& group = node.AddFadeGroup(0);
  group.SetBlocksTaps(true);
  node.SetActive(false);
  if (UiTree* tree = node.Tree()) tree->AddDimmer(node);  // it dims what the overlay lays under the dialogs too
  return group;
}

}  // namespace engine::layout
