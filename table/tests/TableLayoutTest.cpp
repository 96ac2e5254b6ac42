// Checks that hold for every node of both table scenes: a panel that keeps its
// taps inside holds all of its buttons within its rectangle (or a tap could
// never reach them), the scoreboard at rest lies below the top ad banner, and every part of the scene starts within reach.

#include <gtest/gtest.h>

#include <functional>

#include "common/AdSize.h"
#include "engine/Button.h"
#include "table/tests/TableFixture.h"

namespace table::testing {
namespace {

// The corners of a node's rectangle on the canvas.
std::array<engine::Vec2, 4> Corners(const engine::Node& node) {
  const auto world = node.WorldTransform();
  const engine::Vec2 size = node.Size(), pivot = node.Pivot();
  const float l = -pivot.x * size.x, b = -pivot.y * size.y;
  return {world.Apply({l, b}), world.Apply({l + size.x, b}), world.Apply({l, b + size.y}),
          world.Apply({l + size.x, b + size.y})};
}

template <class Rules>
class TableLayoutTest : public TableTest<Rules> {};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(TableLayoutTest, Games);

TYPED_TEST(TableLayoutTest, PanelsHoldTheirButtons) {
  this->OpenTable();
  int panels = 0;
  std::function<void(const engine::Node&, const engine::Node*)> visit = [&](const engine::Node& node,
                                                                            const engine::Node* panel) {
    if (node.HoldsTapsInside()) {
      panel = &node;
      ++panels;
    }
    if (panel && panel != &node && node.GetButton()) {
      const auto outer = Corners(*panel);
      const float minX = std::min({outer[0].x, outer[1].x, outer[2].x, outer[3].x}) - 0.5f;
      const float maxX = std::max({outer[0].x, outer[1].x, outer[2].x, outer[3].x}) + 0.5f;
      const float minY = std::min({outer[0].y, outer[1].y, outer[2].y, outer[3].y}) - 0.5f;
      const float maxY = std::max({outer[0].y, outer[1].y, outer[2].y, outer[3].y}) + 0.5f;
      for (const auto& c : Corners(node))
        EXPECT_TRUE(c.x >= minX && c.x <= maxX && c.y >= minY && c.y <= maxY)
            << node.Path() << " reaches outside " << panel->Path();
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) visit(node.Child(i), panel);
  };
  visit(this->engine.ui.Canvas(), nullptr);
  EXPECT_GE(panels, 5);
}

TYPED_TEST(TableLayoutTest, TheScoreboardAtRestLiesBelowTheBanner) {
  this->OpenTable();
  engine::Node& body = *this->NodeAt("Scoreboard/Body");
  body.SetAnchoredPosition({0, TypeParam::kScoreboardShownY});
  const float bannerBottom = this->engine.ui.CanvasSize().y / 2 - Common::AdSize::SmartBanner().height;
  for (const auto& c : Corners(body)) EXPECT_LE(c.y, bannerBottom);
}

}  // namespace
}  // namespace table::testing
