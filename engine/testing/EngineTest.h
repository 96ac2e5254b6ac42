#pragma once
// A test fixture with a fresh engine: a seeded random source, an in-memory
// store, virtual time in fixed frames of 1/60 s, and no component instances
// left over from an earlier test.

#include <gtest/gtest.h>

#include <functional>

#include "engine/Engine.h"
#include "engine/FrameLoop.h"
#include "engine/Instance.h"
#include "engine/UiTree.h"

namespace engine::testing {

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { ResetAllInstances(); }
  ~EngineTest() override { ResetAllInstances(); }

  // Runs the given seconds of virtual time.
  void Advance(double seconds) { loop.Advance(seconds); }
  // Runs until the condition holds; fails the test when it does not within the limit.
  void RunUntil(const std::function<bool()>& done, double limitSeconds = 60) {
    EXPECT_TRUE(loop.RunUntil(done, limitSeconds)) << "did not happen within " << limitSeconds << " s";
  }
  // Taps the centre of the node at a path from the canvas, as a person would.
  bool Tap(std::string_view path) {
    Node* node = engine.ui.Find(path);
    EXPECT_NE(node, nullptr) << "no node at " << path;
    return node && engine.ui.TapCentreOf(*node);
  }

  Engine engine{12345};
  FrameLoop loop{engine};
};

}  // namespace engine::testing
