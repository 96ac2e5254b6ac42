// The start screen: the dots and captions on their timeline on the first menu
// start of a run, the menu uncovered about 6.2 s after it; later menu starts
// uncover the menu at once.

#include "menu/LoginAnim.h"

#include <gtest/gtest.h>

#include "common/GameProfileSystem.h"
#include "menu/tests/MenuFixture.h"

namespace Mainmenu::testing {
namespace {

class LoginAnimTest : public MenuFixture {
 protected:
  LoginAnimTest() {
    withCircle = true;
    engine.services.Add<Common::GameProfileSystem>();
    engine.services.StartAll();
    engine.scenes.Register(SceneNames::MainmenuSceneName, [this](engine::Scene& scene) {
      BuildMenu(scene);
      AddLoginAnim(scene, scene.Root());
    });
  }
  float ScaleOf(const std::string& name) { return At(std::string(kMenu) + "LoginAnim/" + name).Scale().x; }
  bool On(const std::string& name) { return At(std::string(kMenu) + "LoginAnim/" + name).ActiveSelf(); }
  float Circle() { return At(std::string(kMenu) + "BigCircle").Scale().x; }
  // Advances to a time since the scene started.
  void At(double t) { Advance(t - (engine.queue.Now() - start_)); }
  void Load() {
    LoadMenu();
    start_ = engine.queue.Now();
  }
  using MenuFixture::At;
  double start_ = 0;
};

TEST_F(LoginAnimTest, TheFirstStartPlaysTheTimelineAndUncoversTheMenuBySixPointTwoSeconds) {
  Load();
  struct Step {
    double t;
    const char* node;
    float scale;
  };
  // Each grows or shrinks in 0.35 s, one after the other, from 0.5 s on.
  const Step steps[] = {{0.5, "Dot0", 0},  {0.85, "Dot0", 1}, {1.2, "Dot1", 1},  {1.55, "Dot2", 1},
                        {1.9, "Dot2", 1},  {2.25, "Dot2", 0}, {2.6, "Dot1", 0},  {2.95, "Dot0", 0},
                        {2.95, "Loading", 1}, {3.69, "Loading", 0.0f}};
  for (const Step& s : steps) {
    At(s.t);
    if (s.t == 3.69) EXPECT_LT(ScaleOf(s.node), 0.05f) << s.node << " at " << s.t;
    else EXPECT_NEAR(ScaleOf(s.node), s.scale, 1e-4) << s.node << " at " << s.t;
  }
  At(3.71);
  EXPECT_FALSE(On("Dot0"));
  EXPECT_FALSE(On("Loading"));
  EXPECT_TRUE(On("Complete"));
  EXPECT_TRUE(Common::GameProfileSystem::instance->firstLoadDone);
  At(4.21);
  EXPECT_FLOAT_EQ(ScaleOf("Complete"), 1);
  At(5.19);
  EXPECT_FLOAT_EQ(Circle(), BigCircle::kCoverScale) << "still covered";
  At(5.21);
  EXPECT_FALSE(On("Complete"));
  At(5.71);
  EXPECT_FALSE(On("Cards"));
  EXPECT_GT(Circle(), 0);
  At(6.21);
  EXPECT_FLOAT_EQ(Circle(), 0) << "uncovered";
}

TEST_F(LoginAnimTest, LaterStartsOnlyShrinkTheCircle) {
  Load();
  At(7);
  Load();
  EXPECT_FALSE(On("Cards"));
  EXPECT_FALSE(On("Loading"));
  EXPECT_FALSE(On("Dot1"));
  EXPECT_FALSE(On("Complete"));
  At(1.01);
  EXPECT_FLOAT_EQ(Circle(), 0);
}

}  // namespace
}  // namespace Mainmenu::testing
