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
    case 411: return "length required";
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

ApiRequest ToApiRequest(const httplib::Request& request) {
  ApiRequest apiRequest;
  apiRequest.method = request.method;
  apiRequest.path = request.path;
  // A repeated parameter counts by its first value.
  for (const auto& [name, value] : request.params) apiRequest.query.emplace(name, value);
  apiRequest.authorization = request.get_header_value("Authorization");
  apiRequest.body = request.body;
  return apiRequest;
}

}  // namespace

int DefaultHttpThreads() {
  return std::max(8, 2 * static_cast<int>(std::thread::hardware_concurrency()));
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
  // A longer Content-Length is answered 413 without reading the body.
  server_->set_payload_max_length(kMaxBodyBytes);

  const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
    const ApiResponse answer = api_.Handle(ToApiRequest(request));
    response.status = answer.status;
    response.set_content(answer.body, kJson);
    if (answer.retryAfterSeconds) response.set_header("Retry-After", std::to_string(*answer.retryAfterSeconds));
  };
  server_->set_pre_routing_handler([serve](const httplib::Request& request, httplib::Response& response) {
    requestStart = Clock::now();
    // httplib reads a chunked body of any size: only bodies of a stated length are taken.
    if (request.has_header("Transfer-Encoding")) {
      response.status = 411;
      response.set_content(ErrorBody(ReasonOf(411)), kJson);
      response.set_header("Connection", "close");
      return httplib::Server::HandlerResponse::Handled;
    }
    // Without a length a request has no body; httplib would wait for one until its timeout.
    if (!request.has_header("Content-Length")) {
      serve(request, response);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_->Get(".*", serve);
  server_->Post(".*", serve);
  server_->Put(".*", serve);
  server_->Patch(".*", serve);
  server_->Delete(".*", serve);
  server_->Options(".*", serve);
  const httplib::Server::HandlerWithResponse fillError = [](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    response.set_content(ErrorBody(ReasonOf(response.status)), kJson);
    return httplib::Server::HandlerResponse::Handled;
  };
  server_->set_error_handler(fillError);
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
