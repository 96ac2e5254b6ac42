#include "server/HttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "server/Api.h"

namespace server {
namespace {

constexpr std::size_t kMaxBodyBytes = 64 * 1024;
constexpr std::size_t kMaxLoggedPathLength = 200;
constexpr const char* kJson = "application/json";

using Clock = std::chrono::steady_clock;

// When the request this thread is answering arrived (its headers read):
// each pool thread answers one request at a time.
thread_local std::optional<Clock::time_point> requestStart;

// The reason of an error the HTTP layer answers before the API sees the request.
const char* ReasonOf(int status) {
  switch (status) {
    case 400: return "bad request";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 413: return "request body too large";
    case 414: return "request line too long";
    case 431: return "request headers too large";
    case 500: return "internal error";
    default: return "request failed";
  }
}

std::string ErrorBody(const std::string& reason) { return nlohmann::json{{"error", reason}}.dump(); }

// The path as it may be logged: printable ASCII, cut short.
std::string LoggablePath(const std::string& path) {
  std::string text = path.substr(0, kMaxLoggedPathLength);
  for (char& c : text)
    if (c < 0x21 || c > 0x7E) c = '?';
  return path.size() > kMaxLoggedPathLength ? text + "..." : text;
}

ApiRequest ToApiRequest(const httplib::Request& request, std::string body) {
  ApiRequest apiRequest;
  apiRequest.method = request.method;
  apiRequest.path = request.path;
  // A repeated parameter counts by its first value.
  for (const auto& [name, value] : request.params) apiRequest.query.emplace(name, value);
  apiRequest.authorization = request.get_header_value("Authorization");
  apiRequest.body = std::move(body);
  return apiRequest;
}

}  // namespace

int DefaultHttpThreads() {
  return std::max(128, 4 * static_cast<int>(std::thread::hardware_concurrency()));
}

HttpServer::HttpServer(Api& api, HttpServerConfig config)
    : api_(api), config_(std::move(config)), server_(std::make_unique<httplib::Server>()) {
  Configure();
}

HttpServer::~HttpServer() = default;

void HttpServer::Configure() {
  const auto threads = static_cast<std::size_t>(config_.threads > 0 ? config_.threads : DefaultHttpThreads());
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // Without it every answer waits for the peer's delayed acknowledgement (~40 ms).
  server_->set_tcp_nodelay(true);
  server_->set_keep_alive_max_count(1000);
  server_->set_keep_alive_timeout(5);
  server_->set_read_timeout(10);
  server_->set_write_timeout(10);
  // A longer stated length is refused (413); httplib reads and drops that
  // body, so the connection stays in step for the next request.
  server_->set_payload_max_length(kMaxBodyBytes);

  const auto answer = [this](const httplib::Request& request, std::string body, httplib::Response& response) {
    const ApiResponse apiResponse = api_.Handle(ToApiRequest(request, std::move(body)));
    response.status = apiResponse.status;
    response.set_content(apiResponse.body, kJson);
    if (apiResponse.retryAfterSeconds)
      response.set_header("Retry-After", std::to_string(*apiResponse.retryAfterSeconds));
  };
  server_->set_pre_routing_handler([this, answer](const httplib::Request& request, httplib::Response& response) {
    requestStart = Clock::now();
    // A browser's preflight from a listed origin; from any other it reaches the API like any request.
    if (request.method == "OPTIONS" && request.has_header("Access-Control-Request-Method") &&
        IsCorsOrigin(request.get_header_value("Origin"))) {
      response.status = 204;
      response.set_header("Access-Control-Allow-Methods", kCorsAllowedMethods);
      response.set_header("Access-Control-Allow-Headers", kCorsAllowedHeaders);
      response.set_header("Access-Control-Max-Age", std::to_string(kCorsMaxAgeSeconds));
      return httplib::Server::HandlerResponse::Handled;
    }
    // Without a length or chunks a request has no body; httplib would wait for one until its timeout.
    if (!request.has_header("Content-Length") && !request.has_header("Transfer-Encoding")) {
      answer(request, std::string(), response);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  const auto answerWithoutBody = [answer](const httplib::Request& request, httplib::Response& response) {
    answer(request, request.body, response);
  };
  // Bodies are read here rather than by httplib, which keeps a chunked body of
  // any size: past the limit the rest is read and dropped, so the connection
  // stays in step and memory stays bounded.
  const auto answerWithBody = [answer](const httplib::Request& request, httplib::Response& response,
                                       const httplib::ContentReader& readContent) {
    std::string body;
    bool tooLarge = false;
    const bool complete = readContent([&](const char* data, std::size_t length) {
      tooLarge = tooLarge || body.size() + length > kMaxBodyBytes;
      if (!tooLarge) body.append(data, length);
      return true;
    });
    // httplib refuses a stated length over the limit itself (413) before reading it.
    if (!complete || tooLarge) {
      response.status = tooLarge || response.status == 413 ? 413 : 400;
      response.set_content(ErrorBody(ReasonOf(response.status)), kJson);
      return;
    }
    answer(request, std::move(body), response);
  };
  server_->Get(".*", answerWithoutBody);
  server_->Delete(".*", answerWithBody);
  server_->Options(".*", answerWithoutBody);
  server_->Post(".*", answerWithBody);
  server_->Put(".*", answerWithBody);
  server_->Patch(".*", answerWithBody);
  const httplib::Server::HandlerWithResponse fillError = [](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    response.set_content(ErrorBody(ReasonOf(response.status)), kJson);
    return httplib::Server::HandlerResponse::Handled;
  };
  server_->set_error_handler(fillError);
  // Runs before every answer is written, the HTTP layer's own errors among them.
  server_->set_post_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    if (config_.corsOrigins.empty()) return;
    // Caches must not hand one origin's answer to another.
    response.set_header("Vary", "Origin");
    const std::string origin = request.get_header_value("Origin");
    if (!IsCorsOrigin(origin)) return;
    // The origin itself, never "*": the page sends a token.
    response.set_header("Access-Control-Allow-Origin", origin);
    // The client reads a 429's wait, which a browser hides from the page unless exposed.
    response.set_header("Access-Control-Expose-Headers", "Retry-After");
  });
  server_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    if (!config_.log) return;
    std::string took = "-";
    if (requestStart) {
      const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - *requestStart);
      took = std::to_string(micros.count()) + "us";
      requestStart.reset();
    }
    const std::string method = request.method.empty() ? "-" : LoggablePath(request.method);
    const std::string path = request.path.empty() ? "-" : LoggablePath(request.path);
    config_.log(method + " " + path + " " + std::to_string(response.status) + " " + took);
  });
}

bool HttpServer::IsCorsOrigin(const std::string& origin) const {
  return !origin.empty() &&
         std::find(config_.corsOrigins.begin(), config_.corsOrigins.end(), origin) != config_.corsOrigins.end();
}

bool HttpServer::Bind(std::string& error) {
  if (config_.port == 0) {
    port_ = server_->bind_to_any_port(config_.host);
  } else if (server_->bind_to_port(config_.host, config_.port)) {
    port_ = config_.port;
  } else {
    port_ = -1;
  }
  if (port_ <= 0) {
    error = "cannot listen on " + config_.host + ":" + std::to_string(config_.port);
    return false;
  }
  return true;
}

int HttpServer::Port() const { return port_; }

void HttpServer::Run() {
  if (!stopping_) server_->listen_after_bind();
}

void HttpServer::Stop() {
  stopping_ = true;
  server_->stop();
}

}  // namespace server
