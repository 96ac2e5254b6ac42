#pragma once
// Base of the parts attached to a node: they know their node, and every visible
// change marks the tree as changed so that a renderer knows to draw.

#include "engine/BlockPool.h"
#include "engine/Node.h"

namespace engine {

class NodePart {
 public:
  explicit NodePart(Node& node) : node_(node) {}
  NodePart(const NodePart&) = delete;
  NodePart& operator=(const NodePart&) = delete;
  Node& GetNode() const { return node_; }
  // Parts are made by the hundred with each scene: their memory is reused.
  static void* operator new(std::size_t size) { return BlockPool::Take(size); }
  static void operator delete(void* part, std::size_t size) noexcept { BlockPool::Give(part, size); }

 protected:
  ~NodePart() = default;
  void Changed() const { node_.MarkChanged(); }

 private:
  Node& node_;
};

}  // namespace engine
