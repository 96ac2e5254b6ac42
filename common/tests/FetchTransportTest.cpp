// Reading a finished browser fetch into the client's answer: statuses with
// their bodies and Retry-After, a time-out told from a failed connection by
// the time taken, and an oversized answer not taken.

#include "common/FetchTransport.h"

#include <gtest/gtest.h>

#include <string>

namespace Common {
namespace {

using Outcome = HttpAnswer::Outcome;

HttpCall CallWithTimeout(double seconds) {
  HttpCall call;
  call.timeoutSeconds = seconds;
  return call;
}

TEST(FetchTransport, AnAnsweredFetchKeepsItsStatusBodyAndWait) {
  struct Case {
    int status;
    const char* headers;
    int retryAfter;
  };
  const Case cases[] = {
      {200, "content-type: application/json\r\n", 0},
      {401, "content-type: application/json\r\n", 0},
      {429, "content-type: application/json\r\nretry-after: 30\r\n", 30},
      {429, "Retry-After:\t7\r\nvary: Origin\r\n", 7},
      {429, "retry-after: Wed, 21 Oct 2026 07:28:00 GMT\r\n", 0},
      {429, "x-retry-after: 5\r\n", 0},
      {503, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headers);
    FetchReport report;
    report.status = c.status;
    report.body = R"({"error": "too many requests"})";
    report.headers = c.headers;
    report.elapsedSeconds = 20;  // a slow answer is still an answer
    const HttpAnswer answer = ReadFetchReport(report, CallWithTimeout(10));
    EXPECT_EQ(answer.outcome, Outcome::Answered);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.body, report.body);
    EXPECT_EQ(answer.retryAfterSeconds, c.retryAfter);
  }
}

TEST(FetchTransport, NoAnswerIsATimeOutOnlyOnceTheTimeIsUp) {
  struct Case {
    int status;
    double elapsed;
    Outcome outcome;
  };
  const Case cases[] = {
      {0, 0.01, Outcome::ConnectionFailed},  // refused at once (or the origin not allowed)
      {0, 9.5, Outcome::ConnectionFailed},
      {0, 9.97, Outcome::TimedOut},
      {0, 10.2, Outcome::TimedOut},
      {65535, 0.0, Outcome::ConnectionFailed},  // ended by the browser without an answer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elapsed);
    FetchReport report;
    report.status = c.status;
    report.elapsedSeconds = c.elapsed;
    const HttpAnswer answer = ReadFetchReport(report, CallWithTimeout(10));
    EXPECT_EQ(answer.outcome, c.outcome);
    EXPECT_EQ(answer.status, 0);
    EXPECT_FALSE(answer.problem.empty());
  }
}

TEST(FetchTransport, AnOversizedAnswerIsNotTaken) {
  FetchReport report;
  report.status = 200;
  report.body = std::string(kMaxFetchAnswerBytes + 1, ' ');
  const HttpAnswer answer = ReadFetchReport(report, CallWithTimeout(10));
  EXPECT_EQ(answer.outcome, Outcome::TimedOut) << "sent, perhaps applied: never a success";
  EXPECT_TRUE(answer.body.empty());
  report.body.pop_back();
  EXPECT_EQ(ReadFetchReport(report, CallWithTimeout(10)).outcome, Outcome::Answered);
}

}  // namespace
}  // namespace Common
