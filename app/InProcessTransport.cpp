#include "app/InProcessTransport.h"

#include <sqlite3.h>

#include <exception>
#include <string>
#include <vector>

#include "engine/DamagedFileSalvage.h"
#include "engine/KeepAside.h"
#include "engine/StoreRecovery.h"
#include "server/RequestTarget.h"
#include "server/SqliteServerStore.h"

namespace app {
namespace {

std::unique_ptr<server::ServerStore> OpenStore(const std::filesystem::path& file, engine::Engine& engine) {
  auto& mainThread = engine.mainThread;
  auto& log = engine.log;
  return std::make_unique<server::SqliteServerStore>(file.string(), [&mainThread, &log](const std::string& line) {
    mainThread.Post([&log, line] { log.Info("backend: " + line); });
  });
}

// The built-in server serves this device alone: the per-account limits that
// guard a shared server would only hold back a run in virtual time, whose
// minutes pass in milliseconds (the simulator's uploads and reports).
server::ApiConfig LocalConfig() {
  server::ApiConfig config;
  config.limits.fill(server::RateLimit{1'000'000, 1});
  return config;
}

// The tables the server's store has made in the file.
std::vector<std::string> TablesOf(engine::SqliteDatabase& db) {
  std::vector<std::string> tables;
  engine::SqliteStatement list =
      db.Prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
  while (list.IsValid() && list.Step() == engine::StepResult::Row) tables.push_back(list.ColumnText(0));
  return tables;
}

// Fills the fresh file that took the damaged one's place with every row that
// still reads in it (logged): the server's store makes its tables first.
void SalvageInto(const std::filesystem::path& file, const std::filesystem::path& damaged, engine::Engine& engine) {
  try {
    OpenStore(file, engine);
  } catch (const std::exception& error) {
    engine.log.Error("backend: cannot make the fresh " + file.string() + " (" + error.what() + "); nothing is salvaged");
    return;
  }
  engine::SqliteDatabase fresh(file, SQLITE_OPEN_READWRITE);
  const engine::SalvageResult salvage = engine::SalvageRows(damaged, fresh, TablesOf(fresh), "backend", engine.log);
  if (salvage.complete)
    engine.log.Info("backend: every row of the damaged file was kept (" + std::to_string(salvage.kept) + ")");
  else
    engine.log.Error("backend: kept " + std::to_string(salvage.kept) +
                     " rows of the damaged file; the rest were lost (the lines above say which tables)");
}

}  // namespace

server::ApiRequest ToApiRequest(const Common::HttpCall& call) {
  server::ApiRequest request;
  request.method = call.method;
  server::ReadRequestTarget(call.pathAndQuery, request);
  if (!call.bearerToken.empty()) request.authorization = "Bearer " + call.bearerToken;
  request.body = call.body;
  return request;
}

InProcessTransport::InProcessTransport(std::unique_ptr<server::ServerStore> store)
    : store_(std::move(store)), api_(*store_, LocalConfig()) {}

std::unique_ptr<InProcessTransport> InProcessTransport::Open(const std::filesystem::path& file, engine::Engine& engine) {
  engine::Log& log = engine.log;
  // Checked as the store's file is: a damaged one (cut short, a flipped byte, a
  // garbage header, empty) is kept aside and what reads of it is salvaged; one
  // that cannot be written now is left as it is, and the run plays offline.
  {
    engine::CheckedDatabase checked = engine::OpenCheckedDatabase(file, "backend", log);
    if (!checked.saveProblem.empty() || !checked.db.IsOpen()) {
      log.Error("backend: cannot use " + file.string() + " (" +
                (checked.saveProblem.empty() ? std::string("it cannot be opened") : checked.saveProblem) +
                "); playing offline this run");
      return nullptr;
    }
    checked.db.Close();
    if (checked.keptAside) SalvageInto(file, *checked.keptAside, engine);
  }
  try {
    return std::make_unique<InProcessTransport>(OpenStore(file, engine));
  } catch (const server::StoreError& error) {
    log.Error("backend: cannot use " + file.string() + " (" + error.what() + ")");
    if (error.kind != server::StoreError::Kind::ForeignFile) {
      log.Info("backend: playing offline this run");
      return nullptr;
    }
  } catch (const std::exception& error) {
    // E.g. a build without threads where the store wants one: no local server, no crash.
    log.Error("backend: cannot run the local server on " + file.string() + " (" + error.what() + "); playing offline");
    return nullptr;
  }
  // A damaged file holds no progress (that is on the device): keep it for a look, start anew.
  if (!engine::KeepAside(file, "damaged", {"-wal", "-shm", "-journal"}, log)) return nullptr;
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
