/*
 * Makes one blocking HTTP exchange at a time on a single reused libcurl handle. The constructor
 * checks the address and prepares libcurl before making the handle; Send then resets the handle,
 * sets its options, runs the transfer and sorts the result into one of three outcomes. Body and
 * header callbacks fill a Reception on Send's stack while the transfer runs. A mutex covers the
 * whole exchange because the handle and its options are shared by all calls.
 */
#include "common/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "common/ServiceUrl.h"

namespace Common {
namespace {

// curl_global_init is not thread-safe in every libcurl: once per process.
void InitialiseCurlOnce() {
  // Threads that arrive during the first initialisation wait until it has finished.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Only the text is lowered, so prefix must be given in lower case. A text shorter than the prefix
// does not match.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (std::size_t i = 0; prefix[i]; ++i)
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Whether a header value can carry the text (no line breaks or other control characters).
bool IsHeaderSafe(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    // The cast keeps bytes from 0x80 up positive, so UTF-8 text passes, while tab (0x09), line
    // feed (0x0A) and carriage return (0x0D) are refused.
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u != 0x7F;
  });
}

// What an exchange collects from curl's callbacks.
struct Reception {
  std::string body;
  int retryAfterSeconds = 0;
  // Lets Send tell a transfer stopped by the size limit from one that failed by itself.
  bool tooLarge = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& reception = *static_cast<Reception*>(user);
  const std::size_t bytes = size * count;
  // libcurl may deliver a body in many pieces, so the sum is checked before each append. A body of
  // exactly 1048576 bytes is still taken; one byte more stops the transfer.
  if (reception.body.size() + bytes > CurlTransport::kMaxAnswerBytes) {
    reception.tooLarge = true;
    return 0;  // stops the transfer
  }
  reception.body.append(data, bytes);
  return bytes;
}

// Reads Retry-After (in seconds; the date form is ignored), per answer: an
// interim answer's headers are forgotten when the next status line comes.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& reception = *static_cast<Reception*>(user);
  const std::size_t bytes = size * count;
  // The data has no terminating zero, so the length must be passed along.
  const std::string line(data, bytes);
  if (StartsWithNoCase(line, "http/")) reception.retryAfterSeconds = 0;
  if (StartsWithNoCase(line, "retry-after:")) {
    std::size_t at = line.find(':') + 1;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    long long seconds = 0;
    std::size_t digits = 0;
    // Nine digits at most, so the largest value, 999999999, fits an int. "Retry-After: 120" gives
    // 120; a date starts with a letter, yields no digits and leaves the value unchanged.
    for (; at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])) && digits < 9; ++at, ++digits)
      seconds = seconds * 10 + (line[at] - '0');
    if (digits > 0) reception.retryAfterSeconds = static_cast<int>(seconds);
  }
  return bytes;
}

// Failures in which the request cannot have reached the service.
bool NothingWasSent(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return true;
    // A time-out lands here even when it struck while connecting; Send settles that case by the
    // number of request bytes.
    default:
      return false;
  }
}

// Frees a header list when the exchange ends.
struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  // curl_slist_append copies the text, so a temporary string may be passed.
  void Add(const std::string& header) { list = curl_slist_append(list, header.c_str()); }
};

}  // namespace

CurlTransport::CurlTransport(std::string baseUrl) {
  std::string why;
  if (!IsUsableUrl(baseUrl, why)) throw std::invalid_argument(why);
  while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
  baseUrl_ = std::move(baseUrl);
  InitialiseCurlOnce();
  handle_ = curl_easy_init();
  if (!handle_) throw std::runtime_error("libcurl could not make a connection handle");
}

CurlTransport::~CurlTransport() { curl_easy_cleanup(static_cast<CURL*>(handle_)); }

bool CurlTransport::IsUsableUrl(const std::string& url, std::string& why) { return IsUsableServiceUrl(url, why); }

HttpAnswer CurlTransport::Send(const HttpCall& call) {
  // An easy handle must not be used by two threads at once; a second caller waits here until the
  // first exchange is over.
  std::lock_guard<std::mutex> lock(mutex_);
  HttpAnswer answer;
  if (!IsHeaderSafe(call.bearerToken)) {
    // Refused before the transfer starts, so this outcome's promise that nothing was sent holds.
    answer.outcome = HttpAnswer::Outcome::ConnectionFailed;
    answer.problem = "the session token holds characters a header cannot carry";
    return answer;
  }
  auto* curl = static_cast<CURL*>(handle_);
  // Reset keeps the open connection and the resolver's cache.
  curl_easy_reset(curl);
  Reception reception;
  char errorText[CURL_ERROR_SIZE] = {};
  const std::string url = baseUrl_ + call.pathAndQuery;
  // At least 1 ms, because libcurl reads 0 as no limit. A time-out of 10 s gives 10000 ms in total
  // and 3000 ms to connect; one of 2 s gives 2000 ms for both.
  const auto totalMs = static_cast<long>(std::max(1.0, call.timeoutSeconds * 1000));
  const long connectMs = std::min(totalMs, static_cast<long>(kConnectTimeoutSeconds * 1000));

  HeaderList headers;
  headers.Add("Accept: application/json");
  headers.Add("Content-Type: application/json");
  headers.Add("Expect:");  // no 100-continue round trip for larger bodies
  if (!call.bearerToken.empty()) headers.Add("Authorization: Bearer " + call.bearerToken);

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#endif
  // Keeps libcurl from using signals for time-outs, which do not suit a transfer on a worker
  // thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
  curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "callbreak/" CALLBREAK_VERSION);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reception);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reception);
  if (call.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    // Replaces only the method's name; CURLOPT_POST below still makes libcurl send the body, for
    // example with a PUT.
    if (call.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, call.method.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The explicit size sends a body that contains zero bytes whole.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(call.body.size()));
    // libcurl keeps this pointer without copying the text; call outlives the transfer, so it stays
    // valid.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.c_str());
  }

  const CURLcode code = curl_easy_perform(curl);
  // The handle keeps pointers to these buffers: forget them before they go.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  // Error statuses such as 404 or 429 arrive here too, since libcurl is not told to fail on them.
  // They count as answered and the caller judges the status.
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    answer.outcome = HttpAnswer::Outcome::Answered;
    answer.status = static_cast<int>(status);
    answer.body = std::move(reception.body);
    answer.retryAfterSeconds = reception.retryAfterSeconds;
    return answer;
  }
  long requestBytes = 0;
  curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &requestBytes);
  // The byte count catches what the code alone leaves open: a time-out during connecting has sent
  // 0 bytes and becomes ConnectionFailed, while one after the request went out becomes TimedOut.
  const bool unsent = NothingWasSent(code) || requestBytes == 0;
  answer.outcome = unsent ? HttpAnswer::Outcome::ConnectionFailed : HttpAnswer::Outcome::TimedOut;
  answer.problem = reception.tooLarge ? "the answer was larger than " + std::to_string(kMaxAnswerBytes) + " bytes"
                                      : std::string(curl_easy_strerror(code));
  // After a size stop, libcurl's own text would only describe a write error, so it is left out.
  if (!reception.tooLarge && errorText[0] != '\0') answer.problem += std::string(" (") + errorText + ")";
  return answer;
}

}  // namespace Common
