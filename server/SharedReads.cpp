/*
 * Callers of one key meet in a Flight, whose started and finished counters number its queries.
 * Each caller needs a run numbered above those already started; it sleeps while one is running and
 * otherwise runs the next itself. The one mutex guards the map and the Flight fields, and is let
 * go while a query runs.
 */
#include "server/SharedReads.h"

namespace server {

std::vector<BoardEntry> SharedReads::Read(const std::string& key,
                                          const std::function<std::vector<BoardEntry>()>& query) {
  std::unique_lock lock(mutex_);
  std::shared_ptr<Flight>& slot = flights_[key];
  if (!slot) slot = std::make_shared<Flight>();
  const std::shared_ptr<Flight> flight = slot;
  ++flight->callers;
  // A query running now may have begun before this call: only a later one will do.
  const std::int64_t needed = flight->started + 1;
  // With run 3 in progress, needed is 4: the caller sleeps through 3, then the first waiter to
  // wake runs 4.
  while (flight->finished < needed) {
    if (flight->running) {
      flight->done.wait(lock);
      continue;
    }
    flight->running = true;
    const std::int64_t run = ++flight->started;
    lock.unlock();
    std::shared_ptr<const std::vector<BoardEntry>> result;
    std::exception_ptr failure;
    try {
      result = std::make_shared<const std::vector<BoardEntry>>(query());
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    flight->result = std::move(result);
    flight->failure = failure;
    flight->finished = run;
    flight->running = false;
    flight->done.notify_all();
  }
  const std::shared_ptr<const std::vector<BoardEntry>> result = flight->result;
  const std::exception_ptr failure = flight->failure;
  if (--flight->callers == 0) flights_.erase(key);
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
  return *result;
}

}  // namespace server
