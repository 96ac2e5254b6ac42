#include "app/InProcessTransport.h"

#include "engine/KeepAside.h"
#include "server/SqliteServerStore.h"

namespace app {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding as a server does it; a '+' is a space in a query.
std::string Decode(std::string_view text, bool query) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
      i += 2;
    } else {
      out.push_back(query && c == '+' ? ' ' : c);
    }
  }
  return out;
}

void ReadQuery(std::string_view query, std::map<std::string, std::string>& into) {
  while (!query.empty()) {
    const auto end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    const auto equals = pair.find('=');
    if (!pair.empty())
      into[Decode(pair.substr(0, equals), true)] =
          equals == std::string_view::npos ? std::string() : Decode(pair.substr(equals + 1), true);
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
}

std::unique_ptr<server::ServerStore> OpenStore(const std::filesystem::path& file, engine::Engine& engine) {
  auto& mainThread = engine.mainThread;
  auto& log = engine.log;
  return std::make_unique<server::SqliteServerStore>(file.string(), [&mainThread, &log](const std::string& line) {
    mainThread.Post([&log, line] { log.Info("backend: " + line); });
  });
}

}  // namespace

server::ApiRequest ToApiRequest(const Common::HttpCall& call) {
  server::ApiRequest request;
  request.method = call.method;
  const std::string_view target = call.pathAndQuery;
  const auto question = target.find('?');
  request.path = Decode(target.substr(0, question), false);
  if (question != std::string_view::npos) ReadQuery(target.substr(question + 1), request.query);
  if (!call.bearerToken.empty()) request.authorization = "Bearer " + call.bearerToken;
  request.body = call.body;
  return request;
}

InProcessTransport::InProcessTransport(std::unique_ptr<server::ServerStore> store)
    : store_(std::move(store)), api_(*store_, server::ApiConfig{}) {}

std::unique_ptr<InProcessTransport> InProcessTransport::Open(const std::filesystem::path& file, engine::Engine& engine) {
  engine::Log& log = engine.log;
  try {
    return std::make_unique<InProcessTransport>(OpenStore(file, engine));
  } catch (const server::StoreError& error) {
    log.Error("backend: cannot use " + file.string() + " (" + error.what() + ")");
    if (error.kind != server::StoreError::Kind::ForeignFile) {
      log.Info("backend: playing offline this run");
      return nullptr;
    }
  }
  // A damaged file holds no progress (that is on the device): keep it for a look, start anew.
  if (!engine::KeepAside(file, "damaged", {"-wal", "-shm"}, log)) return nullptr;
  try {
    auto transport = std::make_unique<InProcessTransport>(OpenStore(file, engine));
    log.Info("backend: started a new " + file.string());
    return transport;
  } catch (const server::StoreError& error) {
    log.Error("backend: cannot make " + file.string() + " either (" + error.what() + "); playing offline");
    return nullptr;
  }
}

Common::HttpAnswer InProcessTransport::Send(const Common::HttpCall& call) {
  const server::ApiResponse response = api_.Handle(ToApiRequest(call));
  Common::HttpAnswer answer;
  answer.outcome = Common::HttpAnswer::Outcome::Answered;
  answer.status = response.status;
  answer.body = response.body;
  answer.retryAfterSeconds = response.retryAfterSeconds.value_or(0);
  return answer;
}

}  // namespace app
