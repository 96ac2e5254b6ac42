#pragma once
// Identical reads that run at once share one query, yet none is answered
// from a query older than its own call: a caller takes the result of the
// first query of its key that started after the call began, running it
// itself when none is running. So under load one query serves every caller
// that waited for it, and an answer still reflects every write committed
// before its call began. Safe from many threads.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/ServerStore.h"

namespace server {

class SharedReads {
 public:
  // Runs the read of the key, or waits for a fresh one of another caller;
  // rethrows the failure of the query it would have taken.
  std::vector<BoardEntry> Read(const std::string& key, const std::function<std::vector<BoardEntry>()>& query);

 private:
  // The queries of one key while callers of it are waiting.
  struct Flight {
    std::condition_variable done;
    bool running = false;
    std::int64_t started = 0;
    std::int64_t finished = 0;
    // Shared, so the many callers of one query copy it after the lock is let go.
    std::shared_ptr<const std::vector<BoardEntry>> result;
    // The failure of the last finished query, if it failed.
    std::exception_ptr failure;
    int callers = 0;
  };

  std::mutex mutex_;
  // Only the keys with callers: the last one out removes its key.
  std::map<std::string, std::shared_ptr<Flight>, std::less<>> flights_;
};

}  // namespace server
