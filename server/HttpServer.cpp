/*
 * Puts the API and a metrics page behind one HTTP front, each through an adapter that turns a
 * request view into a call and the result into an answer. An API request runs Answer on a worker,
 * then Decorate and, after the write, Sent on an I/O thread; the front's own refusals skip Answer.
 * Bind must succeed before Run, and both listeners share the front's threads and limits.
 */
#include "server/HttpServer.h"

#include <algorithm>

#include "server/Api.h"
#include "server/ClientAddress.h"
#include "server/RequestTarget.h"
#include "server/ServerMetrics.h"

namespace server {
namespace {

constexpr std::size_t kMaxLoggedLength = 200;
constexpr const char* kPrometheusText = "text/plain; version=0.0.4; charset=utf-8";

// Text as it may be logged: printable ASCII, cut short; "-" for none.
std::string Loggable(std::string_view text) {
  if (text.empty()) return "-";
  std::string shown(text.substr(0, kMaxLoggedLength));
  // A space is below 0x21, so it becomes '?' too and a logged value stays one word. A UTF-8 byte
  // is caught whether char is signed (negative) or unsigned (above 0x7E).
  for (char& c : shown)
    if (c < 0x21 || c > 0x7E) c = '?';
  // Tests the original length: 200 bytes come back whole, 201 become 200 and "...".
  return text.size() > kMaxLoggedLength ? shown + "..." : shown;
}

// "/a?b=1" gives "/a"; without a '?' find returns npos and the whole target stays. The result
// views the caller's text.
std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

}  // namespace

// The API's requests.
class HttpServer::ApiService final : public HttpService {
 public:
  ApiService(Api& api, const HttpServerConfig& config, ServerMetrics* metrics)
      : api_(api), config_(config), metrics_(metrics) {}

  HttpAnswer Answer(const HttpRequestView& request) override {
    // A browser's preflight from a listed origin; from any other it reaches the API like any request.
    if (request.Method() == "OPTIONS" && !request.Header("Access-Control-Request-Method").empty() &&
        IsCorsOrigin(request.Header("Origin"))) {
      // The mark stays -1, as no API route ran; Decorate adds the allowed origin later.
      HttpAnswer answer{204};
      answer.headers = {{"Access-Control-Allow-Methods", kCorsAllowedMethods},
                        {"Access-Control-Allow-Headers", kCorsAllowedHeaders},
                        {"Access-Control-Max-Age", std::to_string(kCorsMaxAgeSeconds)}};
      return answer;
    }
    ApiRequest apiRequest;
    apiRequest.method = std::string(request.Method());
    ReadRequestTarget(request.Target(), apiRequest);
    apiRequest.authorization = std::string(request.Header("Authorization"));
    apiRequest.body = request.Body();
    apiRequest.clientAddress =
        ClientAddress(request.PeerAddress(), request.Header("X-Forwarded-For"), config_.trustedProxies);
    ApiResponse response = api_.Handle(apiRequest);
    HttpAnswer answer{response.status, std::move(response.body)};
    if (response.retryAfterSeconds) answer.headers.emplace_back("Retry-After", std::to_string(*response.retryAfterSeconds));
    // The front carries this mark to Sent, where it tells the metrics which route was answered.
    answer.mark = api_.RouteNumber(apiRequest.method, apiRequest.path);
    return answer;
  }

  void Decorate(const HttpRequestView* request, HttpAnswer& answer) override {
    if (config_.corsOrigins.empty()) return;
    // Caches must not hand one origin's answer to another.
    answer.headers.emplace_back("Vary", "Origin");
    // Vary is already set, so an answer to an unlisted or missing origin has it too; a cache could
    // otherwise reuse that answer, which lacks the allow header, for a listed origin.
    if (!request) return;
    const std::string_view origin = request->Header("Origin");
    if (!IsCorsOrigin(origin)) return;
    // The origin itself, never "*": the page sends a token.
    answer.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
    // The client reads a 429's wait, which a browser hides from the page unless exposed.
    answer.headers.emplace_back("Access-Control-Expose-Headers", "Retry-After");
  }

  void Sent(const HttpRequestView* request, int status, int mark, std::chrono::microseconds took) override {
    if (metrics_) metrics_->Request(mark, status, took);
    // Requests are counted above even when no log is set.
    if (!config_.requestLog) return;
    RequestLogRecord record;
    record.method = request ? Loggable(request->Method()) : "-";
    record.path = request ? Loggable(PathOf(request->Target())) : "-";
    record.status = status;
    record.microseconds = took.count();
    config_.requestLog(record);
  }

 private:
  bool IsCorsOrigin(std::string_view origin) const {
    return !origin.empty() &&
           std::find(config_.corsOrigins.begin(), config_.corsOrigins.end(), origin) != config_.corsOrigins.end();
  }

  Api& api_;
  // Refers to the server's own copy, which must outlive this service.
  const HttpServerConfig& config_;
  ServerMetrics* metrics_;
};

// GET /metrics, on the metrics listener.
class HttpServer::MetricsService final : public HttpService {
 public:
  explicit MetricsService(ServerMetrics& metrics) : metrics_(metrics) {}

  HttpAnswer Answer(const HttpRequestView& request) override {
    // The path is tested before the method, so POST /other is 404 and POST /metrics 405; a query
    // is ignored.
    if (PathOf(request.Target()) != "/metrics") return HttpAnswer{404, "{\"error\":\"not found\"}"};
    if (request.Method() != "GET") return HttpAnswer{405, "{\"error\":\"method not allowed\"}"};
    HttpAnswer answer{200, metrics_.Text()};
    answer.contentType = kPrometheusText;
    return answer;
  }
  void Decorate(const HttpRequestView*, HttpAnswer&) override {}
  void Sent(const HttpRequestView*, int, int, std::chrono::microseconds) override {}

 private:
  ServerMetrics& metrics_;
};

namespace {

HttpFrontConfig FrontConfig(const HttpServerConfig& config) {
  HttpFrontConfig front;
  front.ioThreads = config.ioThreads;
  front.workerThreads = config.threads;
  front.limits = config.limits;
  front.log = config.log;
  return front;
}

}  // namespace

// The services and the front read config_, not the moved-from parameter, so the class must declare
// config_ before them. The front must also be declared after the services, to be destroyed first.
HttpServer::HttpServer(Api& api, HttpServerConfig config, ServerMetrics* metrics)
    : config_(std::move(config)),
      apiService_(std::make_unique<ApiService>(api, config_, metrics)),
      metricsService_(metrics ? std::make_unique<MetricsService>(*metrics) : nullptr),
      front_(FrontConfig(config_)) {}

HttpServer::~HttpServer() = default;

bool HttpServer::Bind(std::string& error) {
  port_ = front_.Listen(config_.host, config_.port, *apiService_, error);
  if (port_ == 0) return false;
  // A negative metrics port means no metrics listener; 0 asks for a free port.
  if (config_.metricsPort < 0) return true;
  // On this failure the API's address is already bound and port_ set, so callers must go by the
  // result.
  if (!metricsService_) {
    error = "no metrics to serve";
    return false;
  }
  metricsPort_ = front_.Listen(config_.metricsHost, config_.metricsPort, *metricsService_, error);
  return metricsPort_ != 0;
}

int HttpServer::Port() const { return port_; }

int HttpServer::MetricsPort() const { return metricsPort_; }

// Blocks its caller, so Drain or Stop has to come from another thread or beforehand.
void HttpServer::Run() { front_.Run(); }

void HttpServer::Drain(std::chrono::milliseconds deadline) { front_.Drain(deadline); }

void HttpServer::Stop() { front_.Stop(); }

HttpFrontFigures HttpServer::Figures() const { return front_.Figures(); }

std::size_t HttpServer::MaxConnections() const { return front_.MaxConnections(); }

}  // namespace server
