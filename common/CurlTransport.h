#pragma once
// The backend transport over HTTP(S) with libcurl: one reused connection
// (keep-alive), a short connect time-out and the call's own total time-out.
// Failures are told apart by whether the request may have reached the
// service: could not connect or resolve (nothing sent) against a time-out or a
// connection lost after sending. The session token is never logged.

#include <mutex>
#include <string>

#include "common/BackendTransport.h"

namespace Common {

class CurlTransport final : public BackendTransport {
 public:
  // Seconds allowed to open a connection (less when the call's time-out is shorter).
  static constexpr double kConnectTimeoutSeconds = 3;
  // The most bytes of an answer read; a larger answer is not taken.
  static constexpr std::size_t kMaxAnswerBytes = 1 << 20;

  // A transport to the service at baseUrl ("http://host:port" or "https://...",
  // optionally with a path prefix); throws std::invalid_argument with the
  // reason when the address is not usable.
  explicit CurlTransport(std::string baseUrl);
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  // Whether url can name the service: http:// or https://, a host, no spaces,
  // control characters, query or fragment; why says what is wrong when not.
  static bool IsUsableUrl(const std::string& url, std::string& why);

  // One exchange on the reused connection.
  HttpAnswer Send(const HttpCall& call) override;

 private:
  // The service's address without a trailing "/".
  std::string baseUrl_;
  // The easy handle (a CURL*), reused so that its connection stays open.
  void* handle_ = nullptr;
  // One exchange at a time on the handle.
  std::mutex mutex_;
};

}  // namespace Common
