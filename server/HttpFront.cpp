#include "server/HttpFront.h"

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/WorkerPool.h"

namespace server {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using ErrorCode = beast::error_code;

// Files kept for the store's connections, its files and the log.
constexpr std::size_t kReservedFiles = 256;
// After an error answer, what the client still sends is read and dropped for this long or this much.
constexpr std::chrono::milliseconds kLingerOnClose{1000};
constexpr std::size_t kLingerBytes = 256 * 1024;
// How long an I/O thread watches for events before it sleeps.
constexpr std::chrono::microseconds kIoWatchTime{50};
// How often each I/O thread looks for connections past their deadlines.
constexpr std::chrono::milliseconds kSweepInterval{100};
// A connection between requests keeps a read buffer up to this size.
constexpr std::size_t kKeptBufferBytes = 4096;
// The 503 of a connection over the cap must be written within this.
constexpr std::chrono::milliseconds kRefusalTimeout{1000};
// More connections waiting for their 503 than this are closed unanswered.
constexpr std::int64_t kMaxRefusalsAtOnce = 256;
// Accepting again after the process ran out of files.
constexpr std::chrono::milliseconds kAcceptRetry{100};
// How often a drain looks whether every connection is done.
constexpr std::chrono::milliseconds kDrainPoll{20};

constexpr std::string_view kConnectionRefusal =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: 32\r\n"
    "Retry-After: 1\r\nConnection: close\r\n\r\n{\"error\":\"too many connections\"}";

std::string ErrorBody(std::string_view reason) {
  std::string body = "{\"error\":\"";
  body += reason;
  body += "\"}";
  return body;
}

// The Date field's value for now, made once a second on each thread.
std::string_view HttpDate() {
  thread_local std::time_t shownSecond = 0;
  thread_local char text[40] = {};
  const std::time_t now = std::time(nullptr);
  if (now != shownSecond) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    shownSecond = now;
  }
  return text;
}

bool SameLetters(std::string_view a, std::string_view b) { return beast::iequals(a, b); }

// The path and query of an absolute-form target ("http://host/path?q"); others as sent.
std::string_view OriginForm(std::string_view target) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (target.size() < scheme.size() || !SameLetters(target.substr(0, scheme.size()), scheme)) continue;
    const auto slash = target.find('/', scheme.size());
    return slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
  }
  return target;
}

// The comma-separated elements of a field value, trimmed.
std::vector<std::string_view> ListElements(std::string_view value) {
  std::vector<std::string_view> elements;
  while (true) {
    const auto comma = value.find(',');
    std::string_view element = value.substr(0, comma);
    while (!element.empty() && (element.front() == ' ' || element.front() == '\t')) element.remove_prefix(1);
    while (!element.empty() && (element.back() == ' ' || element.back() == '\t')) element.remove_suffix(1);
    elements.push_back(element);
    if (comma == std::string_view::npos) return elements;
    value.remove_prefix(comma + 1);
  }
}

bool IsParseError(const ErrorCode& error) {
  return error.category() == http::make_error_code(http::error::bad_target).category();
}

// Why the front refuses a request, before any service sees it.
struct Refusal {
  int status;
  const char* reason;
};

}  // namespace

struct HttpFront::State {
  class Connection;
  // An I/O thread's context and the connections it runs.
  struct Lane {
    net::io_context context{1};
    // Closes the lane's connections past their deadlines, a few times a second.
    net::steady_timer sweeper{context};
    // Guards connections: the lane's thread uses it, the front's drain and end too.
    std::mutex mutex;
    std::unordered_map<Connection*, std::weak_ptr<Connection>> connections;
  };
  struct Listener {
    explicit Listener(net::io_context& context, HttpService& s) : acceptor(context), retry(context), service(s) {}
    tcp::acceptor acceptor;
    net::steady_timer retry;
    HttpService& service;
    bool told = false;
  };

  explicit State(HttpFrontConfig frontConfig);
  void Log(const std::string& line) const {
    if (config.log) config.log(line);
  }
  void Accept(Listener& listener);
  // Closes the lane's connections past their deadlines, then again after a sweep's interval.
  void Sweep(Lane& lane);
  // The lane's connections as they are now.
  static std::vector<std::shared_ptr<Connection>> ConnectionsOf(Lane& lane);
  void OnAccepted(Listener& listener, Lane& lane, tcp::socket socket);
  void RefuseConnection(tcp::socket socket);
  void WatchDrain(Clock::time_point deadline);
  void Stop();

  HttpFrontConfig config;
  std::size_t maxConnections = 0;
  std::vector<std::unique_ptr<Lane>> lanes;
  std::unique_ptr<WorkerPool> workers;
  std::vector<std::unique_ptr<Listener>> listeners;
  std::unique_ptr<net::steady_timer> drainTimer;
  std::atomic<std::size_t> nextLane{0};
  std::atomic<std::int64_t> open{0};
  std::atomic<std::int64_t> refusing{0};
  std::atomic<std::int64_t> refused{0};
  std::atomic<std::int64_t> timedOut{0};
  std::atomic<bool> draining{false};
  std::atomic<bool> stopped{false};
};

// One client connection: reads a request, hands it to a worker, writes the
// answer, and so on. All of it runs on the one thread of its I/O context.
class HttpFront::State::Connection final : public std::enable_shared_from_this<Connection>, public HttpRequestView {
 public:
  Connection(State& state, Lane& lane, HttpService& service, tcp::socket socket)
      : state_(state),
        lane_(lane),
        service_(service),
        limits_(state.config.limits),
        socket_(std::move(socket)),
        buffer_(limits_.maxHeaderBytes + limits_.maxBodyBytes + 64 * 1024) {
    ErrorCode ignored;
    socket_.set_option(tcp::no_delay(true), ignored);
    const auto remote = socket_.remote_endpoint(ignored);
    if (!ignored) {
      const auto address = remote.address();
      peer_ = address.is_v6() && address.to_v6().is_v4_mapped()
                  ? net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string()
                  : address.to_string();
    }
  }

  ~Connection() override {
    state_.open.fetch_sub(1, std::memory_order_relaxed);
    std::lock_guard lock(lane_.mutex);
    lane_.connections.erase(this);
  }

  void Start() {
    {
      std::lock_guard lock(lane_.mutex);
      lane_.connections.emplace(this, weak_from_this());
    }
    AwaitRequest();
  }

  // Closes the connection when its phase's deadline has passed; on its lane's thread.
  void CloseWhenLate(Clock::time_point now) {
    if (phase_ == Phase::Closed || now < deadline_) return;
    state_.timedOut.fetch_add(1, std::memory_order_relaxed);
    Close();
  }

  // The I/O context the connection runs on.
  net::any_io_executor Executor() { return socket_.get_executor(); }

  // The front drains: an idle connection closes now, a busy one after its answer.
  void Drain() {
    drain_ = true;
    if (phase_ == Phase::Idle) Close();
  }

  std::string_view Method() const override { return parser_->get().method_string(); }
  std::string_view Target() const override { return OriginForm(parser_->get().target()); }
  std::string_view Header(std::string_view name) const override {
    const auto& fields = parser_->get();
    const auto found = fields.find(name);
    return found == fields.end() ? std::string_view() : std::string_view(found->value());
  }
  const std::string& Body() const override { return parser_->get().body(); }
  const std::string& PeerAddress() const override { return peer_; }

 private:
  enum class Phase { Idle, Reading, Answering, Writing, Closing, Closed };

  // The phase beginning now must end within the timeout (the lane's sweeper sees to it).
  void Arm(std::chrono::milliseconds timeout) { deadline_ = Clock::now() + timeout; }

  // No deadline while a worker answers.
  void Disarm() { deadline_ = Clock::time_point::max(); }

  void AwaitRequest() {
    if (drain_ || state_.draining.load(std::memory_order_relaxed)) {
      Close();
      return;
    }
    phase_ = Phase::Idle;
    parser_.reset();
    // A pipelined request is already here.
    if (buffer_.size() > 0) {
      ReadHeader();
      return;
    }
    // An idle connection keeps no more than a small buffer (a large body's goes).
    if (buffer_.capacity() > kKeptBufferBytes) buffer_.shrink_to_fit();
    Arm(limits_.idleTimeout);
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](const ErrorCode& error) {
      if (self->phase_ != Phase::Idle) return;
      if (error) {
        self->Close();
        return;
      }
      self->ReadHeader();
    });
  }

  void ReadHeader() {
    phase_ = Phase::Reading;
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits_.maxHeaderBytes));
    parser_->body_limit(limits_.maxBodyBytes);
    headersRead_ = false;
    Arm(limits_.headerTimeout);
    http::async_read_header(socket_, buffer_, *parser_, [self = shared_from_this()](const ErrorCode& error, std::size_t) {
      self->OnHeader(error);
    });
  }

  void OnHeader(const ErrorCode& error) {
    if (phase_ != Phase::Reading) return;
    if (error) {
      ReadFailed(error);
      return;
    }
    headersRead_ = true;
    headersAt_ = Clock::now();
    if (const std::optional<Refusal> refusal = CheckHeader()) {
      Refuse(*refusal);
      return;
    }
    if (parser_->is_done()) {
      Dispatch();
      return;
    }
    if (expectsContinue_) {
      // The client waits for this before it sends the body.
      Arm(limits_.writeTimeout);
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      net::async_write(socket_, net::buffer(kContinue.data(), kContinue.size()),
                       [self = shared_from_this()](const ErrorCode& written, std::size_t) {
                         if (written) {
                           self->Close();
                           return;
                         }
                         self->ReadBody();
                       });
      return;
    }
    ReadBody();
  }

  // The rules Beast's parser leaves to its user.
  std::optional<Refusal> CheckHeader() {
    const auto& request = parser_->get();
    if (static_cast<std::size_t>(std::distance(request.begin(), request.end())) > limits_.maxHeaderFields)
      return Refusal{431, "too many header fields"};
    // Beast takes a repeated length, or a list of lengths, that agree; a proxy before us may have read either.
    if (request.count(http::field::content_length) > 1) return Refusal{400, "conflicting message lengths"};
    if (request.count(http::field::content_length) == 1) {
      const std::string_view stated = request[http::field::content_length];
      if (stated.find_first_not_of("0123456789") != std::string_view::npos) return Refusal{400, "a malformed length"};
    }
    const std::size_t codings = request.count(http::field::transfer_encoding);
    if (codings > 0) {
      if (request.version() == 10) return Refusal{400, "a transfer coding on HTTP/1.0"};
      if (codings > 1) return Refusal{400, "repeated Transfer-Encoding"};
      const std::vector<std::string_view> list = ListElements(request[http::field::transfer_encoding]);
      if (!SameLetters(list.back(), "chunked")) return Refusal{400, "the body's length cannot be told"};
      if (list.size() > 1) return Refusal{501, "transfer coding not supported"};
    }
    if (request.version() == 11 && request.count(http::field::host) != 1)
      return Refusal{400, "a request needs one Host field"};
    expectsContinue_ = false;
    if (request.count(http::field::expect) > 0) {
      if (request.count(http::field::expect) > 1 || !SameLetters(request[http::field::expect], "100-continue"))
        return Refusal{417, "expectation not supported"};
      expectsContinue_ = request.version() == 11;
    }
    return std::nullopt;
  }

  void ReadBody() {
    Arm(limits_.bodyTimeout);
    http::async_read(socket_, buffer_, *parser_, [self = shared_from_this()](const ErrorCode& error, std::size_t) {
      if (self->phase_ != Phase::Reading) return;
      if (error) {
        self->ReadFailed(error);
        return;
      }
      self->Dispatch();
    });
  }

  // A read ended without a whole request.
  void ReadFailed(const ErrorCode& error) {
    // A stated length over the limit is found once every header field is
    // read (before Beast marks the header done): its answer may look at them.
    if (!headersRead_ && error == http::error::body_limit) {
      headersRead_ = true;
      headersAt_ = Clock::now();
    }
    if (error == http::error::header_limit) {
      Refuse(StartLineRead() ? Refusal{431, "request headers too large"} : Refusal{414, "request line too long"});
    } else if (error == http::error::body_limit) {
      Refuse(Refusal{413, "request body too large"});
    } else if (IsParseError(error) && error != http::error::end_of_stream && error != http::error::partial_message) {
      Refuse(Refusal{400, "bad request"});
    } else {
      // The client left (or went quiet past a deadline) between or inside requests.
      Close();
    }
  }

  // Whether the request line has ended within what was read.
  bool StartLineRead() const {
    const auto data = buffer_.cdata();
    const std::string_view read(static_cast<const char*>(data.data()), data.size());
    return read.find('\n') != std::string_view::npos;
  }

  void Dispatch() {
    phase_ = Phase::Answering;
    Disarm();
    keepAlive_ = parser_->get().keep_alive();
    state_.workers->Post([self = shared_from_this()]() mutable {
      HttpAnswer answer;
      try {
        answer = self->service_.Answer(*self);
      } catch (const std::exception&) {
        answer = HttpAnswer{500, ErrorBody("internal error")};
      }
      const auto executor = self->Executor();
      net::post(executor, [self = std::move(self), answer = std::move(answer)]() mutable {
        self->Send(std::move(answer), !self->keepAlive_);
      });
    });
  }

  void Refuse(const Refusal& refusal) { Send(HttpAnswer{refusal.status, ErrorBody(refusal.reason)}, true); }

  void Send(HttpAnswer answer, bool close) {
    if (phase_ == Phase::Closed) return;
    close = close || drain_ || state_.draining.load(std::memory_order_relaxed);
    service_.Decorate(headersRead_ ? this : nullptr, answer);
    const bool oldVersion = headersRead_ && parser_->get().version() == 10;
    head_.clear();
    head_ += "HTTP/1.1 ";
    head_ += std::to_string(answer.status);
    head_ += ' ';
    head_ += http::obsolete_reason(http::int_to_status(static_cast<unsigned>(answer.status)));
    head_ += "\r\nDate: ";
    head_ += HttpDate();
    if (!answer.body.empty()) {
      head_ += "\r\nContent-Type: ";
      head_ += answer.contentType;
    }
    head_ += "\r\nContent-Length: ";
    head_ += std::to_string(answer.body.size());
    if (close)
      head_ += "\r\nConnection: close";
    else if (oldVersion)
      head_ += "\r\nConnection: keep-alive";
    for (const auto& [name, value] : answer.headers) {
      head_ += "\r\n";
      head_ += name;
      head_ += ": ";
      head_ += value;
    }
    head_ += "\r\n\r\n";
    // A HEAD's answer tells the length of a body it does not carry.
    body_ = headersRead_ && parser_->get().method() == http::verb::head ? std::string() : std::move(answer.body);
    phase_ = Phase::Writing;
    Arm(limits_.writeTimeout);
    const std::array<net::const_buffer, 2> buffers{net::buffer(head_), net::buffer(body_)};
    net::async_write(socket_, buffers,
                     [self = shared_from_this(), close, status = answer.status, mark = answer.mark](
                         const ErrorCode& error, std::size_t) { self->OnSent(error, close, status, mark); });
  }

  void OnSent(const ErrorCode& error, bool close, int status, int mark) {
    if (phase_ != Phase::Writing) return;
    Disarm();
    const auto took = headersRead_ ? std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - headersAt_)
                                   : std::chrono::microseconds(0);
    service_.Sent(headersRead_ ? this : nullptr, status, mark, took);
    if (error) {
      Close();
    } else if (close) {
      CloseGracefully();
    } else {
      AwaitRequest();
    }
  }

  // Ends sending, then reads and drops what the client still sends for a
  // moment: closing with unread bytes would reset the connection, and the
  // client could lose the answer.
  void CloseGracefully() {
    phase_ = Phase::Closing;
    ErrorCode ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    lingered_ = 0;
    Arm(kLingerOnClose);
    DropIncoming();
  }

  void DropIncoming() {
    buffer_.clear();
    socket_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](const ErrorCode& error, std::size_t got) {
      if (self->phase_ != Phase::Closing) return;
      self->lingered_ += got;
      if (error || self->lingered_ > kLingerBytes) {
        self->Close();
        return;
      }
      self->DropIncoming();
    });
  }

  void Close() {
    if (phase_ == Phase::Closed) return;
    phase_ = Phase::Closed;
    Disarm();
    ErrorCode ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  State& state_;
  Lane& lane_;
  HttpService& service_;
  const HttpLimits& limits_;
  tcp::socket socket_;
  // When the phase under way must have ended.
  Clock::time_point deadline_ = Clock::time_point::max();
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string peer_;
  Phase phase_ = Phase::Idle;
  bool headersRead_ = false;
  bool expectsContinue_ = false;
  bool keepAlive_ = true;
  bool drain_ = false;
  Clock::time_point headersAt_;
  std::string head_;
  std::string body_;
  std::size_t lingered_ = 0;
};

namespace {

// The process may open as many files as its hard limit allows; returns the soft limit then.
std::size_t RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return static_cast<std::size_t>(limit.rlim_cur);
}

// A 503 for a connection over the cap, then the close.
struct ConnectionRefusal : std::enable_shared_from_this<ConnectionRefusal> {
  ConnectionRefusal(tcp::socket s, std::atomic<std::int64_t>& count) : socket(std::move(s)), timer(socket.get_executor()), refusing(count) {}
  ~ConnectionRefusal() { refusing.fetch_sub(1, std::memory_order_relaxed); }
  void Start() {
    timer.expires_after(kRefusalTimeout);
    timer.async_wait([self = shared_from_this()](const ErrorCode& error) {
      if (!error) self->Close();
    });
    net::async_write(socket, net::buffer(kConnectionRefusal.data(), kConnectionRefusal.size()),
                     [self = shared_from_this()](const ErrorCode&, std::size_t) {
                       self->timer.cancel();
                       self->Close();
                     });
  }
  void Close() {
    ErrorCode ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
  }
  tcp::socket socket;
  net::steady_timer timer;
  std::atomic<std::int64_t>& refusing;
};

// Runs the context until it stops. Between events the thread watches for
// more for a moment before it sleeps in the kernel: under a steady load an
// answer a worker hands back, and the next request, are taken without a wake-up.
void RunSpinning(net::io_context& context) {
  auto lastWork = Clock::now();
  while (!context.stopped()) {
    if (context.poll() > 0) {
      lastWork = Clock::now();
      continue;
    }
    if (Clock::now() - lastWork < kIoWatchTime) continue;
    context.run_one();
    lastWork = Clock::now();
  }
}

}  // namespace

int DefaultIoThreads() {
  const int half = static_cast<int>(std::thread::hardware_concurrency()) / 2;
  return std::clamp(half, 1, 8);
}

int DefaultWorkerThreads() { return std::max(128, 4 * static_cast<int>(std::thread::hardware_concurrency())); }

std::size_t DefaultMaxConnections() {
  const std::size_t files = RaiseFileLimit();
  return files > 2 * kReservedFiles ? files - kReservedFiles : files / 2;
}

HttpFront::State::State(HttpFrontConfig frontConfig) : config(std::move(frontConfig)) {
  const std::size_t room = DefaultMaxConnections();
  maxConnections = config.limits.maxConnections == 0 ? room : config.limits.maxConnections;
  if (maxConnections > room) {
    Log("http: " + std::to_string(maxConnections) + " connections are more than the open-file limit leaves room for; "
        "at most " + std::to_string(room) + " are taken");
    maxConnections = room;
  }
  const int ioThreads = config.ioThreads > 0 ? config.ioThreads : DefaultIoThreads();
  for (int i = 0; i < ioThreads; ++i) {
    lanes.push_back(std::make_unique<Lane>());
    Sweep(*lanes.back());
  }
  workers = std::make_unique<WorkerPool>(config.workerThreads > 0 ? config.workerThreads : DefaultWorkerThreads());
  drainTimer = std::make_unique<net::steady_timer>(lanes.front()->context);
}

std::vector<std::shared_ptr<HttpFront::State::Connection>> HttpFront::State::ConnectionsOf(Lane& lane) {
  std::vector<std::shared_ptr<Connection>> connections;
  std::lock_guard lock(lane.mutex);
  connections.reserve(lane.connections.size());
  for (const auto& [raw, weak] : lane.connections)
    if (auto connection = weak.lock()) connections.push_back(std::move(connection));
  return connections;
}

void HttpFront::State::Sweep(Lane& lane) {
  lane.sweeper.expires_after(kSweepInterval);
  lane.sweeper.async_wait([this, &lane](const ErrorCode& error) {
    if (error) return;
    const Clock::time_point now = Clock::now();
    for (const auto& connection : ConnectionsOf(lane)) connection->CloseWhenLate(now);
    Sweep(lane);
  });
}

void HttpFront::State::Accept(Listener& listener) {
  Lane& lane = *lanes[nextLane.fetch_add(1, std::memory_order_relaxed) % lanes.size()];
  listener.acceptor.async_accept(lane.context, [this, &listener, &lane](const ErrorCode& error, tcp::socket socket) {
    if (!listener.acceptor.is_open() || error == net::error::operation_aborted) return;
    if (error) {
      // Out of files, most likely: told once, then accepting again shortly.
      if (!listener.told) Log(std::string("http: accepting a connection failed: ") + error.message());
      listener.told = true;
      listener.retry.expires_after(kAcceptRetry);
      listener.retry.async_wait([this, &listener](const ErrorCode& waited) {
        if (!waited) Accept(listener);
      });
      return;
    }
    listener.told = false;
    OnAccepted(listener, lane, std::move(socket));
    Accept(listener);
  });
}

void HttpFront::State::OnAccepted(Listener& listener, Lane& lane, tcp::socket socket) {
  if (draining.load(std::memory_order_relaxed)) return;
  if (open.fetch_add(1, std::memory_order_relaxed) >= static_cast<std::int64_t>(maxConnections)) {
    open.fetch_sub(1, std::memory_order_relaxed);
    RefuseConnection(std::move(socket));
    return;
  }
  auto connection = std::make_shared<Connection>(*this, lane, listener.service, std::move(socket));
  // Started on its own I/O thread, which alone touches it from now on.
  net::post(connection->Executor(), [connection] { connection->Start(); });
}

void HttpFront::State::RefuseConnection(tcp::socket socket) {
  refused.fetch_add(1, std::memory_order_relaxed);
  if (refusing.fetch_add(1, std::memory_order_relaxed) >= kMaxRefusalsAtOnce) {
    refusing.fetch_sub(1, std::memory_order_relaxed);
    return;  // the socket closes as it goes
  }
  auto refusal = std::make_shared<ConnectionRefusal>(std::move(socket), refusing);
  auto executor = refusal->socket.get_executor();
  net::post(executor, [refusal] { refusal->Start(); });
}

void HttpFront::State::WatchDrain(Clock::time_point deadline) {
  drainTimer->expires_after(kDrainPoll);
  drainTimer->async_wait([this, deadline](const ErrorCode& error) {
    if (error) return;
    if (open.load(std::memory_order_relaxed) == 0 || Clock::now() >= deadline) {
      Stop();
      return;
    }
    WatchDrain(deadline);
  });
}

void HttpFront::State::Stop() {
  stopped = true;
  for (const auto& lane : lanes) lane->context.stop();
}

HttpFront::HttpFront(HttpFrontConfig config) : state_(std::make_shared<State>(std::move(config))) {}

HttpFront::~HttpFront() {
  Stop();
  state_->workers->Join();
  // Connections waiting in the contexts go with them, while the state they count in is still here.
  state_->listeners.clear();
  state_->drainTimer.reset();
  state_->lanes.clear();
}

int HttpFront::Listen(const std::string& host, int port, HttpService& service, std::string& error) {
  ErrorCode failure;
  const auto address = net::ip::make_address(host, failure);
  if (failure) {
    error = "cannot listen on " + host + ": not an IP address";
    return 0;
  }
  auto listener = std::make_unique<State::Listener>(state_->lanes.front()->context, service);
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  auto& acceptor = listener->acceptor;
  acceptor.open(endpoint.protocol(), failure);
  if (!failure) acceptor.set_option(tcp::acceptor::reuse_address(true), failure);
  if (!failure) acceptor.bind(endpoint, failure);
  if (!failure) acceptor.listen(net::socket_base::max_listen_connections, failure);
  if (failure) {
    error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + failure.message();
    return 0;
  }
  const int bound = acceptor.local_endpoint().port();
  state_->Accept(*listener);
  state_->listeners.push_back(std::move(listener));
  return bound;
}

void HttpFront::Run() {
  if (state_->stopped) return;
  std::vector<std::thread> threads;
  for (const auto& lane : state_->lanes) {
    threads.emplace_back([&context = lane->context] {
      const auto work = net::make_work_guard(context);
      RunSpinning(context);
    });
  }
  for (std::thread& thread : threads) thread.join();
  // The services still running finish; their answers have nowhere to go.
  state_->workers->Join();
}

void HttpFront::Drain(std::chrono::milliseconds deadline) {
  State& state = *state_;
  if (state.draining.exchange(true)) return;
  const auto until = Clock::now() + deadline;
  net::post(state.lanes.front()->context, [&state, until] {
    ErrorCode ignored;
    for (const auto& listener : state.listeners) {
      listener->acceptor.close(ignored);
      listener->retry.cancel();
    }
    state.WatchDrain(until);
  });
  for (const auto& lane : state.lanes) {
    net::post(lane->context, [&lane = *lane] {
      for (const auto& connection : State::ConnectionsOf(lane)) connection->Drain();
    });
  }
}

void HttpFront::Stop() { state_->Stop(); }

std::size_t HttpFront::MaxConnections() const { return state_->maxConnections; }

HttpFrontFigures HttpFront::Figures() const {
  return {state_->open.load(std::memory_order_relaxed), state_->refused.load(std::memory_order_relaxed),
          state_->timedOut.load(std::memory_order_relaxed)};
}

}  // namespace server
