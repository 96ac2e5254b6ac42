// The libcurl transport against a small HTTP server on the loopback address:
// what goes on the wire (method, path, headers, body), the answer with its
// Retry-After, one reused connection, and the failures told apart by whether
// the request may have reached the service.

#include "common/CurlTransport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Common::testing {
namespace {

// Serves scripted answers on 127.0.0.1, one per request, in order; an empty
// answer means: read the request and never answer; "close" means: read it and
// hang up.
class LoopbackServer {
 public:
  // Binds to port 0, so the kernel picks a free port and parallel test runs do not collide;
  // getsockname then reads back which one it was. The thread starts last, because Serve polls
  // listener_ straight away.
  explicit LoopbackServer(std::vector<std::string> answers) : answers_(std::move(answers)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0)
      throw std::runtime_error("cannot listen on the loopback address");
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: the flag ends the loop, join waits for the round in progress, and only then
  // is the listener closed, since Serve polls it until it returns. Each poll lasts at most 20 ms,
  // so the wait is short.
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Returns a copy made under the lock, because the server thread may append while the test reads.
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  int Connections() const { return connections_; }

 private:
  // Waits up to 20 ms for the socket to be readable.
  static bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 20) > 0;
  }
  // Runs on the server thread. Each round accepts at most one connection, then reads once from
  // each open socket that has data, so a request may be put together over several rounds.
  void Serve() {
    // open and pending run in parallel: pending[i] holds the bytes of open[i] not yet taken as a
    // request. A closed socket becomes -1 instead of being erased, which keeps the indexes
    // matched.
    std::vector<int> open;
    std::vector<std::string> pending;
    std::size_t next = 0;
    while (!stop_) {
      if (Readable(listener_)) {
        const int fd = accept(listener_, nullptr, nullptr);
        if (fd >= 0) {
          ++connections_;
          open.push_back(fd);
          pending.emplace_back();
        }
      }
      for (std::size_t i = 0; i < open.size(); ++i) {
        if (open[i] < 0 || !Readable(open[i])) continue;
        char buffer[4096];
        const ssize_t got = recv(open[i], buffer, sizeof buffer, 0);
        // Zero means the client closed its end, a negative value means an error; either way the
        // slot is retired.
        if (got <= 0) {
          close(open[i]);
          open[i] = -1;
          continue;
        }
        pending[i].append(buffer, static_cast<std::size_t>(got));
        const auto headerEnd = pending[i].find("\r\n\r\n");
        if (headerEnd == std::string::npos) continue;
        std::size_t bodyLength = 0;
        const auto lengthAt = pending[i].find("Content-Length: ");
        // A match beyond the header block belongs to the body and is ignored. Without the header
        // the body counts as empty, as for a GET. The 16 is the length of "Content-Length: ", and
        // stoul stops at the line's end.
        if (lengthAt != std::string::npos && lengthAt < headerEnd)
          bodyLength = std::stoul(pending[i].substr(lengthAt + 16));
        // Headers and body may arrive in separate pieces. With headerEnd at 96 and a body of 24
        // bytes, the request is complete at 96 + 4 + 24 = 124 bytes.
        if (pending[i].size() < headerEnd + 4 + bodyLength) continue;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          // Recorded before the answer goes out, so a test whose Send has returned with an answer
          // finds the request in Requests().
          requests_.push_back(pending[i].substr(0, headerEnd + 4 + bodyLength));
        }
        pending[i].erase(0, headerEnd + 4 + bodyLength);
        // Once the script is used up, further requests get the empty answer: they are recorded and
        // left waiting. next is shared by all connections, so answers follow the order of
        // requests, not of sockets.
        const std::string answer = next < answers_.size() ? answers_[next++] : std::string();
        if (answer == "close") {
          close(open[i]);
          open[i] = -1;
        } else if (!answer.empty()) {
          // The client may have given up and closed already; MSG_NOSIGNAL makes that an error
          // return instead of a SIGPIPE that would end the test program.
          send(open[i], answer.data(), answer.size(), MSG_NOSIGNAL);
        }
      }
    }
    for (const int fd : open)
      if (fd >= 0) close(fd);
  }

  std::vector<std::string> answers_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

// Builds a whole HTTP answer. extra goes in between header lines, so each line in it must bring
// its own "\r\n". Content-Length tells the client where the body ends while the connection stays
// open.
std::string Json(int status, const std::string& reason, const std::string& body, const std::string& extra = {}) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: application/json\r\n" + extra +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

HttpCall Post(std::string path, std::string body, std::string token, double timeout = 5) {
  HttpCall call;
  call.method = "POST";
  call.pathAndQuery = std::move(path);
  call.body = std::move(body);
  call.bearerToken = std::move(token);
  call.timeoutSeconds = timeout;
  return call;
}

TEST(CurlTransportTest, OnlyHttpAddressesOfAHostAreUsable) {
  struct Case {
    const char* url;
    bool usable;
  };
  const Case cases[] = {{"http://127.0.0.1:8080", true},       {"https://play.example.com", true},
                        {"HTTP://example.com/api/", true},       {"http://[::1]:8080", true},
                        {"ftp://example.com", false},           {"example.com", false},
                        {"file:///etc/passwd", false},          {"http://", false},
                        {"http:///v1", false},                  {"http://:8080", false},
                        {"http://exa mple.com", false},         {"http://example.com\n", false},
                        {"http://example.com/?a=1", false},     {"http://example.com#top", false},
                        {"http://user:pw@example.com", false},  {"", false}};
  for (const auto& c : cases) {
    // Fresh for each case, so that a reason left by an earlier address cannot pass for this one's:
    // why must be filled exactly when the address is refused.
    std::string why;
    EXPECT_EQ(CurlTransport::IsUsableUrl(c.url, why), c.usable) << c.url;
    EXPECT_EQ(why.empty(), c.usable) << c.url << ": " << why;
  }
  try {
    CurlTransport transport("ftp://example.com");
    // Reached only if the constructor did not throw. The constructor has to refuse the address
    // itself, even when nobody called IsUsableUrl first.
    ADD_FAILURE() << "an ftp address was taken";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("http:// or https://"), std::string::npos);
  }
}

TEST(CurlTransportTest, SendsTheRequestAndReadsTheAnswerOnOneConnection) {
  LoopbackServer server({Json(429, "Too Many Requests", R"({"error": "too many requests"})", "Retry-After: 30\r\n"),
                         Json(200, "OK", R"({"now": "2026-12-25T03:58:00.123Z"})")});
  // The base path ends in a slash and the call's path begins with one; the request lines checked
  // below must show them joined as "/api/v1/time", with a single slash.
  CurlTransport transport(server.Url() + "/api/");
  const HttpAnswer busy = transport.Send(Post("/v1/profile/display-name", R"({"display_name":"Lucky"})", "t0k"));
  ASSERT_EQ(busy.outcome, HttpAnswer::Outcome::Answered) << busy.problem;
  EXPECT_EQ(busy.status, 429);
  EXPECT_EQ(busy.retryAfterSeconds, 30);
  EXPECT_EQ(busy.body, R"({"error": "too many requests"})");

  // Only the path is set, so this call shows the defaults: it goes out as a GET without a token.
  HttpCall time;
  time.pathAndQuery = "/v1/time";
  const HttpAnswer now = transport.Send(time);
  ASSERT_EQ(now.outcome, HttpAnswer::Outcome::Answered) << now.problem;
  EXPECT_EQ(now.status, 200);
  EXPECT_EQ(now.retryAfterSeconds, 0) << "an earlier answer's Retry-After does not carry over";
  EXPECT_EQ(now.body, R"({"now": "2026-12-25T03:58:00.123Z"})");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // rfind with position 0 can match only at the start, so this is a "starts with" test that also
  // pins the method and the protocol version.
  EXPECT_EQ(requests[0].rfind("POST /api/v1/profile/display-name HTTP/1.1\r\n", 0), 0u) << requests[0];
  EXPECT_NE(requests[0].find("\r\nAuthorization: Bearer t0k\r\n"), std::string::npos);
  EXPECT_NE(requests[0].find("\r\nContent-Type: application/json\r\n"), std::string::npos);
  const std::string body = R"({"display_name":"Lucky"})";
  EXPECT_EQ(requests[0].substr(requests[0].size() - body.size()), body);
  EXPECT_EQ(requests[1].rfind("GET /api/v1/time HTTP/1.1\r\n", 0), 0u) << requests[1];
  EXPECT_EQ(requests[1].find("Authorization"), std::string::npos) << "no token, no header";
  EXPECT_EQ(server.Connections(), 1) << "the connection is kept open for the next request";
}

TEST(CurlTransportTest, FailuresSayWhetherTheRequestMayHaveArrived) {
  // Nobody listens: nothing was sent.
  int freePort = 0;
  {
    // The server is created only to learn a port that was free; leaving the scope closes its
    // listener, so connecting there is refused.
    LoopbackServer gone({});
    freePort = std::stoi(gone.Url().substr(gone.Url().rfind(':') + 1));
  }
  CurlTransport nobody("http://127.0.0.1:" + std::to_string(freePort));
  const HttpAnswer refused = nobody.Send(Post("/v1/time", "{}", "t0k"));
  EXPECT_EQ(refused.outcome, HttpAnswer::Outcome::ConnectionFailed);
  EXPECT_FALSE(refused.problem.empty());
  // The problem text may end up in a log, so it must not contain the token.
  EXPECT_EQ(refused.problem.find("t0k"), std::string::npos);

  // A service that takes the request and never answers, or hangs up: it may have applied it.
  LoopbackServer silent({"", "close"});
  CurlTransport transport(silent.Url());
  // The server reads this request and takes the empty answer from its script, so the 0.3 s limit
  // is what ends the call.
  const HttpAnswer late = transport.Send(Post("/v1/functions/F", "{}", "t0k", 0.3));
  EXPECT_EQ(late.outcome, HttpAnswer::Outcome::TimedOut) << late.problem;
  // Here the server hangs up, well before the 2 s are over. The outcome is still TimedOut, because
  // it stands for "may have been applied" and not just for elapsed time.
  const HttpAnswer cut = transport.Send(Post("/v1/functions/F", "{}", "t0k", 2));
  EXPECT_EQ(cut.outcome, HttpAnswer::Outcome::TimedOut) << cut.problem;

  // A token that would break the header is not sent at all.
  const auto before = silent.Requests().size();
  const HttpAnswer unsafe = transport.Send(Post("/v1/time", "{}", "t0k\r\nX-Evil: 1"));
  EXPECT_EQ(unsafe.outcome, HttpAnswer::Outcome::ConnectionFailed);
  // An unchanged count shows that the call was turned down before anything reached the server,
  // which fits ConnectionFailed: nothing was applied.
  EXPECT_EQ(silent.Requests().size(), before);
}

}  // namespace
}  // namespace Common::testing
