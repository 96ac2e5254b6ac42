#pragma once
// Base of the parts attached to a node: they know their node, and every visible
// change marks the tree as changed so that a renderer knows to draw.

#include "engine/Node.h"

namespace engine {

class NodePart {
 public:
  explicit NodePart(Node& node) : node_(node) {}
  NodePart(const NodePart&) = delete;
  NodePart& operator=(const NodePart&) = delete;
  Node& GetNode() const { return node_; }

 protected:
  ~NodePart() = default;
  void Changed() const { node_.MarkChanged(); }

 private:
  Node& node_;
};

}  // namespace engine
