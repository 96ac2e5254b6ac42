#pragma once
// A test component that records what happens to it, with the virtual time.

#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace engine::testing {

struct Mark {
  std::string what;
  double time;
  friend bool operator==(const Mark&, const Mark&) = default;
};

class Probe : public Component {
 public:
  explicit Probe(Engine& e, std::vector<Mark>* marks = nullptr) : Component(e), marks_(marks ? marks : &own_) {}
  void Note(std::string what) { marks_->push_back({std::move(what), engine_.queue.Now()}); }
  const std::vector<Mark>& Marks() const { return *marks_; }
  Engine& Eng() { return engine_; }

 private:
  std::vector<Mark> own_;
  std::vector<Mark>* marks_;
};

}  // namespace engine::testing
