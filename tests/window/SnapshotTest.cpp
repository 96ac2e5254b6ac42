// Snapshots of both tables, taken by the game itself (--snapshot, headless,
// from seed 1 and a script of taps), checked by their pixels against what the
// table must show at that moment; no golden images: a reference is another
// snapshot of the same run (the bare table, the complete trick). The frames are
// kept in the build's snapshots/ folder for a person to look at.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/sdl/SdlPtr.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using engine::sdl::SdlPtr;

// A canvas rectangle: centre and size, origin at the canvas's centre, y up.
struct Area {
  Vec2 centre;
  Vec2 size;
};

// One snapshot, read back from its PNG.
class Frame {
 public:
  explicit Frame(const std::string& path) {
    SdlPtr<SDL_Surface> loaded(IMG_Load(path.c_str()));
    if (loaded) surface_.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  }
  bool Loaded() const { return surface_ && surface_->w == 1920 && surface_->h == 1080; }

  // The share of an area's pixels that pass the test.
  template <class Test>
  double Share(const Area& a, Test test) const {
    long hits = 0, all = 0;
    ForEach(a, [&](int x, int y, SDL_Color c) {
      ++all;
      hits += test(x, y, c) ? 1 : 0;
    });
    return all ? static_cast<double>(hits) / static_cast<double>(all) : 0;
  }
  // The share of an area that looks like a card's face: light and nearly grey.
  double CardFace(const Area& a) const { return Share(a, [](int, int, SDL_Color c) { return Light(c); }); }
  // The share of an area whose pixels differ clearly from another frame's.
  double Differs(const Frame& other, const Area& a) const {
    return Share(a, [&](int x, int y, SDL_Color c) {
      const SDL_Color o = other.Pixel(x, y);
      return std::abs(c.r - o.r) + std::abs(c.g - o.g) + std::abs(c.b - o.b) > 60;
    });
  }
  // The share of an area showing the placeholder of a missing picture (pure magenta).
  double Missing(const Area& a) const {
    return Share(a, [](int, int, SDL_Color c) { return c.r == 255 && c.g == 0 && c.b == 255; });
  }
  // The mean brightness of an area, 0 to 255.
  double Brightness(const Area& a) const {
    double sum = 0;
    long all = 0;
    ForEach(a, [&](int, int, SDL_Color c) {
      sum += 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
      ++all;
    });
    return all ? sum / static_cast<double>(all) : 0;
  }

 private:
  static bool Light(SDL_Color c) {
    const int high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
    return low > 200 && high - low < 40;
  }
  SDL_Color Pixel(int x, int y) const {
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    SDL_Color c{};
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  template <class Visit>
  void ForEach(const Area& a, Visit visit) const {
    const int x0 = std::max(0, static_cast<int>(960 + a.centre.x - a.size.x / 2));
    const int x1 = std::min(1920, static_cast<int>(960 + a.centre.x + a.size.x / 2));
    const int y0 = std::max(0, static_cast<int>(540 - a.centre.y - a.size.y / 2));
    const int y1 = std::min(1080, static_cast<int>(540 - a.centre.y + a.size.y / 2));
    for (int y = y0; y < y1; y += 2)  // every other row and column is plenty
      for (int x = x0; x < x1; x += 2) visit(x, y, Pixel(x, y));
  }
  SdlPtr<SDL_Surface> surface_;
};

// What the table's layout puts where (table/TableScene.cpp).
const Area kHandRow{{0, -415}, {1500, 230}};
const Area kHandEnds[] = {{{-695, -415}, {90, 200}}, {{695, -415}, {90, 200}}};
const Area kPlayed[] = {{{0, -130}, {110, 160}}, {{200, 10}, {110, 160}}, {{0, 160}, {110, 160}}, {{-200, 10}, {110, 160}}};
const Area kTrickArea{{0, 15}, {560, 520}};
const Area kBidPanel{{0, 10}, {1180, 460}};
const Area kScoreboard{{0, 77}, {1500, 740}};
const Area kTableEdges[] = {{{-860, -460}, {200, 160}}, {{860, -460}, {200, 160}}};

// When things happen at each table with seed 1 (virtual seconds), and the scripts that get there.
struct Table {
  const char* game;
  double bare, deal;
  const char* bidScript;
  double bid, midTrick, trickDone, sweep;
  const char* scoreScript;
  double scoreboard;
};
const Table kTables[] = {
    {"callbreak", 3.0, 6.0, "start.txt", 25, 31.3, 33.0, 34.2, "scoreboard-callbreak.txt", 118},
    {"callbridge", 3.0, 6.0, "bid-callbridge.txt", 124, 20.3, 22.3, 23.2, "scoreboard-callbridge.txt", 106},
};

// Names a table in test output.
void PrintTo(const Table& table, std::ostream* out) { *out << table.game; }

// Runs the game headless from seed 1 with a script and reads back its frame;
// the PNG stays in the snapshots folder.
class SnapshotRunner {
 protected:
  SnapshotRunner() { SDL_Init(0); }
  ~SnapshotRunner() {
    std::error_code error;
    for (const auto& dir : dataDirs_) fs::remove_all(dir, error);
    SDL_Quit();
  }

  // The frame at a virtual time, with the options given before the script's.
  Frame Take(const std::string& png, std::vector<std::string> args, const char* script, double at) {
    fs::create_directories(SNAPSHOT_DIR);
    const std::string path = std::string(SNAPSHOT_DIR) + "/" + png + ".png";
    std::string data = (fs::temp_directory_path() / "callbreak-snapshot-XXXXXX").string();
    EXPECT_NE(mkdtemp(data.data()), nullptr);
    dataDirs_.push_back(data);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", at);
    const std::string logPath = data + "/log.txt";
    args.insert(args.begin(), CALLBREAK_BINARY);
    for (const std::string& more : {std::string("--seed"), std::string("1"), std::string("--data-dir"), data,
                                    std::string("--script"), std::string(SCRIPT_DIR) + "/" + script,
                                    std::string("--snapshot"), path, std::string("--at"), std::string(seconds),
                                    std::string("--log-file"), logPath})
      args.push_back(more);
    EXPECT_EQ(Run(args), 0) << "callbreak failed for " << png << "; see " << logPath;
    Frame frame(path);
    EXPECT_TRUE(frame.Loaded()) << "cannot read " << path;
    return frame;
  }

 private:
  // Runs the program with exactly these arguments (no shell) and returns its exit status.
  static int Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::vector<std::string> dataDirs_;
};

class SnapshotTest : public ::testing::TestWithParam<Table>, protected SnapshotRunner {
 protected:
  // The table's frame at a virtual time of its run.
  Frame Take(const std::string& name, const char* script, double at) {
    const Table& table = GetParam();
    return SnapshotRunner::Take(std::string(table.game) + "-" + name, {"--game", table.game}, script, at);
  }
  // The bare table: the entry panel gone, nothing dealt yet.
  Frame Bare() { return Take("table", "start.txt", GetParam().bare); }
};

TEST_P(SnapshotTest, TheDealSendsFaintCardsTowardsTheHand) {
  const Frame bare = Bare();
  const Frame deal = Take("deal", "start.txt", GetParam().deal);
  EXPECT_LT(bare.CardFace(kHandRow), 0.05) << "nothing dealt on the bare table";
  EXPECT_GT(deal.Differs(bare, {{0, -200}, {1600, 500}}), 0.08) << "cards on their way";
  for (const Area& end : kHandEnds) EXPECT_LT(deal.CardFace(end), 0.2) << "the hand is not laid out yet";
}

TEST_P(SnapshotTest, TheBidPanelIsOnScreenOverTheHand) {
  const Frame bare = Bare();
  const Frame bid = Take("bid", GetParam().bidScript, GetParam().bid);
  EXPECT_GT(bid.Differs(bare, kBidPanel), 0.6) << "the bid panel covers the middle of the table";
  EXPECT_GT(bid.CardFace(kHandRow), 0.35) << "there are cards where the hand should be";
  for (const Area& end : kHandEnds) EXPECT_GT(bid.CardFace(end), 0.4) << "the hand spans the row";
}

TEST_P(SnapshotTest, InTheMiddleOfATrickTwoCardsLieOnTheTable) {
  const Frame mid = Take("mid-trick", "autoplay.txt", GetParam().midTrick);
  EXPECT_GT(mid.CardFace(kPlayed[2]), 0.5) << "the top seat's card";
  EXPECT_GT(mid.CardFace(kPlayed[3]), 0.5) << "the left seat's card";
  EXPECT_LT(mid.CardFace(kPlayed[1]), 0.1) << "the right seat has not played yet";
  EXPECT_GT(mid.CardFace(kHandRow), 0.3) << "there are cards where the hand should be";
}

TEST_P(SnapshotTest, AWonTrickIsSweptAway) {
  const Frame done = Take("trick", "autoplay.txt", GetParam().trickDone);
  const Frame sweep = Take("sweep", "autoplay.txt", GetParam().sweep);
  for (const Area& place : kPlayed) EXPECT_GT(done.CardFace(place), 0.5) << "all four cards lie at their places";
  const double before = done.CardFace(kTrickArea), during = sweep.CardFace(kTrickArea);
  EXPECT_LT(during, before * 0.8) << "cards leave the table";
  EXPECT_GT(during, before * 0.1) << "the winning card is still on its way";
}

TEST_P(SnapshotTest, TheScoreboardEndsTheDealOverADimmedTable) {
  const Frame bare = Bare();
  const Frame board = Take("scoreboard", GetParam().scoreScript, GetParam().scoreboard);
  EXPECT_GT(board.Differs(bare, kScoreboard), 0.6) << "the scoreboard's panel is on screen";
  for (const Area& edge : kTableEdges)
    EXPECT_LT(board.Brightness(edge), bare.Brightness(edge) * 0.8) << "the table around it is dimmed";
}

INSTANTIATE_TEST_SUITE_P(Tables, SnapshotTest, ::testing::ValuesIn(kTables),
                         [](const ::testing::TestParamInfo<Table>& table) { return std::string(table.param.game); });

// The main menu and each of its panels, opened by taps as a person would
// after the start screen (scripts menu*.txt): every picture is drawn (no
// placeholder anywhere) and each panel covers its part of the menu.
struct MenuView {
  const char* name;
  const char* script;
  double at;
  Area panel;
};
const Area kWholeCanvas{{0, 0}, {1920, 1080}};
const MenuView kMenuViews[] = {
    {"start-screen", "menu.txt", 1.8, {{0, 90}, {640, 460}}},
    {"daily-bonus", "menu.txt", 6.9, {{0, 0}, {900, 640}}},
    {"table-selection", "menu-tables.txt", 13.5, {{0, 0}, {1300, 860}}},
    {"profile", "menu-profile.txt", 13.5, {{0, 0}, {1400, 860}}},
    {"league", "menu-league.txt", 13.5, {{0, 0}, {1000, 780}}},
    {"leaderboard", "menu-leaderboard.txt", 13.5, {{0, 0}, {1920, 1080}}},
    {"rules", "menu-rules.txt", 13.5, {{0, -80}, {1500, 900}}},
    {"settings", "menu-settings.txt", 13.5, {{960 - 545, 0}, {520, 760}}},
};

class MenuSnapshotTest : public ::testing::Test, protected SnapshotRunner {};

TEST_F(MenuSnapshotTest, EveryPictureIsDrawnAndEachPanelCoversItsPlace) {
  const Frame menu = Take("menu", {}, "menu.txt", 11);
  EXPECT_LT(menu.Missing(kWholeCanvas), 0.0005) << "a picture of the menu is missing";
  for (const MenuView& view : kMenuViews) {
    SCOPED_TRACE(view.name);
    const Frame shown = Take(std::string("menu-") + view.name, {}, view.script, view.at);
    EXPECT_LT(shown.Missing(kWholeCanvas), 0.0005) << "a picture is missing";
    EXPECT_GT(shown.Differs(menu, view.panel), 0.4) << "it is on screen";
  }
}

}  // namespace
