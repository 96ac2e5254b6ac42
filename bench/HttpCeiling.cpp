// callbreak-http-ceiling: the backend's HTTP front alone (HttpFront, set up
// as callbreak-server sets it up: the same I/O threads, workers and limits),
// answering GET / with {} from a worker, as the API's answers come.
// bench/server_load.sh loads it beside the backend so that the backend's
// rates can be read against what the front itself can serve on this machine
// in the same run.
// Usage: callbreak-http-ceiling [--listen ADDR:PORT] [--threads N] [--io-threads N]
// Prints "listening on ADDR:PORT" once it accepts connections (port 0 picks a free one).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "server/HttpFront.h"

namespace {

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;
  int threads = 0;
  int ioThreads = 0;
};

// The number in text, or -1 when it is not a plain non-negative number.
int ParseCount(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atoi(text.c_str());
}

// Reads the command line into options; false (with a message) on a mistake.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc || (name != "--listen" && name != "--threads" && name != "--io-threads")) {
      std::fprintf(stderr, "usage: %s [--listen ADDR:PORT] [--threads N] [--io-threads N]\n", argv[0]);
      return false;
    }
    const std::string value = argv[++i];
    if (name == "--listen") {
      const auto colon = value.rfind(':');
      options.port = colon == std::string::npos ? -1 : ParseCount(value.substr(colon + 1));
      if (options.port < 0 || options.port > 65535 || colon == 0) {
        std::fprintf(stderr, "--listen wants ADDR:PORT, got '%s'\n", value.c_str());
        return false;
      }
      options.host = value.substr(0, colon);
    } else {
      int& target = name == "--threads" ? options.threads : options.ioThreads;
      target = ParseCount(value);
      if (target < 1) {
        std::fprintf(stderr, "%s wants a number of 1 or more, got '%s'\n", name.c_str(), value.c_str());
        return false;
      }
    }
  }
  return true;
}

// {} for GET /, a 404 for anything else.
class Trivial final : public server::HttpService {
 public:
  server::HttpAnswer Answer(const server::HttpRequestView& request) override {
    if (request.Target() != "/") return {404, "{\"error\":\"not found\"}"};
    return {200, "{}"};
  }
  void Decorate(const server::HttpRequestView*, server::HttpAnswer&) override {}
  void Sent(const server::HttpRequestView*, int, int, std::chrono::microseconds) override {}
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  server::HttpFrontConfig config;
  config.workerThreads = options.threads;
  config.ioThreads = options.ioThreads;
  config.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  server::HttpFront front(config);
  Trivial trivial;
  std::string error;
  const int port = front.Listen(options.host, options.port, trivial, error);
  if (port == 0) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("listening on %s:%d\n", options.host.c_str(), port);
  std::fflush(stdout);
  front.Run();
  return 0;
}
