#pragma once
// A particle effect on a node (coin burst, glitter, confetti, glow): here only
// whether it plays and since when; its look belongs to the renderer.

#include <string>

#include "engine/NodePart.h"

namespace engine {

class ParticleEffect final : public NodePart {
 public:
  ParticleEffect(Node& node, std::string kind) : NodePart(node), kind_(std::move(kind)) {}

  const std::string& Kind() const { return kind_; }
  void SetKind(std::string kind) {
    kind_ = std::move(kind);
    Changed();
  }
  bool Playing() const { return playing_; }
  // Starts (or restarts) the effect; the renderer animates it from the given time.
  void Play(double now) {
    playing_ = true;
    startedAt_ = now;
    Changed();
  }
  void Stop() {
    playing_ = false;
    Changed();
  }
  double StartedAt() const { return startedAt_; }

 private:
  std::string kind_;
  bool playing_ = false;
  double startedAt_ = 0;
};

}  // namespace engine
