// One program per data folder: the lock names its holder, a second taker is
// refused with that name and changes nothing, and the lock goes with its holder.

#include "engine/DataDirLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/tests/ScratchDir.h"

namespace engine {
namespace {

using scratch::ReadBytes;
using scratch::ScratchDir;

TEST(DataDirLockTest, ASecondTakerIsRefusedWithTheHolderNamedUntilTheHolderGoes) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "in a browser the page's Web Lock keeps a second tab out";
#endif
  ScratchDir dir;
  Log log;
  std::string error;
  auto first = DataDirLock::Take(dir.Path(), "callbreak-sim", log, error);
  ASSERT_NE(first, nullptr) << error;
  const std::string holder = std::to_string(::getpid()) + " callbreak-sim\n";
  EXPECT_EQ(ReadBytes(dir.Path() / DataDirLock::kFileName), holder);
  EXPECT_TRUE(DataDirLock::IsHeld(dir.Path()));

  // Another opening of the lock file, as another process's would be.
  auto second = DataDirLock::Take(dir.Path(), "callbreak", log, error);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(error, "the data folder " + dir.Path().string() + " is in use by process " + std::to_string(::getpid()) +
                       " (callbreak-sim): one copy of the game or the simulator at a time");
  EXPECT_EQ(ReadBytes(dir.Path() / DataDirLock::kFileName), holder) << "the refused taker changed nothing";

  first.reset();
  EXPECT_FALSE(DataDirLock::IsHeld(dir.Path()));
  auto again = DataDirLock::Take(dir.Path(), "callbreak", log, error);
  ASSERT_NE(again, nullptr) << error;
  EXPECT_EQ(ReadBytes(dir.Path() / DataDirLock::kFileName), std::to_string(::getpid()) + " callbreak\n");
}

}  // namespace
}  // namespace engine
