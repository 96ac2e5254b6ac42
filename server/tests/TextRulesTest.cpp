// UTF-8 decoding at its edges, and the display name rules: what a public
// board must never show (spoofing by direction, invisible or stacked
// characters) and how a name is kept (NFC).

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

TEST(TextRules, DisplayNames) {
  struct Case {
    const char* what;
    std::string name;
    // nullptr: accepted.
    const char* refusal;
    // The name as kept, when accepted and not kept as sent.
    std::string kept = {};
  };
  const std::string precomposed = "Ren\xC3\xA9";  // é as one character
  const Case cases[] = {
      {"plain", "Guest4k7", nullptr},
      {"inner spaces", "Ace of Spades", nullptr},
      {"another script", "\xE0\xA6\x95\xE0\xA6\xBE\xE0\xA6\xB0\xE0\xA7\x8D\xE0\xA6\xA1", nullptr},  // কার্ড
      {"emoji with a presentation selector", "I \xE2\x9D\xA4\xEF\xB8\x8F cards", nullptr},  // ❤️
      {"keycap emoji", "1\xEF\xB8\x8F\xE2\x83\xA3 Ace", nullptr},                     // 1️⃣
      {"emoji with a skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", nullptr},
      {"two marks on one character", "q\xCC\xA3\xCC\x81" "bc", nullptr},
      {"a decomposed letter is composed", "Rene\xCC\x81", nullptr, precomposed},
      {"a precomposed letter stays", precomposed, nullptr},
      {"32 characters once composed", std::string(31, 'e') + "e\xCC\x81", nullptr, std::string(31, 'e') + "\xC3\xA9"},
      {"empty", "", "display_name is empty"},
      {"33 characters", std::string(33, 'a'), "display_name is longer than 32 characters"},
      {"not UTF-8", "Lucky\xFF", "display_name is not valid UTF-8"},
      {"a control", "Lucky\x01", "display_name holds a control character"},
      {"a C1 control", "Lucky\xC2\x85", "display_name holds a control character"},
      {"right-to-left override", "abc\xE2\x80\xAEgpj.exe", "display_name holds a direction control character"},
      {"left-to-right override", "\xE2\x80\xAD" "abc", "display_name holds a direction control character"},
      {"right-to-left isolate", "abc\xE2\x81\xA7", "display_name holds a direction control character"},
      {"right-to-left mark", "abc\xE2\x80\x8F", "display_name holds a direction control character"},
      {"Arabic letter mark", "abc\xD8\x9C", "display_name holds a direction control character"},
      {"zero-width space", "Ad\xE2\x80\x8Bmin", "display_name holds an invisible character"},
      {"zero-width joiner", "a\xE2\x80\x8D" "b", "display_name holds an invisible character"},
      {"word joiner", "a\xE2\x81\xA0" "b", "display_name holds an invisible character"},
      {"byte order mark", "\xEF\xBB\xBF" "Admin", "display_name holds an invisible character"},
      {"soft hyphen", "Ad\xC2\xADmin", "display_name holds an invisible character"},
      {"Hangul filler", "\xE3\x85\xA4", "display_name holds an invisible character"},
      {"blank braille pattern", "\xE2\xA0\x80", "display_name holds an invisible character"},
      {"a selector with nothing before it", "\xEF\xB8\x8F" "abc", "display_name holds an invisible character"},
      {"two selectors", "\xE2\x9D\xA4\xEF\xB8\x8F\xEF\xB8\x8F", "display_name holds an invisible character"},
      {"another variation selector", "a\xEF\xB8\x80", "display_name holds an invisible character"},
      {"line separator", "a\xE2\x80\xA8" "b", "display_name holds a separator other than the space"},
      {"paragraph separator", "a\xE2\x80\xA9" "b", "display_name holds a separator other than the space"},
      {"no-break space", "a\xC2\xA0" "b", "display_name holds a separator other than the space"},
      {"ideographic space", "a\xE3\x80\x80" "b", "display_name holds a separator other than the space"},
      {"noncharacter U+FFFF", "a\xEF\xBF\xBF", "display_name holds a noncharacter"},
      {"noncharacter U+FDD0", "a\xEF\xB7\x90", "display_name holds a noncharacter"},
      {"noncharacter U+10FFFE", "a\xF4\x8F\xBF\xBE", "display_name holds a noncharacter"},
      {"tag character", "a\xF3\xA0\x81\x81", "display_name holds a tag character"},
      {"three marks on one character", "a\xCC\x81\xCC\xA3\xCC\x88", "display_name stacks more than two marks on one character"},
      {"three marks, one of them precomposed", "\xC3\xA9\xCC\xA3\xCC\x88", "display_name stacks more than two marks on one character"},
      {"31 stacked marks", "Z" + [] {
         std::string marks;
         for (int i = 0; i < 31; ++i) marks += "\xCD\x8A";
         return marks;
       }(),
       "display_name stacks more than two marks on one character"},
      {"only spaces", "   ", "display_name has nothing visible"},
      {"a space with marks", " \xCC\x81", "display_name has nothing visible"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> problem = DisplayNameProblem(c.name);
    if (c.refusal) {
      EXPECT_EQ(problem, std::optional<std::string>(c.refusal));
    } else {
      EXPECT_EQ(problem, std::nullopt);
      EXPECT_EQ(NormalizedDisplayName(c.name), c.kept.empty() ? c.name : c.kept);
    }
  }
}

}  // namespace
}  // namespace server
