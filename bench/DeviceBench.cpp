/*
 * Measures two small costs: committing an integer to a SQLite store on disk, and drawing a number
 * from the engine's random generator. The store benchmark works in its own temporary folder, which
 * it removes at the end.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SqliteStore.h"

namespace {

// One durable write per iteration: a committed, synced transaction.
void BM_StoreSetInt(benchmark::State& state) {
  // mkdtemp replaces the six X characters in place, so dir holds the real folder name afterwards.
  std::string dir = (std::filesystem::temp_directory_path() / "callbreak-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  {
    // This inner block ends the store before its log, and both before the folder is deleted.
    engine::Log log;
    auto store = engine::SqliteStore::Open(std::filesystem::path(dir) / "store.db", log);
    if (!store) {
      state.SkipWithError("cannot open the store");
    } else {
      int value = 0;
      for (auto _ : state) store->SetInt("coins", ++value);
    }
  }
  std::error_code error;
  std::filesystem::remove_all(dir, error);
}
BENCHMARK(BM_StoreSetInt);

void BM_RandomRange(benchmark::State& state) {
  engine::Random random(1);
  for (auto _ : state) benchmark::DoNotOptimize(random.Range(0, 52));
}
BENCHMARK(BM_RandomRange);

}  // namespace
