// The store's recovery on any file in the store's place: the bytes are
// written as store.db (the corpus holds real stores, which the fuzzer
// mutates), the store is opened as the game opens it, its values are read as
// the game reads them, and a game event is played on it. Opening never
// crashes and always gives a store; a file that was damaged is kept aside
// byte for byte; what the event stored reads back, in this run and after the
// store is opened again, from a file that passes its check and tells of no
// more damage.

#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/SqliteStore.h"
#include "fuzz/FuzzCheck.h"

namespace {

namespace fs = std::filesystem;

// One folder for the run, emptied for each input.
const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path made = fs::temp_directory_path() / ("callbreak-fuzz-store-" + std::to_string(::getpid()));
    fs::create_directories(made);
    return made;
  }();
  return folder;
}

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The values the game reads at its start, through the checked reads.
void ReadAsTheGameDoes(const engine::KeyValueStore& store) {
  for (const char* key : {"CoinKey", "TrophyKey"}) (void)store.GetInt(key, engine::kAnyInt);
  const auto waiting = store.GetInt("VelmarWinningAmountKey", {0, 1'000'000'000});
  fuzz::Check(!waiting || (*waiting >= 0 && *waiting <= 1'000'000'000), "a checked read stays in its range");
  const auto avatar = store.GetInt("AvatarKey", {0, 15});
  fuzz::Check(!avatar || (*avatar >= 0 && *avatar <= 15), "a checked read stays in its range");
  (void)store.GetString("NameKey");
  (void)store.GetString("VelmarWinningReportKey");
  const auto fire = store.GetInt64Text("ScheduledNotification0.FireTime", 0, 253'402'300'799);
  fuzz::Check(!fire || (*fire >= 0 && *fire <= 253'402'300'799), "a checked wide read stays in its range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path dir = Folder();
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) fs::remove_all(entry.path(), error);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(dir / "store.db", std::ios::binary) << bytes;

  engine::Log log;
  log.SetCapacity(0);
  {
    const auto store = engine::OpenStore(dir, log);
    fuzz::Check(store != nullptr, "a store is always given");
    ReadAsTheGameDoes(*store);
    // A file kept aside as damaged is kept as it was found.
    for (const auto& entry : fs::directory_iterator(dir, error))
      if (entry.path().filename().string().rfind("store.db.damaged-", 0) == 0)
        fuzz::Check(ReadWhole(entry.path()) == bytes, "the damaged file is kept aside byte for byte");
    if (!store->CanSave()) return 0;
    // A game's end, as one batch.
    auto batch = store->BeginTransaction();
    store->SetInt("CoinKey", 10300);
    store->SetInt("TrophyKey", 12);
    store->SetInt("VelmarWinningAmountKey", 300);
    store->DeleteKey("CBDRoundNoKey");
    fuzz::Check(batch.Commit(), "a batch on a store that can save is stored");
    fuzz::Check(store->GetInt("CoinKey", engine::kAnyInt) == 10300, "what was stored reads back");
    (void)store->TakeDamageNotice();
  }
  const auto again = engine::OpenStore(dir, log);
  fuzz::Check(again->GetInt("CoinKey", engine::kAnyInt) == 10300 && again->GetInt("TrophyKey", engine::kAnyInt) == 12 &&
                  again->GetInt("VelmarWinningAmountKey", {0, 1'000'000'000}) == 300 && !again->HasKey("CBDRoundNoKey"),
              "what was stored reads back after the store is opened again");
  const std::string notice = again->TakeDamageNotice();
  if (!notice.empty()) std::fprintf(stderr, "the damage told: %s\n", notice.c_str());
  fuzz::Check(notice.empty(), "a store the game wrote tells of no damage");
  auto* sqlite = dynamic_cast<engine::SqliteStore*>(again.get());
  fuzz::Check(sqlite && sqlite->Database().QueryText("PRAGMA integrity_check") == "ok", "the store file passes its check");
  return 0;
}
