/*
 * Tests the pictures Art gives out by name, reading their raw pixels instead of comparing them
 * with stored images. GameNames is the table of names and sizes that the shape, name list and card
 * difference tests share. A test that needs pictures opens its own Art, asks it by name, and then
 * checks single pixels with PixelAt or whole pictures with PixelHash. A picture stays drawn once
 * asked for, so the release and late font tests depend on the order of their calls. The font tests
 * open Art with changed file paths to see which fonts it can do without.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/art/Art.h"
#include "app/art/tests/Pixels.h"

namespace art {
namespace {

using testing::Pixel;
using testing::PixelAt;

// A failed open is reported with Art's own error text, but the null is still returned, because
// ASSERT cannot be used in a function that returns a value. Callers therefore need their own
// ASSERT_NE before using the result.
std::unique_ptr<Art> OpenArt(const Fonts::Files& files = Fonts::Files::Debian()) {
  std::string error;
  std::unique_ptr<Art> art = Art::Open(files, error);
  EXPECT_NE(art, nullptr) << error;
  return art;
}

// A name the game asks for and the node size it draws it into; the
// picture must keep that shape and be drawn at least `detail` times as
// large (cards at twice their size stay crisp when shown enlarged).
struct Expected {
  std::string name;
  float width;
  float height;
  // Applied to the width alone; the height follows from the shape check.
  float detail;
  float shapeSlack;  // how far the shape may differ (stretched bars and panels)
};

// Must hold the same set of names as Art::Names, so a picture added to or dropped from the art
// needs the same change here.
std::vector<Expected> GameNames() {
  std::vector<Expected> names;
  // Ranks run from 2 to 14, which gives 13 names per suit and 52 faces in all; 14 is the highest,
  // as in card/S14.
  for (const char* suit : {"S", "D", "C", "H"})
    for (int rank = 2; rank <= 14; ++rank)
      names.push_back({std::string("card/") + suit + std::to_string(rank), 140, 190, 2, 0.02f});
  names.push_back({"card/back", 140, 190, 2, 0.02f});
  for (const char* theme :
       {"Default", "Goa", "Dubai", "Singapore", "Shanghai", "Lasvegas", "Greece", "Paris", "KingOfWorld"}) {
    names.push_back({std::string("table/") + theme, 1920, 1080, 1, 0.01f});
    names.push_back({std::string("icon/") + theme, 400, 300, 1, 0.02f});
  }
  for (int i = 0; i < 16; ++i) names.push_back({"avatar/" + std::to_string(i), 150, 150, 1.5f, 0.01f});
  for (int i = 0; i < 10; ++i) names.push_back({"bot/" + std::to_string(i), 150, 150, 1.5f, 0.01f});
  // The one group that may be smaller than its node: 170 at 0.75 asks for about 127 pixels across.
  for (int i = 0; i < 16; ++i) names.push_back({"emoji/" + std::to_string(i), 170, 170, 0.75f, 0.01f});
  for (int i = 0; i < 13; ++i) names.push_back({"league/" + std::to_string(i), 300, 300, 1.3f, 0.01f});
  const std::vector<Expected> ui = {
      {"ui/panel", 900, 520, 1, 0.1f},
      {"ui/button-green", 320, 100, 1.5f, 0.25f},
      {"ui/button-blue", 320, 100, 1.5f, 0.25f},
      {"ui/button", 320, 100, 1.5f, 0.25f},
      {"ui/bid-button", 130, 110, 1.5f, 0.05f},
      {"ui/close", 90, 90, 1.5f, 0.01f},
      {"ui/dim", 1, 1, 1, 0.01f},
      {"ui/circle", 100, 100, 2, 0.01f},
      {"ui/toast", 900, 100, 1, 0.05f},
      {"ui/status", 900, 90, 1, 0.05f},
      {"ui/plate", 170, 64, 1.5f, 0.15f},
      {"ui/row", 1300, 120, 1, 0.05f},
      {"ui/crown", 60, 50, 1.5f, 0.05f},
      {"ui/blocker", 1, 1, 1, 0.01f},
      {"ui/back", 110, 110, 1.5f, 0.01f},
      {"ui/scoreboard", 110, 110, 1.5f, 0.01f},
      {"ui/emoji-button", 110, 110, 1.5f, 0.01f},
      {"ui/sound-on", 170, 170, 1.5f, 0.01f},
      {"ui/sound-off", 170, 170, 1.5f, 0.01f},
      {"ui/avatar-frame", 170, 170, 1.5f, 0.01f},
      {"ui/coin", 60, 60, 1.5f, 0.01f},
      {"ui/trophy", 60, 60, 1.5f, 0.01f},
      {"ui/lock", 150, 150, 1.5f, 0.01f},
      {"ui/plus", 120, 120, 1.5f, 0.01f},
      {"ui/minus", 120, 120, 1.5f, 0.01f},
      {"ui/settings", 120, 120, 1.5f, 0.01f},
      {"ui/rules", 120, 120, 1.5f, 0.01f},
      {"ui/rate", 120, 120, 1.5f, 0.01f},
      {"ui/leaderboard", 120, 120, 1.5f, 0.01f},
      {"ui/edit", 80, 80, 1.5f, 0.01f},
      {"ui/ok", 80, 80, 1.5f, 0.01f},
      {"ui/info", 90, 90, 1.5f, 0.01f},
      {"ui/field", 300, 80, 1.5f, 0.05f},
      {"ui/topbar", 1920, 150, 1, 0.02f},
      {"ui/menu-bg", 1920, 1080, 1, 0.01f},
      {"ui/rays", 900, 900, 1, 0.01f},
      {"ui/game-callbreak", 480, 360, 1.5f, 0.01f},
      {"ui/game-callbridge", 480, 360, 1.5f, 0.01f},
      {"ui/chest", 320, 260, 1.5f, 0.02f},
      {"ui/login-cards", 640, 460, 1.2f, 0.02f},
      {"ui/podium", 960, 300, 1, 0.02f},
      {"ad/banner", 1920, 110, 1, 0.02f},
      {"ad/interstitial", 1920, 1080, 1, 0.01f},
  };
  names.insert(names.end(), ui.begin(), ui.end());
  return names;
}

TEST(ArtTest, EveryNameTheGameUsesGivesAPictureOfItsShape) {
  std::unique_ptr<Art> art = OpenArt();
  ASSERT_NE(art, nullptr);
  for (const Expected& expected : GameNames()) {
    SCOPED_TRACE(expected.name);
    const SDL_Surface* picture = art->Picture(expected.name);
    ASSERT_NE(picture, nullptr);
    // PixelAt and PixelHash read four bytes per pixel in the order r, g, b, a, so any other format
    // would make the other tests read wrong colours.
    EXPECT_EQ(picture->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    const float ratio = static_cast<float>(picture->w) / static_cast<float>(picture->h);
    // Dividing the two ratios makes the slack relative. A button of 320 by 100 has the ratio 3.2,
    // and a slack of 0.25 accepts pictures from 2.4 to 4.0.
    EXPECT_NEAR(ratio / (expected.width / expected.height), 1.0f, expected.shapeSlack);
    // The 0.99 forgives a pixel or so of rounding: a card needs 140 * 2 * 0.99 = 277.2, so 278
    // pixels pass where 280 is the full size.
    EXPECT_GE(static_cast<float>(picture->w), expected.width * expected.detail * 0.99f);
    // A ceiling on memory: 4,840,000 pixels take about 19 MB at four bytes each. A backdrop of
    // 1920 by 1080 has 2,073,600 and fits.
    EXPECT_LE(picture->w * picture->h, 2200 * 2200);
  }
}

TEST(ArtTest, TheListOfNamesIsWhatTheGameUses) {
  // Comparing sets ignores order and also repeats, so this finds missing and surplus names but not
  // a name listed twice.
  std::set<std::string> listed;
  for (const std::string& name : Art::Names()) listed.insert(name);
  std::set<std::string> used;
  for (const Expected& expected : GameNames()) used.insert(expected.name);
  EXPECT_EQ(listed, used);
}

TEST(ArtTest, StretchBordersFitInsideTheirPictures) {
  std::unique_ptr<Art> art = OpenArt();
  ASSERT_NE(art, nullptr);
  int stretchable = 0;
  for (const std::string& name : Art::Names()) {
    const UiArt::Insets insets = Art::StretchInsets(name);
    // Zero on both axes marks a picture that is not stretched, so there are no borders to check.
    if (insets.x == 0 && insets.y == 0) continue;
    ++stretchable;
    const SDL_Surface& picture = *art->Picture(name);
    // Strictly less, so that at least one pixel is left between the two borders to stretch. With
    // borders of 40 the picture must be at least 81 wide.
    EXPECT_LT(2 * insets.x, picture.w) << name;
    EXPECT_LT(2 * insets.y, picture.h) << name;
    // What stretches must be plain along the stretch: the middle column
    // of a horizontally stretched picture repeats across its middle.
    if (insets.x > 0) {
      for (int y = 0; y < picture.h; y += 3) {
        // The first column inside the left border and the last one inside the right. In a picture
        // 100 wide with borders of 20 these are columns 20 and 79. Opacity alone is compared, on
        // one row in three.
        const Pixel left = PixelAt(picture, insets.x, y), right = PixelAt(picture, picture.w - 1 - insets.x, y);
        EXPECT_NEAR(left.a, right.a, 3) << name << " row " << y;
      }
    }
  }
  // Without this the test would pass if StretchInsets returned zeros for all names, as the loop
  // would skip each of them.
  EXPECT_GT(stretchable, 0);
  const UiArt::Insets card = Art::StretchInsets("card/S14");
  EXPECT_EQ(card.x + card.y, 0);
}

TEST(ArtTest, UnknownNamesGiveNothing) {
  std::unique_ptr<Art> art = OpenArt();
  ASSERT_NE(art, nullptr);
  // Near misses of real names: numbers just outside the range, leading zeros, wrong case, trailing
  // characters, bare prefixes and a prefix too many. They hold the parsing to exact names, so that
  // one picture cannot be reached, and drawn again, under two spellings.
  for (const char* name :
       {"",          "card",      "card/",     "card/S",     "card/S1",    "card/S15",   "card/X5",
        "card/S02",  "card/S14x", "card/s14",  "CARD/S14",   "card/back2", "table/",     "table/Nowhere",
        "table/goa", "icon/Mars", "avatar/16", "avatar/-1",  "avatar/01",  "avatar/",    "bot/10",
        "emoji/16",  "emoji/1.5", "ui/",       "ui/nothing", "ad/popup",   "nothing/0",  "/S14",
        "league/13", "league/-1", "league/01", "league/",    "league",     "ui/league/0",
        "app-icon/", "app-icon/15", "app-icon/1025", "app-icon/0192", "app-icon/maskable-", "app-icon/maskable",
        "app-icon/round-192"}) {
    // The quotes keep the empty name visible in a failure message.
    EXPECT_EQ(art->Picture(name), nullptr) << '"' << name << '"';
  }
}

// The app's icons: square at the size asked for; the plain one with clear
// corners, the maskable one opaque to its edges with the cards (white) only
// inside the circle that launchers' masks keep.
TEST(ArtTest, AppIconsKeepTheirCardsWhereEveryLauncherShowsThem) {
  std::unique_ptr<Art> art = OpenArt();
  ASSERT_NE(art, nullptr);
  for (const int size : {48, 192, 512}) {
    for (const bool maskable : {false, true}) {
      const std::string name = std::string("app-icon/") + (maskable ? "maskable-" : "") + std::to_string(size);
      const SDL_Surface* icon = art->Picture(name);
      ASSERT_NE(icon, nullptr) << name;
      ASSERT_EQ(icon->w, size) << name;
      ASSERT_EQ(icon->h, size) << name;
      EXPECT_EQ(PixelAt(*icon, 0, 0).a, maskable ? 255 : 0) << name;
      EXPECT_EQ(PixelAt(*icon, size / 2, size / 2).a, 255) << name;
      // kSafeZone is the circle's diameter as a share of the icon's side, so half of it times the
      // size is the radius in pixels. A share of 0.8 at size 192 would give 76.8.
      const float safe = size * AppIconArt::kSafeZone / 2;
      int white = 0, whiteOutside = 0, clear = 0;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          const Pixel p = PixelAt(*icon, x, y);
          clear += p.a < 255;
          // Counts as white from 220 up in all three channels, which leaves out the darker blended
          // pixels along the cards' edges.
          if (p.r < 220 || p.g < 220 || p.b < 220) continue;
          ++white;
          // Measures from the pixel's centre, hence the added 0.5, to the middle of the icon. At
          // size 48, column 24 lies 0.5 to the right of the middle and column 23 lies 0.5 to the
          // left.
          whiteOutside += std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) > safe;
        }
      }
      // More than a twentieth of the icon: at size 48 that is 2304 / 20 = 115, so at least 116
      // pixels. It also keeps the check for white outside the circle from passing on an icon with
      // no cards.
      EXPECT_GT(white, size * size / 20) << name << ": the cards show";
      if (maskable) {
        EXPECT_EQ(whiteOutside, 0) << name;
        EXPECT_EQ(clear, 0) << name;
      }
    }
  }
}

TEST(ArtTest, TheSameNameGivesTheSamePicture) {
  std::unique_ptr<Art> art = OpenArt();
  ASSERT_NE(art, nullptr);
  for (const char* name : {"card/H12", "table/Paris", "ui/panel", "emoji/13"}) {
    SDL_Surface* first = art->Picture(name);
    EXPECT_NE(first, nullptr);
    // Compares addresses, not pixels: the second request must return the surface already drawn,
    // not an equal copy.
    EXPECT_EQ(art->Picture(name), first) << name;
  }
}

// A hash of a picture's pixels, to tell pictures apart.
std::uint64_t PixelHash(const SDL_Surface& surface) {
  // Each byte is mixed in by xor and then a multiplication, so its position counts as well as its
  // value. The unsigned product wraps around on overflow, which is well defined.
  std::uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < surface.h; ++y) {
    // Steps by pitch but hashes just w * 4 bytes of each row, so padding at the row's end, whose
    // contents are not part of the picture, cannot change the result.
    const auto* row = static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch;
    for (int i = 0; i < surface.w * 4; ++i) hash = (hash ^ row[i]) * 1099511628211ull;
  }
  return hash;
}

TEST(ArtTest, ALargeReleasedPictureIsFreedAndDrawnAgainTheSameWhileSmallOnesStay) {
  std::unique_ptr<Art> art = OpenArt();
  ASSERT_NE(art, nullptr);
  SDL_Surface* backdrop = art->Picture("ui/menu-bg");
  ASSERT_NE(backdrop, nullptr);
  // Taken before Release, because the surface is freed there and backdrop must not be read
  // afterwards.
  const std::uint64_t drawn = PixelHash(*backdrop);
  EXPECT_FALSE(PixelArena::InArena(backdrop)) << "a full-screen picture has memory of its own";
  art->Release("ui/menu-bg");
  SDL_Surface* again = art->Picture("ui/menu-bg");
  ASSERT_NE(again, nullptr);
  // Compares pixels, as the redrawn picture may lie at any address, even the old one.
  EXPECT_EQ(PixelHash(*again), drawn);

  SDL_Surface* small = art->Picture("ui/close");
  ASSERT_TRUE(PixelArena::InArena(small));
  art->Release("ui/close");
  EXPECT_EQ(art->Picture("ui/close"), small) << "the arena gives nothing back, so it stays drawn";
}

TEST(ArtTest, TheFiftyTwoFacesAndTheBackAreAllDifferent) {
  std::unique_ptr<Art> art = OpenArt();
  ASSERT_NE(art, nullptr);
  std::set<std::uint64_t> seen;
  int count = 0;
  for (const Expected& expected : GameNames()) {
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    if (expected.name.rfind("card/", 0) != 0) continue;
    ++count;
    seen.insert(PixelHash(*art->Picture(expected.name)));
  }
  // A set drops repeats, so two cards with equal pixels leave it smaller than the count of 53.
  EXPECT_EQ(static_cast<int>(seen.size()), count);
}

// The ink of a corner index: the mean colour of the clearly non-white pixels.
struct Ink {
  // Sums while the pixels are being gathered, means once IndexInk returns.
  double r = 0, g = 0, b = 0;
  int pixels = 0;
};

Ink IndexInk(const SDL_Surface& card, bool farCorner) {
  // The index sits in a column along the left edge, top third of the card.
  const int w = card.w * 26 / 100, h = card.h * 34 / 100;
  Ink ink;
  for (int y = 6; y < h; ++y) {
    for (int x = 6; x < w; ++x) {
      // The far corner is read mirrored on both axes, which is the card turned half round, so one
      // scan serves both indexes.
      const Pixel p = farCorner ? PixelAt(card, card.w - 1 - x, card.h - 1 - y) : PixelAt(card, x, y);
      const int lightest = std::max({p.r, p.g, p.b});
      const int darkest = std::min({p.r, p.g, p.b});
      // Skips pixels that are not nearly opaque and those that are both light and close to grey.
      // (240, 240, 235) is skipped, with a darkest channel of 235 and a spread of 5; red ink of
      // (200, 30, 40) stays, and so does a pink of (255, 190, 190) with its spread of 65.
      if (p.a < 250 || (darkest > 150 && lightest - darkest < 40)) continue;  // face or border
      ink.r += p.r, ink.g += p.g, ink.b += p.b;
      ++ink.pixels;
    }
  }
  // With no ink found the means stay 0 and there is no division by zero. That would look like
  // black, so callers must check the pixel count too.
  if (ink.pixels > 0) ink.r /= ink.pixels, ink.g /= ink.pixels, ink.b /= ink.pixels;
  return ink;
}

TEST(ArtTest, CornerIndexesAreRedForHeartsAndDiamondsAndBlackForSpadesAndClubs) {
  std::unique_ptr<Art> art = OpenArt();
  ASSERT_NE(art, nullptr);
  struct Case {
    char suit;
    bool red;
  };
  for (const Case& c : {Case{'H', true}, Case{'D', true}, Case{'S', false}, Case{'C', false}}) {
    for (int rank = 2; rank <= 14; ++rank) {
      const std::string name = std::string("card/") + c.suit + std::to_string(rank);
      const SDL_Surface* card = art->Picture(name);
      ASSERT_NE(card, nullptr) << name;
      for (bool far : {false, true}) {
        SCOPED_TRACE(name + (far ? " bottom-right" : " top-left"));
        const Ink ink = IndexInk(*card, far);
        EXPECT_GT(ink.pixels, 200);  // a rank and a suit are there
        if (c.red) {
          EXPECT_GT(ink.r, 150);
          // Red has to stand clear of the other channels, not just be strong, or a light grey
          // would pass. Ink of (200, 40, 50) leads by 160 and 150.
          EXPECT_GT(ink.r - ink.g, 80);
          EXPECT_GT(ink.r - ink.b, 60);
        } else {
          EXPECT_LT(std::max({ink.r, ink.g, ink.b}), 90);
        }
      }
    }
  }
}

TEST(ArtTest, FacesStayLightSoThatAGreyTintReads) {
  std::unique_ptr<Art> art = OpenArt();
  ASSERT_NE(art, nullptr);
  for (const char* name : {"card/S2", "card/H7", "card/D11", "card/C13", "card/S14"}) {
    const SDL_Surface& card = *art->Picture(name);
    double light = 0;
    int opaque = 0;
    for (int y = 0; y < card.h; ++y)
      for (int x = 0; x < card.w; ++x) {
        const Pixel p = PixelAt(card, x, y);
        // Leaves out the clear corners and their blended edges, whose colours say nothing about
        // the face.
        if (p.a < 255) continue;
        light += (p.r + p.g + p.b) / 3.0;
        ++opaque;
      }
    EXPECT_GT(light / opaque, 200) << name;
    // Rounded corners: the very corner is transparent, the middle opaque.
    EXPECT_EQ(PixelAt(card, 0, 0).a, 0) << name;
    EXPECT_EQ(PixelAt(card, card.w / 2, card.h / 2).a, 255) << name;
  }
}

TEST(ArtTest, TintedShapesArePlainWhiteAndTheBlockerIsClear) {
  std::unique_ptr<Art> art = OpenArt();
  ASSERT_NE(art, nullptr);
  const SDL_Surface& dim = *art->Picture("ui/dim");
  for (int y = 0; y < dim.h; ++y)
    for (int x = 0; x < dim.w; ++x) {
      const Pixel p = PixelAt(dim, x, y);
      EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255 && p.a == 255);
    }
  const SDL_Surface& circle = *art->Picture("ui/circle");
  const Pixel middle = PixelAt(circle, circle.w / 2, circle.h / 2);
  EXPECT_TRUE(middle.r == 255 && middle.g == 255 && middle.b == 255 && middle.a == 255);
  EXPECT_EQ(PixelAt(circle, 0, 0).a, 0);
  const SDL_Surface& blocker = *art->Picture("ui/blocker");
  for (int y = 0; y < blocker.h; ++y)
    for (int x = 0; x < blocker.w; ++x) EXPECT_EQ(PixelAt(blocker, x, y).a, 0);
}

TEST(ArtTest, PortraitsDifferFromOneAnother) {
  std::unique_ptr<Art> art = OpenArt();
  ASSERT_NE(art, nullptr);
  // Avatars and bots go into one set, so a bot that repeats an avatar fails as well as two equal
  // avatars.
  std::set<std::uint64_t> seen;
  for (int i = 0; i < AvatarArt::kCount; ++i) seen.insert(PixelHash(*art->Picture("avatar/" + std::to_string(i))));
  for (int i = 0; i < BotArt::kCount; ++i) seen.insert(PixelHash(*art->Picture("bot/" + std::to_string(i))));
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(AvatarArt::kCount + BotArt::kCount));
}

TEST(ArtTest, LeagueBadgesTellApartAtTheirSmallestSize) {
  // Shrunk to the 100 px they are shown at in lists, every two badges
  // still differ clearly over a patch the size of a star or more.
  std::unique_ptr<Art> art = OpenArt();
  ASSERT_NE(art, nullptr);
  std::vector<Canvas> small;
  for (int i = 0; i < LeagueArt::kCount; ++i) {
    small.emplace_back(100, 100);
    // Drawing into a box of 100 by 100 does the shrinking, so the comparison sees the blended
    // pixels a player would see.
    small.back().Draw(*art->Picture("league/" + std::to_string(i)), {0, 0, 100, 100});
  }
  for (int i = 0; i < LeagueArt::kCount; ++i) {
    // Starting at i + 1 compares each pair once and no badge with itself; 13 badges make 78 pairs.
    for (int j = i + 1; j < LeagueArt::kCount; ++j) {
      int differing = 0;
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
          const Pixel a = PixelAt(small[i].Surface(), x, y), b = PixelAt(small[j].Surface(), x, y);
          // The channel that differs most decides, opacity included, so a change of outline counts
          // as much as a change of colour.
          const int most =
              std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
          if (most > 60) ++differing;
        }
      // More than 80 of the 10,000 pixels, a little under one percent.
      EXPECT_GT(differing, 80) << "league/" << i << " and league/" << j;
    }
  }
}

// A scratch file that is removed again.
class ScratchFile {
 public:
  // The process id keeps test programs running at the same time apart. Within one process the name
  // is fixed, so two of these alive together would share a file.
  explicit ScratchFile(const std::string& contents)
      : path_(std::filesystem::temp_directory_path() / ("art-test-" + std::to_string(::getpid()) + ".ttf")) {
    // The unnamed stream closes at the end of the statement, so the contents are on disk before
    // anyone opens the path.
    std::ofstream(path_) << contents;
  }
  ~ScratchFile() { std::filesystem::remove(path_); }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

TEST(ArtTest, AnEmojiFontThatArrivesLaterDrawsTheEmojiAskedForFromThenOn) {
  const std::filesystem::path later =
      std::filesystem::temp_directory_path() / ("art-test-emoji-" + std::to_string(::getpid()) + ".ttf");
  // Clears what an earlier run with the same process id may have left: the font has to be absent
  // at first, and copy_file fails when its target exists.
  std::filesystem::remove(later);
  Fonts::Files files = Fonts::Files::Debian();
  // Saved before the field is overwritten, as the source of the later copy.
  const std::string font = files.emoji;
  files.emoji = later.string();
  std::unique_ptr<Art> art = OpenArt(files);
  // The reference for how emoji look with the font. It needs the colour emoji font at the path
  // Files::Debian gives, as does the copy below.
  std::unique_ptr<Art> withFont = OpenArt();
  ASSERT_NE(art, nullptr);
  ASSERT_NE(withFont, nullptr);
  // Has to come before the copy, so that emoji/1 is drawn and kept while the font is absent.
  const std::uint64_t drawn = PixelHash(*art->Picture("emoji/1"));
  EXPECT_NE(drawn, PixelHash(*withFont->Picture("emoji/1"))) << "without the font, the emoji is drawn by hand";
  std::filesystem::copy_file(font, later);
  EXPECT_EQ(PixelHash(*art->Picture("emoji/1")), drawn) << "a picture once drawn stays";
  // Asked for here for the first time, after the copy, so it shows that the font is looked for
  // again when an emoji is drawn and not just at opening.
  EXPECT_EQ(PixelHash(*art->Picture("emoji/2")), PixelHash(*withFont->Picture("emoji/2")));
  std::filesystem::remove(later);
}

TEST(ArtTest, AMissingOrUnreadableFontGivesAnErrorNamingIt) {
  const ScratchFile notAFont("this is not a font");
  const std::string missing = "/nonexistent/fonts/DejaVuSans.ttf";
  using Field = std::string Fonts::Files::*;
  // Member pointers let one loop spoil each of the four text fonts in turn. The emoji font is not
  // among them, because Art opens without it.
  for (Field field :
       {&Fonts::Files::sans, &Fonts::Files::sansBold, &Fonts::Files::condensedBold, &Fonts::Files::serifBold}) {
    // Three ways to fail: no such file, a file that is not a font, and a folder. With four fields
    // that makes 12 attempts.
    for (const std::string& bad : {missing, notAFont.Path(), std::filesystem::temp_directory_path().string()}) {
      // Starts from good paths each time, so the spoiled field is the one cause of the failure and
      // the path the error must name.
      Fonts::Files files = Fonts::Files::Debian();
      files.*field = bad;
      std::string error;
      EXPECT_EQ(Art::Open(files, error), nullptr) << bad;
      EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
  }
}

TEST(ArtTest, WithoutTheEmojiFontEmojiAreDrawnFacesAllDifferent) {
  Fonts::Files files = Fonts::Files::Debian();
  files.emoji = "/nonexistent/NotoColorEmoji.ttf";
  std::unique_ptr<Art> art = OpenArt(files);
  ASSERT_NE(art, nullptr);
  std::unique_ptr<Art> withFont = OpenArt();
  ASSERT_NE(withFont, nullptr);
  std::set<std::uint64_t> seen;
  for (int i = 0; i < 16; ++i) {
    const std::string name = "emoji/" + std::to_string(i);
    const SDL_Surface* face = art->Picture(name);
    ASSERT_NE(face, nullptr) << name;
    EXPECT_EQ(face->w, face->h);
    seen.insert(PixelHash(*face));
    // Shows that the drawn faces really were used, and not a font found in some other place.
    EXPECT_NE(PixelHash(*face), PixelHash(*withFont->Picture(name))) << name;
  }
  EXPECT_EQ(seen.size(), 16u);
}

}  // namespace
}  // namespace art
