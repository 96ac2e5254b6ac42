// The trace reaches its file line by line, whatever buffering the file was
// opened with: a run killed at any moment leaves only whole lines behind.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "table/TraceWriter.h"

namespace table {
namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TraceWriterTest, EveryLineIsOnDiskAsSoonAsItIsWritten) {
  const std::string path = ::testing::TempDir() + "trace-writer-test.jsonl";
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  // A large block buffer: without a flush per line nothing would reach the file yet.
  std::vector<char> buffer(1 << 16);
  std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
  TraceWriter trace(file);

  trace.GameStarted("callbridge", 1, 500, 9500, 20);
  const std::string start =
      "{\"type\":\"game_start\",\"game\":\"callbridge\",\"table\":1,\"cost\":500,\"coins\":9500,\"trophies\":20}\n";
  EXPECT_EQ(FileText(path), start);
  trace.BidMade(2, 4);
  EXPECT_EQ(FileText(path), start + "{\"type\":\"bid\",\"deal\":0,\"seat\":2,\"bid\":4}\n");
  trace.TrickWon(2);
  const std::string text = FileText(path);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(text.find("{\"type\":\"trick\",\"deal\":0,\"trick\":1,\"winner\":2}\n"), std::string::npos);

  std::fclose(file);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace table
