/*
 * Sends backend requests through the browser's fetch, one at a time and in the order of the calls.
 * Send queues a job and StartNext launches it; OnFetchEnded copies the result into a report,
 * ReadFetchReport turns that into an answer, and Deliver posts it to the main thread's queue. The
 * queue and the in-flight flag live in a shared State that fetches and posted answers hold only
 * weakly, so answers are dropped once the transport is gone. Outside Emscripten only the header
 * and report reading is built.
 */
#include "common/FetchTransport.h"

#include <algorithm>
#include <cctype>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <deque>
#include <stdexcept>
#include <utility>
#include <vector>

#include "common/ServiceUrl.h"
#endif

namespace Common {
namespace {

// A fetch that ends this close to its time-out (or later) ran out of time.
constexpr double kTimeoutSlackSeconds = 0.05;

// Compares from position at without copying the line; prefix must be in lower case.
bool StartsWithNoCase(const std::string& text, std::size_t at, const char* prefix) {
  for (std::size_t i = 0; prefix[i]; ++i)
    if (at + i >= text.size() || std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i]) return false;
  return true;
}

}  // namespace

// Goes through the headers line by line and returns the last Retry-After that starts with a
// number, or 0 when there is none.
int RetryAfterSeconds(const std::string& headerLines) {
  int seconds = 0;
  std::size_t lineStart = 0;
  while (lineStart < headerLines.size()) {
    std::size_t lineEnd = headerLines.find('\n', lineStart);
    // The last line may lack a line break; it then ends with the text.
    if (lineEnd == std::string::npos) lineEnd = headerLines.size();
    if (StartsWithNoCase(headerLines, lineStart, "retry-after:")) {
      // 12 is the length of "retry-after:". For "Retry-After: 30" the space is skipped and the
      // digits give 30; a trailing carriage return ends the number.
      std::size_t at = lineStart + 12;
      while (at < lineEnd && (headerLines[at] == ' ' || headerLines[at] == '\t')) ++at;
      long long value = 0;
      std::size_t digits = 0;
      // Nine digits at most, so the value always fits the int it is cast to.
      for (; at < lineEnd && std::isdigit(static_cast<unsigned char>(headerLines[at])) && digits < 9; ++at, ++digits)
        value = value * 10 + (headerLines[at] - '0');
      if (digits > 0) seconds = static_cast<int>(value);
    }
    lineStart = lineEnd + 1;
  }
  return seconds;
}

HttpAnswer ReadFetchReport(const FetchReport& report, const HttpCall& call) {
  HttpAnswer answer;
  // Any HTTP status counts as an answer, errors included; only statuses outside this range go on
  // to the time-out check.
  if (report.status >= 100 && report.status <= 599) {
    if (report.body.size() > kMaxFetchAnswerBytes) {
      // It was sent and perhaps applied: as a time-out, never as an answer.
      answer.outcome = HttpAnswer::Outcome::TimedOut;
      answer.problem = "the answer was larger than " + std::to_string(kMaxFetchAnswerBytes) + " bytes";
      return answer;
    }
    answer.outcome = HttpAnswer::Outcome::Answered;
    answer.status = report.status;
    answer.body = report.body;
    answer.retryAfterSeconds = RetryAfterSeconds(report.headers);
    return answer;
  }
  // The report does not say why a fetch failed, so the elapsed time decides. With a time-out of 10
  // s, a failure after 9.96 s counts as timed out and one after 0.2 s as a failed connection.
  if (report.elapsedSeconds + kTimeoutSlackSeconds >= call.timeoutSeconds) {
    answer.outcome = HttpAnswer::Outcome::TimedOut;
    answer.problem = "no answer within " + std::to_string(static_cast<int>(call.timeoutSeconds)) + " s";
    return answer;
  }
  answer.outcome = HttpAnswer::Outcome::ConnectionFailed;
  answer.problem = report.status == 0
                       ? "the browser could not reach the service (no connection, or the service does not "
                         "allow this page's origin)"
                       : "the browser answered status " + std::to_string(report.status);
  return answer;
}

#if defined(__EMSCRIPTEN__)

namespace {

// Whether a header value can carry the text (no line breaks or other control characters).
bool IsHeaderSafe(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u != 0x7F;
  });
}

}  // namespace

struct FetchTransport::State {
  // One exchange, waiting or in flight.
  struct Job {
    HttpCall call;
    HttpDone done;
  };
  // What a fetch in flight holds: the request's buffers must outlive it, and
  // it must still find (or miss) the transport when it ends.
  struct Flight {
    // Weak, so a fetch in flight does not keep the state alive after the transport is destroyed.
    std::weak_ptr<State> state;
    Job job;
    std::vector<std::string> headerTexts;
    // Points into the strings of headerTexts, which must not change once this is filled.
    std::vector<const char*> headers;
    double startMs = 0;
  };

  State(std::string base, engine::MainThreadQueue& queue) : baseUrl(std::move(base)), mainThread(queue) {}

  std::string baseUrl;
  // Held by reference: the queue must outlive the state.
  engine::MainThreadQueue& mainThread;
  // Oldest first.
  std::deque<Job> waiting;
  // With only one fetch at a time, answers cannot overtake each other.
  bool inFlight = false;
};

void FetchTransport::Deliver(const std::shared_ptr<State>& state, HttpDone done, HttpAnswer answer) {
  // Posted even for a request refused at once, so done never runs inside Send.
  state->mainThread.Post([alive = std::weak_ptr<State>(state), done = std::move(done), answer = std::move(answer)] {
    // Checked when the task runs, so destroying the transport after the post still drops the
    // answer.
    if (alive.lock()) done(answer);
  });
}

// Serves as both the success and the error callback; the report's status and elapsed time tell the
// cases apart.
void FetchTransport::OnFetchEnded(emscripten_fetch_t* fetch) {
  auto* flight = static_cast<State::Flight*>(fetch->userData);
  FetchReport report;
  report.status = fetch->status;
  // Copies at most one byte beyond the limit, which is enough for ReadFetchReport to see that the
  // answer is too large.
  if (fetch->data && fetch->numBytes > 0)
    report.body.assign(fetch->data, static_cast<std::size_t>(std::min<unsigned long long>(
                                        fetch->numBytes, kMaxFetchAnswerBytes + 1)));
  if (const std::size_t length = emscripten_fetch_get_response_headers_length(fetch); length > 0) {
    // The reported length leaves out the terminating zero, hence the extra byte.
    std::vector<char> text(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
    report.headers = text.data();
  }
  report.elapsedSeconds = (emscripten_get_now() - flight->startMs) / 1000;
  // Closing frees the fetch and its data, so everything needed has been copied into the report by
  // now.
  emscripten_fetch_close(fetch);
  const std::shared_ptr<State> state = flight->state.lock();
  if (state) {
    state->inFlight = false;
    Deliver(state, std::move(flight->job.done), ReadFetchReport(report, flight->job.call));
  }
  // The browser is done with the request's buffers, so the flight is freed whether or not the
  // transport still exists.
  delete flight;
  if (state) StartNext(state);
}

void FetchTransport::StartNext(const std::shared_ptr<State>& state) {
  // Goes round again only when a job was refused or could not start; a started fetch sets inFlight
  // and ends the loop.
  while (!state->inFlight && !state->waiting.empty()) {
    State::Job job = std::move(state->waiting.front());
    state->waiting.pop_front();
    if (!IsHeaderSafe(job.call.bearerToken)) {
      // Keeps the default outcome, ConnectionFailed, which fits because nothing was sent.
      HttpAnswer refused;
      refused.problem = "the session token holds characters a header cannot carry";
      Deliver(state, std::move(job.done), std::move(refused));
      continue;
    }
    // Owned by the fetch from here on: OnFetchEnded deletes it, or the branch below when the fetch
    // does not start.
    auto* flight = new State::Flight{state, std::move(job), {}, {}, emscripten_get_now()};
    const HttpCall& call = flight->job.call;
    flight->headerTexts = {"Accept", "application/json"};
    if (!call.body.empty()) flight->headerTexts.insert(flight->headerTexts.end(), {"Content-Type", "application/json"});
    if (!call.bearerToken.empty())
      flight->headerTexts.insert(flight->headerTexts.end(), {"Authorization", "Bearer " + call.bearerToken});
    // Done after the last insert, because a growing vector moves its strings and would leave these
    // pointers dangling. Names and values alternate, and a null pointer ends the list.
    for (const std::string& text : flight->headerTexts) flight->headers.push_back(text.c_str());
    flight->headers.push_back(nullptr);

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    // The initialisation zeroed the struct, so leaving the last byte untouched keeps the name
    // terminated.
    std::strncpy(attributes.requestMethod, call.method.c_str(), sizeof(attributes.requestMethod) - 1);
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = static_cast<unsigned long>(std::max(1.0, call.timeoutSeconds * 1000));
    attributes.requestHeaders = flight->headers.data();
    if (!call.body.empty()) {
      // Not copied, so it must point into the flight's own call, which lives until the fetch ends.
      attributes.requestData = call.body.data();
      attributes.requestDataSize = call.body.size();
    }
    attributes.userData = flight;
    attributes.onsuccess = OnFetchEnded;
    attributes.onerror = OnFetchEnded;
    state->inFlight = true;
    const std::string url = state->baseUrl + call.pathAndQuery;
    // No callback follows a fetch that did not start, so its answer is delivered and its flight
    // freed here; the loop then tries the next job.
    if (!emscripten_fetch(&attributes, url.c_str())) {
      state->inFlight = false;
      HttpAnswer failed;
      failed.problem = "the browser could not start the request";
      Deliver(state, std::move(flight->job.done), std::move(failed));
      delete flight;
    }
  }
}

FetchTransport::FetchTransport(std::string baseUrl, engine::MainThreadQueue& mainThread) {
  std::string why;
  if (!IsUsableServiceUrl(baseUrl, why)) throw std::invalid_argument(why);
  state_ = std::make_shared<State>(ServiceBase(std::move(baseUrl)), mainThread);
}

// A fetch in flight is not closed here: closing one the browser still runs
// would leave it writing into freed memory. It finds the state gone and ends unseen.
FetchTransport::~FetchTransport() = default;

void FetchTransport::Send(HttpCall call, HttpDone done) {
  // While another fetch is in flight the job just waits; OnFetchEnded starts it when its turn
  // comes.
  state_->waiting.push_back(State::Job{std::move(call), std::move(done)});
  StartNext(state_);
}

#endif

}  // namespace Common
