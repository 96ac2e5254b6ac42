// The backend client over the browser's fetch, against real servers on
// loopback: run in a browser page by run_fetch_check.sh. The page's query
// names the servers: api (allows this page's origin, reads limited to 3 a
// minute), foreign (does not allow it) and silent (accepts and never answers).
// Each step's outcome is written into the page, and the whole sent to the
// page's server at /report; the last line says PASS or FAIL.

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/FetchTransport.h"
#include "common/HttpBackendClient.h"
#include "engine/Engine.h"

namespace {

using Common::BackendError;
using Common::BackendErrorCode;

// The value of one of the page's query parameters.
std::string QueryParameter(const char* name) {
  // A pointer fits an int on wasm32.
  char* value = reinterpret_cast<char*>(EM_ASM_INT(
      {
        const text = new URLSearchParams(location.search).get(UTF8ToString($0)) || "";
        const size = lengthBytesUTF8(text) + 1;
        const memory = _malloc(size);
        stringToUTF8(text, memory, size);
        return memory;
      },
      name));
  std::string text = value;
  free(value);
  return text;
}

// Shows one line in the page (and on the console).
void Show(const std::string& line) {
  std::printf("%s\n", line.c_str());
  EM_ASM(
      {
        let out = document.getElementById("fetch-check");
        if (!out) {
          out = document.createElement("pre");
          out.id = "fetch-check";
          document.body.appendChild(out);
        }
        out.textContent += UTF8ToString($0) + "\n";
      },
      line.c_str());
}

const char* CodeName(BackendErrorCode code) {
  switch (code) {
    case BackendErrorCode::ConnectionFailed: return "ConnectionFailed";
    case BackendErrorCode::TimedOut: return "TimedOut";
    case BackendErrorCode::NotLoggedIn: return "NotLoggedIn";
    case BackendErrorCode::InvalidRequest: return "InvalidRequest";
    case BackendErrorCode::ServerError: return "ServerError";
  }
  return "another error";
}

struct Check {
  engine::Engine engine{7};
  std::unique_ptr<Common::HttpBackendClient> api;
  std::unique_ptr<Common::HttpBackendClient> foreign;
  std::unique_ptr<Common::HttpBackendClient> silent;
  // The steps in order; each calls Next() once its answer is in.
  std::vector<std::function<void()>> steps;
  std::size_t next = 0;
  int failures = 0;

  void Next() {
    if (next < steps.size()) {
      steps[next++]();
      return;
    }
    Show(failures == 0 ? "fetch check: PASS" : "fetch check: FAIL (" + std::to_string(failures) + ")");
    // The page's own server takes the report.
    EM_ASM({
      document.title = "fetch check done";
      fetch("/report", {method: "POST", body: document.getElementById("fetch-check").textContent});
    });
  }
  void Expect(bool holds, const std::string& what) {
    Show(std::string(holds ? "ok   " : "FAIL ") + what);
    if (!holds) ++failures;
  }
  // A step that must fail with code; the message must hold the text.
  std::function<void(const BackendError&)> Failed(BackendErrorCode code, std::string what, std::string text = {}) {
    return [this, code, what, text](const BackendError& error) {
      Expect(error.code == code && error.message.find(text) != std::string::npos,
             what + ": " + CodeName(error.code) + ", " + error.message);
      Next();
    };
  }
  // A step that must succeed.
  std::function<void(const BackendError&)> Unexpected(std::string what) {
    return [this, what](const BackendError& error) {
      Expect(false, what + ": " + CodeName(error.code) + ", " + error.message);
      Next();
    };
  }
};

std::unique_ptr<Common::HttpBackendClient> ClientOf(engine::Engine& engine, const std::string& url,
                                                    double timeoutSeconds) {
  Common::HttpBackendSettings settings;
  settings.requestTimeoutSeconds = timeoutSeconds;
  return std::make_unique<Common::HttpBackendClient>(
      engine, std::make_unique<Common::FetchTransport>(url, engine.mainThread), settings);
}

Check* check = nullptr;

void Frame() { check->engine.mainThread.RunPosted(); }

}  // namespace

int main() {
  check = new Check;
  Check& c = *check;
  c.api = ClientOf(c.engine, QueryParameter("api"), 10);
  c.foreign = ClientOf(c.engine, QueryParameter("foreign"), 10);
  c.silent = ClientOf(c.engine, QueryParameter("silent"), 1);
  const Common::DeviceLoginRequest device{"browser-check-0123456789abcdef", true};

  c.steps.push_back([&c, device] {
    c.api->LoginWithDeviceId(
        device,
        [&c](const Common::LoginResult& login) {
          c.Expect(c.api->IsClientLoggedIn() && !login.playerId.empty(), "login over fetch starts a session");
          c.Next();
        },
        c.Unexpected("login"));
  });
  c.steps.push_back([&c] {
    c.api->UpdateDisplayName(
        {"Lucky \xE2\x99\xA0"},
        [&c](const Common::DisplayNameResult& name) {
          c.Expect(name.displayName == "Lucky \xE2\x99\xA0", "a POST with the token and a UTF-8 body");
          c.Next();
        },
        c.Unexpected("display name"));
  });
  c.steps.push_back([&c] {
    c.api->GetServerTime(
        [&c](const Common::ServerTimeResult& time) {
          c.Expect(time.utcMilliseconds > 1'700'000'000'000, "a GET with the token reads the server's time");
          c.Next();
        },
        c.Unexpected("time"));
  });
  // Reads are limited to 3 a minute: the time was one, two boards more, then the service is busy.
  for (int read = 0; read < 2; ++read)
    c.steps.push_back([&c] {
      c.api->GetLeaderboard(
          {"BronzeOne", 0, 30, true, true},
          [&c](const Common::LeaderboardResult& board) {
            c.Expect(board.entries.empty(), "a board read");
            c.Next();
          },
          c.Unexpected("board"));
    });
  c.steps.push_back([&c] {
    c.api->GetLeaderboard({"BronzeOne", 0, 30, true, true}, nullptr,
                          c.Failed(BackendErrorCode::ServerError, "a read over the limit is busy, with its wait",
                                   "retry after "));
  });
  c.steps.push_back([&c] {
    c.api->ExecuteFunction({"NoSuchFunction", {}, false}, nullptr,
                           c.Failed(BackendErrorCode::InvalidRequest, "a refusal keeps its status and reason",
                                    "status 404: unknown function"));
  });
  c.steps.push_back([&c, device] {
    c.foreign->LoginWithDeviceId(device, nullptr,
                                 c.Failed(BackendErrorCode::ConnectionFailed, "a server that does not allow the origin"));
  });
  c.steps.push_back([&c] {
    c.Expect(!c.engine.network.IsReachable(), "which marks the network not reachable");
    c.engine.network.SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    c.Next();
  });
  c.steps.push_back([&c, device] {
    c.silent->LoginWithDeviceId(device, nullptr,
                                c.Failed(BackendErrorCode::TimedOut, "a server that never answers times out"));
  });
  c.steps.push_back([&c] {
    bool secret = false;
    for (const auto& line : c.engine.log.Lines())
      secret = secret || line.text.find("browser-check-0123456789abcdef") != std::string::npos;
    c.Expect(!secret, "the device is never logged");
    c.Next();
  });
  c.Next();
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}
