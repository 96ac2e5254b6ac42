// callbreak-http-ceiling: the HTTP library alone, set up as the backend's
// HttpServer sets it up (no Nagle delay, the same pool of request threads,
// keep-alive and timeouts),
// answering GET / with {}. bench/server_load.sh loads it beside the backend so
// that the backend's rates can be read against what the library itself can
// serve on this machine in the same run.
// Usage: callbreak-http-ceiling [--listen ADDR:PORT] [--threads N]
// Prints "listening on ADDR:PORT" once it accepts connections (port 0 picks a free one).

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;
  int threads = 0;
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
    if (i + 1 >= argc || (name != "--listen" && name != "--threads")) {
      std::fprintf(stderr, "usage: %s [--listen ADDR:PORT] [--threads N]\n", argv[0]);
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
      options.threads = ParseCount(value);
      if (options.threads < 1) {
        std::fprintf(stderr, "--threads wants a number of 1 or more, got '%s'\n", value.c_str());
        return false;
      }
    }
  }
  return true;
}

// The backend's default pool size when --threads is not given: four times
// the hardware threads, at least 128.
int DefaultThreads() {
  const int fourTimes = 4 * static_cast<int>(std::thread::hardware_concurrency());
  return fourTimes > 128 ? fourTimes : 128;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  const int threads = options.threads > 0 ? options.threads : DefaultThreads();

  httplib::Server http;
  // As the backend's HttpServer: no Nagle delay, long keep-alive, the same timeouts.
  http.set_tcp_nodelay(true);
  http.set_keep_alive_max_count(1000);
  http.set_keep_alive_timeout(5);
  http.set_read_timeout(10);
  http.set_write_timeout(10);
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http.Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("{}", "application/json");
  });

  const int port = options.port == 0 ? http.bind_to_any_port(options.host) : options.port;
  if (port < 0 || (options.port != 0 && !http.bind_to_port(options.host, options.port))) {
    std::fprintf(stderr, "cannot listen on %s:%d\n", options.host.c_str(), options.port);
    return 1;
  }
  std::printf("listening on %s:%d\n", options.host.c_str(), port);
  std::fflush(stdout);
  return http.listen_after_bind() ? 0 : 1;
}
