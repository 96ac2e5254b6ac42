#pragma once
// A plain blocking HTTP/1.1 client over a loopback socket, for tests that
// must send exactly the bytes they mean (broken framing, pipelining, a
// half-close) and see exactly what comes back, including whether the server
// closed the connection. Answers are read by their Content-Length, as the
// server always sends one. Header-only, so the server's and the end-to-end
// tests share it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server::testing {

// One answer as it came.
struct HttpReply {
  int status = 0;
  // Names in lower case; a repeated name keeps its first value.
  std::map<std::string, std::string> headers;
  std::string body;

  std::string Header(std::string name) const {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
  }
};

class HttpConnection {
 public:
  // Connects to 127.0.0.1:port; every later wait gives up after timeoutSeconds.
  explicit HttpConnection(int port, double timeoutSeconds = 10) : timeoutMs_(static_cast<int>(timeoutSeconds * 1000)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  ~HttpConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;
  HttpConnection(HttpConnection&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), timeoutMs_(other.timeoutMs_), buffer_(std::move(other.buffer_)) {}

  bool Connected() const { return fd_ >= 0; }

  // Writes every byte; false when the server no longer takes them.
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      pollfd ready{fd_, POLLOUT, 0};
      if (::poll(&ready, 1, timeoutMs_) <= 0) return false;
      const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // Tells the server nothing more will be sent; answers can still come.
  void ShutdownWrite() { ::shutdown(fd_, SHUT_WR); }

  // The next whole answer; nullopt when the connection ended (or the wait
  // ran out) before one came. The answer to a HEAD has no body, whatever its length says.
  std::optional<HttpReply> Read(bool toHead = false) {
    std::size_t headEnd;
    while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos)
      if (!Fill()) return std::nullopt;
    HttpReply reply;
    const std::string head = buffer_.substr(0, headEnd);
    buffer_.erase(0, headEnd + 4);
    if (head.size() < 12 || head.compare(0, 5, "HTTP/") != 0) return std::nullopt;
    reply.status = std::stoi(head.substr(9, 3));
    std::size_t at = head.find("\r\n");
    while (at != std::string::npos) {
      const std::size_t next = head.find("\r\n", at + 2);
      const std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
      const auto colon = line.find(':');
      if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        reply.headers.emplace(std::move(name), std::move(value));
      }
      at = next;
    }
    const std::string length = reply.Header("Content-Length");
    const std::size_t bodyLength = length.empty() || toHead || reply.status == 100 ? 0 : std::stoul(length);
    while (buffer_.size() < bodyLength)
      if (!Fill()) return std::nullopt;
    reply.body = buffer_.substr(0, bodyLength);
    buffer_.erase(0, bodyLength);
    return reply;
  }

  // Whether the server has closed the connection: nothing more than what
  // was already read comes, and the end (or a reset) does, within the wait.
  bool ClosedByServer() {
    while (true) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, timeoutMs_) <= 0) return false;
      char byte[4096];
      const ssize_t got = ::recv(fd_, byte, sizeof byte, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return true;
      buffer_.append(byte, static_cast<std::size_t>(got));
    }
  }

  // Bytes read but not yet taken as an answer.
  const std::string& Unread() const { return buffer_; }

 private:
  bool Fill() {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, timeoutMs_) <= 0) return false;
    char bytes[16384];
    const ssize_t got = ::recv(fd_, bytes, sizeof bytes, 0);
    if (got < 0 && errno == EINTR) return true;
    if (got <= 0) return false;
    buffer_.append(bytes, static_cast<std::size_t>(got));
    return true;
  }

  int fd_ = -1;
  int timeoutMs_;
  std::string buffer_;
};

// The bytes of a request with a Host, the fields given and a Content-Length
// when there is a body (or when asked for one of 0 by a POST).
inline std::string RequestText(const std::string& method, const std::string& target,
                               const std::vector<std::pair<std::string, std::string>>& fields = {},
                               const std::string& body = {}) {
  std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (const auto& [name, value] : fields) text += name + ": " + value + "\r\n";
  if (!body.empty() || method == "POST") text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return text + "\r\n" + body;
}

// One request on a connection of its own; nullopt when no answer came.
inline std::optional<HttpReply> Exchange(int port, const std::string& method, const std::string& target,
                                         const std::vector<std::pair<std::string, std::string>>& fields = {},
                                         const std::string& body = {}) {
  HttpConnection connection(port);
  if (!connection.Connected() || !connection.Send(RequestText(method, target, fields, body))) return std::nullopt;
  return connection.Read();
}

}  // namespace server::testing
