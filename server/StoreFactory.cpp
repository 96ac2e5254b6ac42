#include "server/StoreFactory.h"

#include "server/PostgresServerStore.h"
#include "server/SqliteServerStore.h"

namespace server {
namespace {

constexpr std::string_view kSqlitePrefix = "sqlite:";

bool StartsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

std::unique_ptr<ServerStore> OpenServerStore(const std::string& spec, std::string& error) {
  try {
    if (StartsWith(spec, kSqlitePrefix)) {
      const std::string path = spec.substr(kSqlitePrefix.size());
      if (path.empty()) {
        error = "the sqlite: store needs a file path";
        return nullptr;
      }
      return std::make_unique<SqliteServerStore>(path);
    }
    if (StartsWith(spec, "postgresql://") || StartsWith(spec, "postgres://"))
      return std::make_unique<PostgresServerStore>(spec);
  } catch (const std::exception& failure) {
    error = failure.what();
    return nullptr;
  }
  error = "unknown store: give sqlite:PATH or postgresql://USER:PASSWORD@HOST/DATABASE";
  return nullptr;
}

}  // namespace server
