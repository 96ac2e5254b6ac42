// UTF-8 decoding at its edges, which the display name rule rests on.

#include <gtest/gtest.h>

#include "server/TextRules.h"

namespace server {
namespace {

TEST(TextRules, CountsCodePointsOfWellFormedUtf8Only) {
  EXPECT_EQ(CountUtf8CodePoints(""), 0u);
  EXPECT_EQ(CountUtf8CodePoints("abc"), 3u);
  EXPECT_EQ(CountUtf8CodePoints("\xC3\xA9\xE2\x99\xA0\xF0\x9F\x83\x8F"), 3u);  // é ♠ 🃏
  EXPECT_EQ(CountUtf8CodePoints("\xF4\x8F\xBF\xBF"), 1u);                      // U+10FFFF
  for (const char* bad : {"\x80", "\xC3", "\xC3(", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                          "\xF8\x88\x80\x80\x80", "\xFF", "a\xE2\x99"})
    EXPECT_FALSE(CountUtf8CodePoints(bad).has_value()) << bad;
}

TEST(TextRules, ControlCharactersAreC0DeleteAndC1) {
  for (const char* text : {"\x01", "a\x1F", "\x7F", "\xC2\x80", "\xC2\x9F"}) EXPECT_TRUE(HasControlCharacter(text));
  for (const char* text : {" ", "~", "\xC2\xA0", "\xE2\x80\x8B"}) EXPECT_FALSE(HasControlCharacter(text));
}

TEST(TextRules, PrintableIdsHaveNoSpacesAndKeepTheirLengths) {
  EXPECT_TRUE(IsPrintableAsciiId("!~", 1, 2));
  EXPECT_FALSE(IsPrintableAsciiId("", 1, 2));
  EXPECT_FALSE(IsPrintableAsciiId("abc", 1, 2));
  EXPECT_FALSE(IsPrintableAsciiId("a b", 1, 8));
  EXPECT_FALSE(IsPrintableAsciiId("a\x7F", 1, 8));
  EXPECT_FALSE(IsPrintableAsciiId("a\xC3\xA9", 1, 8));
}

}  // namespace
}  // namespace server
