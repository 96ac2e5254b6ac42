// Reading a raw request target into the API's path and query the way the
// HTTP front hands them over: escapes, "+" in the query, broken escapes,
// repeated and empty parameters.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "server/RequestTarget.h"

namespace server {
namespace {

TEST(RequestTarget, DecodesThePathAndTheQueryAsTheHttpFrontDoes) {
  struct Case {
    const char* target;
    std::string path;
    std::map<std::string, std::string> query;
  };
  const Case cases[] = {
      {"/v1/time", "/v1/time", {}},
      {"/v1/leaderboards/BronzeOne?start=0&max=30", "/v1/leaderboards/BronzeOne", {{"start", "0"}, {"max", "30"}}},
      {"/v1/leaderboards/Bronze%20One+x", "/v1/leaderboards/Bronze One+x", {}},
      {"/a?name=Lucky+%E2%99%A0", "/a", {{"name", "Lucky \xE2\x99\xA0"}}},
      {"/a%2?x=%zz&y=%4", "/a%2", {{"x", "%zz"}, {"y", "%4"}}},
      {"/a?max=3&max=100", "/a", {{"max", "3"}}},
      {"/a?&&flag&", "/a", {{"flag", ""}}},
      {"/a?", "/a", {}},
  };
  for (const Case& c : cases) {
    ApiRequest request;
    request.query = {{"stale", "1"}};
    ReadRequestTarget(c.target, request);
    EXPECT_EQ(request.path, c.path) << c.target;
    EXPECT_EQ(request.query, c.query) << c.target;
  }
}

}  // namespace
}  // namespace server
