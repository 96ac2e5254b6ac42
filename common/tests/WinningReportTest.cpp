// The stored form of a winnings report: what reads back, and what is refused.

#include "common/WinningReport.h"

#include <gtest/gtest.h>

namespace Common {
namespace {

TEST(WinningReportTest, SentAndConfirmedReportsReadBackAsWritten) {
  // An empty last field marks a report as sent; any value marks it as confirmed. The confirmed one
  // below carries 0, so a zero remainder must not be mistaken for none.
  WinningReport sent{"12-65f0-00ff", 650, "SilverOne", std::nullopt};
  WinningReport confirmed{"3-a-b", 1, "Legendary", 0};
  for (const auto& report : {sent, confirmed}) {
    std::string problem;
    const auto read = WinningReport::Parse(report.Serialise(), problem);
    // Stops before an empty result is read, and prints the parser's reason.
    ASSERT_TRUE(read) << problem;
    EXPECT_EQ(read->reportId, report.reportId);
    EXPECT_EQ(read->amount, report.amount);
    EXPECT_EQ(read->statisticName, report.statisticName);
    EXPECT_EQ(read->remainingAfterConfirmation, report.remainingAfterConfirmation);
  }
  // Fixes the exact text. The round trip alone would still pass if writer and parser changed
  // together, while records already stored would no longer be readable.
  EXPECT_EQ(sent.Serialise(), "sent|12-65f0-00ff|650|SilverOne");
}

TEST(WinningReportTest, MalformedRecordsAreRefused) {
  // A sent record has exactly four fields, a confirmed one a fifth that is 0 or more. Amounts are
  // plain digits above zero; 1000000001 would fit 32 bits and is still refused, so the limit is
  // lower than the type's. Ids and names may be neither empty nor contain spaces.
  const char* bad[] = {"",
                       "sent",
                       "sent|id|300",
                       "sent|id|300|BronzeOne|7",
                       "lost|id|300|BronzeOne",
                       "sent||300|BronzeOne",
                       "sent|id|0|BronzeOne",
                       "sent|id|-5|BronzeOne",
                       "sent|id|3e2|BronzeOne",
                       "sent|id| 300|BronzeOne",
                       "sent|id|99999999999|BronzeOne",
                       "sent|id|1000000001|BronzeOne",
                       "sent|id|300|",
                       "sent|id|300|Bronze One",
                       "sent|i d|300|BronzeOne",
                       "confirmed|id|300|BronzeOne",
                       "confirmed|id|300|BronzeOne|-1",
                       "confirmed|id|300|BronzeOne|x"};
  for (const char* text : bad) {
    // Fresh for each text, so a reason left by an earlier one cannot pass the check below.
    std::string problem;
    EXPECT_FALSE(WinningReport::Parse(text, problem)) << text;
    EXPECT_FALSE(problem.empty()) << text;
  }
}

}  // namespace
}  // namespace Common
