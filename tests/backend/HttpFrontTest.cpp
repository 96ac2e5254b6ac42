// The HTTP front of a real callbreak-server process, tried as an attacker
// would: framing and limits as a table of raw requests (the status, and
// whether the connection closes; nothing sent after a framing error runs),
// pipelining, a half-closed client, deadlines, hundreds of slow and silent
// connections beside fresh requests, the connection cap, a flood of
// headers against the server's memory, and a drain.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/tests/HttpTestClient.h"
#include "tests/backend/ServerProcess.h"

namespace e2e {
namespace {

using server::testing::HttpConnection;
using server::testing::HttpReply;

// The process may open as many files as its hard limit allows.
void RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// The resident memory of a process in KiB; 0 when it cannot be read.
long ResidentKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

class HttpFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RaiseFileLimit();
    std::string pattern = (std::filesystem::temp_directory_path() / "callbreak-front-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    const bool failed = HasFailure();
    if (server_ && server_->Running()) server_->Stop();
    if (failed && server_) std::cerr << "---- server log ----\n" << server_->LogTail() << "\n";
    std::error_code ignored;
    if (!failed) std::filesystem::remove_all(folder_, ignored);
  }

  // Starts the server with its limits at their defaults but for those given.
  void StartServer(std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.end(), {"--threads", "4", "--io-threads", "2"});
    server_ = std::make_unique<ServerProcess>(CALLBREAK_SERVER_BINARY, "sqlite:" + (folder_ / "server.db").string(),
                                              folder_ / "server.log", arguments);
    ASSERT_TRUE(server_->Start()) << server_->Problem() << "\n" << server_->LogTail();
  }

  int Port() const { return server_->Port(); }

  // A fresh request is answered.
  bool FreshRequestAnswered() {
    const std::optional<HttpReply> reply = server::testing::Exchange(Port(), "GET", "/healthz");
    return reply && reply->status == 200;
  }

  std::filesystem::path folder_;
  std::unique_ptr<ServerProcess> server_;
};

const std::string kGet = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
// A request that must never run when it follows a refused one on its connection.
const std::string kSmuggled = "GET /v2/smuggled HTTP/1.1\r\nHost: x\r\n\r\n";

TEST_F(HttpFrontTest, FramingAndLimitsOfRawRequests) {
  StartServer();
  const std::string longLine = "GET /" + std::string(17 * 1024, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n";
  const std::string manyBytes = "GET /healthz HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(17 * 1024, 'p') + "\r\n\r\n";
  std::string manyFields = "GET /healthz HTTP/1.1\r\nHost: x\r\n";
  for (int i = 0; i < 101; ++i) manyFields += "X-" + std::to_string(i) + ": 1\r\n";
  manyFields += "\r\n";
  const std::string body = R"({"device_id": "device-front-0123456789"})";
  const std::string length = std::to_string(body.size());
  struct Case {
    const char* what;
    std::string bytes;
    // 0: no answer at all.
    int status;
    bool closes;
  };
  const Case cases[] = {
      {"a plain request", kGet, 200, false},
      {"a POST with its length", "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nContent-Length: " + length + "\r\n\r\n" + body,
       200, false},
      {"a chunked POST", "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
                             [&] { char size[8]; std::snprintf(size, sizeof size, "%zx", body.size()); return std::string(size); }() +
                             "\r\n" + body + "\r\n0\r\n\r\n",
       200, false},
      {"an unknown method", "BREW /healthz HTTP/1.1\r\nHost: x\r\n\r\n", 405, false},
      {"HTTP/1.0 closes after its answer", "GET /healthz HTTP/1.0\r\n\r\n", 200, true},
      {"HTTP/1.0 asking to keep alive", "GET /healthz HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", 200, false},
      {"Connection: close", "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 200, true},
      {"Content-Length and Transfer-Encoding",
       "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400,
       true},
      {"Transfer-Encoding and Content-Length",
       "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nContent-Length: 4\r\n\r\n0\r\n\r\n", 400,
       true},
      {"two different lengths", "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 4\r\n\r\n{}", 400,
       true},
      {"two equal lengths", "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}", 400,
       true},
      {"a length in hexadecimal", "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nContent-Length: 0x10\r\n\r\n", 400, true},
      {"a signed length", "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nContent-Length: +2\r\n\r\n{}", 400, true},
      {"a list of lengths", "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nContent-Length: 2, 2\r\n\r\n{}", 400, true},
      {"an empty length", "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nContent-Length: \r\n\r\n", 400, true},
      {"chunked with a NUL", std::string("POST /v1/login/device HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\0\r\n\r\n", 72) +
                                 "0\r\n\r\n",
       400, true},
      {"a coding that is not chunked", "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n", 400, true},
      {"chunked before another coding",
       "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, gzip\r\n\r\n0\r\n\r\n", 400, true},
      {"another coding before chunked",
       "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 501, true},
      {"Transfer-Encoding twice",
       "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       400, true},
      {"a coding on HTTP/1.0", "POST /v1/login/device HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400, true},
      {"a bad chunk size", "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n",
       400, true},
      {"a chunk size past 64 bits",
       "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1ffffffffffffffff\r\n{}\r\n", 400, true},
      {"chunks past the body limit",
       "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n10001\r\n" + std::string(0x10001, 'x') +
           "\r\n0\r\n\r\n",
       413, true},
      {"no Host", "GET /healthz HTTP/1.1\r\n\r\n", 400, true},
      {"two Hosts", "GET /healthz HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n", 400, true},
      {"a folded header line is unfolded", "GET /healthz HTTP/1.1\r\nHost: x\r\nX-Folded: a\r\n b\r\n\r\n", 200, false},
      {"a folded length", "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n 2\r\n\r\n{}", 400, true},
      {"bare line feeds", "GET /healthz HTTP/1.1\nHost: x\n\n", 400, true},
      {"a space before the colon", "GET /healthz HTTP/1.1\r\nHost : x\r\n\r\n", 400, true},
      {"a broken request line", "GET\r\n\r\n", 400, true},
      {"HTTP/2.0 in a request line", "GET /healthz HTTP/2.0\r\nHost: x\r\n\r\n", 400, true},
      {"HTTP/1.2", "GET /healthz HTTP/1.2\r\nHost: x\r\n\r\n", 400, true},
      {"an unknown expectation", "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nExpect: coffee\r\nContent-Length: 2\r\n\r\n{}",
       417, true},
      {"a length of 10^18", "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000000000000\r\n\r\n", 413,
       true},
      {"a body one byte over 64 KiB", "POST /v1/login/device HTTP/1.1\r\nHost: x\r\nContent-Length: 65537\r\n\r\n", 413, true},
      {"a request line over the header bytes", longLine, 414, true},
      {"headers over their bytes", manyBytes, 431, true},
      {"more header fields than allowed", manyFields, 431, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpConnection connection(Port());
    ASSERT_TRUE(connection.Connected());
    // A second request right behind it: it runs only on a connection that stays in step.
    connection.Send(c.bytes + kSmuggled);
    const std::optional<HttpReply> reply = connection.Read();
    ASSERT_EQ(reply.has_value(), c.status != 0);
    if (!reply) continue;
    EXPECT_EQ(reply->status, c.status) << reply->body;
    if (c.closes) {
      EXPECT_EQ(reply->Header("Connection"), "close");
      EXPECT_TRUE(connection.ClosedByServer());
      EXPECT_EQ(connection.Unread(), "") << "nothing after a closing answer";
    } else {
      const std::optional<HttpReply> next = connection.Read();
      ASSERT_TRUE(next) << "the connection stays in step";
      EXPECT_EQ(next->status, 404);
    }
  }
  EXPECT_TRUE(FreshRequestAnswered());
}

TEST_F(HttpFrontTest, PipelinedRequestsAreAnsweredInOrder) {
  StartServer();
  HttpConnection connection(Port());
  ASSERT_TRUE(connection.Send(kGet + "GET /v1/time HTTP/1.1\r\nHost: x\r\n\r\n" + kSmuggled + kGet));
  for (const int status : {200, 401, 404, 200}) {
    const std::optional<HttpReply> reply = connection.Read();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, status);
  }
}

TEST_F(HttpFrontTest, AHalfClosedClientIsAnswered) {
  StartServer();
  HttpConnection connection(Port());
  ASSERT_TRUE(connection.Send(kGet + kSmuggled));
  connection.ShutdownWrite();
  const std::optional<HttpReply> first = connection.Read();
  const std::optional<HttpReply> second = connection.Read();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->status, 200);
  EXPECT_EQ(second->status, 404);
  EXPECT_TRUE(connection.ClosedByServer());
}

TEST_F(HttpFrontTest, AConnectionPastItsDeadlinesIsClosed) {
  StartServer({"--header-timeout", "1", "--idle-timeout", "1"});
  HttpConnection partial(Port());
  ASSERT_TRUE(partial.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n"));
  HttpConnection idle(Port());
  ASSERT_TRUE(idle.Send(kGet));
  ASSERT_TRUE(idle.Read());
  EXPECT_TRUE(partial.ClosedByServer()) << "headers not done within their deadline";
  EXPECT_TRUE(idle.ClosedByServer()) << "no next request within the idle deadline";
}

TEST_F(HttpFrontTest, HundredsOfSlowAndSilentConnectionsLeaveFreshRequestsAnswered) {
  StartServer();
  std::vector<HttpConnection> silent;
  std::vector<HttpConnection> slow;
  for (int i = 0; i < 300; ++i) {
    silent.emplace_back(Port());
    slow.emplace_back(Port());
    ASSERT_TRUE(silent.back().Connected() && slow.back().Connected());
    ASSERT_TRUE(slow.back().Send("GET /healthz HTTP/1.1\r\nHost: x\r\n"));
  }
  // Each slow client sends a header line now and then and never ends its headers.
  for (int round = 0; round < 3; ++round) {
    for (HttpConnection& connection : slow) ASSERT_TRUE(connection.Send("X-Slow: " + std::to_string(round) + "\r\n"));
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(FreshRequestAnswered()) << "round " << round;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
}

TEST_F(HttpFrontTest, ConnectionsOverTheCapAreRefusedCleanly) {
  StartServer({"--max-connections", "40"});
  std::vector<HttpConnection> held;
  for (int i = 0; i < 40; ++i) {
    held.emplace_back(Port());
    ASSERT_TRUE(held.back().Send(kGet));
    ASSERT_TRUE(held.back().Read());
  }
  HttpConnection over(Port());
  const std::optional<HttpReply> refused = over.Read();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  EXPECT_EQ(refused->body, R"({"error":"too many connections"})");
  EXPECT_TRUE(over.ClosedByServer());
  // The held ones are still served, and room made is taken again.
  ASSERT_TRUE(held.front().Send(kGet));
  EXPECT_TRUE(held.front().Read());
  held.pop_back();
  bool answered = false;
  for (int attempt = 0; attempt < 100 && !answered; ++attempt) {
    answered = FreshRequestAnswered();
    if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(answered);
}

TEST_F(HttpFrontTest, AFloodOfHeadersLeavesTheMemoryWhereItWas) {
  StartServer();
  ASSERT_TRUE(FreshRequestAnswered());
  const long before = ResidentKib(server_->Pid());
  ASSERT_GT(before, 0);
  // Eight clients each send up to 64 MiB of header lines; the server stops reading at its cap.
  std::atomic<long> peak = before;
  std::vector<std::thread> flooders;
  std::atomic<int> refusedWith431 = 0;
  for (int i = 0; i < 8; ++i) {
    flooders.emplace_back([&] {
      HttpConnection connection(Port());
      std::string lines = "GET /healthz HTTP/1.1\r\nHost: x\r\n";
      for (int n = 0; lines.size() < 1 << 20; ++n) lines += "X-Flood-" + std::to_string(n) + ": " + std::string(40, 'f') + "\r\n";
      for (std::size_t sent = 0; sent < (std::size_t{64} << 20) && connection.Send(lines); sent += lines.size()) {
        long now = ResidentKib(server_->Pid());
        long seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
      }
      const std::optional<HttpReply> reply = connection.Read();
      if (reply && reply->status == 431) ++refusedWith431;
    });
  }
  for (std::thread& flooder : flooders) flooder.join();
  EXPECT_TRUE(FreshRequestAnswered());
  const long after = ResidentKib(server_->Pid());
  std::cout << "server memory: " << before / 1024 << " MiB before the flood, at most " << peak.load() / 1024
            << " MiB during it, " << after / 1024 << " MiB after\n";
  EXPECT_GT(refusedWith431.load(), 0) << "the answer is 431 where the client reads it before its send fails";
  EXPECT_LT(peak.load() - before, 32 * 1024) << "KiB more during the flood";
  EXPECT_LT(after - before, 16 * 1024) << "KiB more after the flood";
}

TEST_F(HttpFrontTest, AStopSignalFinishesTheRequestInFlight) {
  StartServer();
  HttpConnection idle(Port());
  ASSERT_TRUE(idle.Send(kGet));
  ASSERT_TRUE(idle.Read());
  const std::string body = R"({"device_id": "device-front-0123456789"})";
  HttpConnection inFlight(Port());
  // The headers and half the body, then the signal, then the rest.
  ASSERT_TRUE(inFlight.Send("POST /v1/login/device HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\n\r\n" + body.substr(0, 10)));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ::kill(server_->Pid(), SIGTERM);
  EXPECT_TRUE(idle.ClosedByServer()) << "an idle connection closes at once";
  ASSERT_TRUE(inFlight.Send(body.substr(10)));
  const std::optional<HttpReply> answer = inFlight.Read();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200) << answer->body;
  EXPECT_EQ(answer->Header("Connection"), "close");
  EXPECT_EQ(server_->Stop(), 0) << "the drained server exits cleanly";
}

TEST_F(HttpFrontTest, ASecondProcessOnTheSameSqliteFileIsRefusedAtStart) {
  StartServer();
  ServerProcess second(CALLBREAK_SERVER_BINARY, "sqlite:" + (folder_ / "server.db").string(), folder_ / "second.log");
  EXPECT_FALSE(second.Start());
  EXPECT_NE(second.LogTail().find("one server process serves a SQLite store at a time"), std::string::npos)
      << second.LogTail();
  EXPECT_TRUE(FreshRequestAnswered()) << "the first goes on";
}

TEST_F(HttpFrontTest, NewAccountsAreLimitedPerClientAddressBehindATrustedProxy) {
  StartServer({"--limit-new-accounts", "3/600", "--trusted-proxy", "127.0.0.1"});
  const auto login = [&](const std::string& device, const std::string& forwardedFor) {
    std::vector<std::pair<std::string, std::string>> fields;
    if (!forwardedFor.empty()) fields.emplace_back("X-Forwarded-For", forwardedFor);
    const std::optional<HttpReply> reply = server::testing::Exchange(
        Port(), "POST", "/v1/login/device", fields, R"({"device_id": "device-)" + device + R"(-0123456789"})");
    return reply ? reply->status : 0;
  };
  struct Case {
    const char* device;
    const char* forwardedFor;
    int status;
  };
  const Case cases[] = {
      {"a1", "198.51.100.1", 200}, {"a2", "198.51.100.1", 200},        {"a3", "198.51.100.1", 200},
      {"a4", "198.51.100.1", 429}, {"a1", "198.51.100.1", 200},        // a known device logs in
      {"b1", "198.51.100.2", 200}, {"b2", "203.0.113.5, 198.51.100.2", 200},  // only the proxy's own entry counts
      {"c1", "", 200},             {"c2", "", 200},                    {"c3", "", 200},
      {"c4", "", 429},  // the proxy itself, forwarding for no one
  };
  for (const Case& c : cases) EXPECT_EQ(login(c.device, c.forwardedFor), c.status) << c.device << " " << c.forwardedFor;
}

}  // namespace
}  // namespace e2e
