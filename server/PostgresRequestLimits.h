#pragma once
// The request limits of every server process on one PostgreSQL database,
// counted in the database itself (request_limits, by the function
// callbreak_admit), so that a subject's limit holds however its requests
// are spread over the processes.
//
// Each window is kept as its admissions per slot (a twentieth of the window,
// 21 slots kept): a request passes while the slots that reach into the last
// window hold fewer than count. That never admits more than count in any
// window; a request may be held back for up to one slot longer than an exact
// count would hold it.
//
// A busy subject takes its admissions from the database a few at a time: a
// process that used up what it took within one slot asks for twice as many
// next (at most a fortieth of the count, and 16), counted at once, and hands
// them out in that slot only. So a subject's busy reads cost a fraction of a
// statement each, while a limit of a few dozen (statistic updates, new
// accounts) is counted one by one. What a process took and did not use is
// counted all the same: a subject at its limit may be held back a little
// earlier, never let past it.
//
// The cost: one statement per batch of the admissions that wait at once on
// one of its connections (a round trip, about 30 us of the database's time
// per subject in the batch), written without waiting for the database's sync
// (synchronous_commit off: a crash of the database forgets the last fraction
// of a second of counts, never a store's data).

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/GroupCommit.h"
#include "server/PostgresConnection.h"
#include "server/RequestLimiter.h"

namespace server {

class PostgresRequestLimits final : public RequestLimiter {
 public:
  // Connects to the database (whose schema has request_limits); throws StoreError when it cannot.
  PostgresRequestLimits(const std::string& url, std::array<RateLimit, kRequestKindCount> limits);
  ~PostgresRequestLimits() override;

  std::optional<int> Admit(std::string_view subject, RequestKind kind, std::int64_t nowUtcMilliseconds) override;

 private:
  struct Admission;
  // A queued admission: the batch reads it, its caller waits for the batch.
  struct AdmissionJob {
    Admission* admission;
    void operator()() const {}
  };
  // A connection and the batches that wait on it.
  struct Lane {
    std::unique_ptr<PostgresConnection> connection;
    std::unique_ptr<GroupCommit> batches;
    std::int64_t lastSweep = 0;
  };

  // Admissions a process took from the database and has not handed out yet.
  struct Taken {
    // The slot they were counted in; they go with it.
    std::int64_t slot = 0;
    int left = 0;
    // How many the last ask of this slot got.
    int lastGranted = 0;
  };

  // The width of a slot of the kind's window, in milliseconds.
  std::int64_t SlotMilliseconds(RequestKind kind) const;
  // The most admissions of the kind one ask may take.
  int MostAtOnce(RequestKind kind) const;
  // Asks the database for up to wanted admissions; how many it granted, or the seconds to wait.
  int Ask(std::string_view subject, RequestKind kind, std::int64_t now, int wanted, std::optional<int>& wait);
  // Runs the waiting admissions as one statement, in the order of their subjects.
  void RunBatch(Lane& lane, std::vector<GroupCommit::Job>& jobs, std::vector<std::exception_ptr>& outcomes);
  // Deletes the counts no window reaches any more, once per longest window.
  void SweepWhenDue(Lane& lane, std::int64_t now);

  std::array<RateLimit, kRequestKindCount> limits_;
  std::int64_t longestWindowMilliseconds_ = 0;
  std::vector<std::unique_ptr<Lane>> lanes_;
  std::mutex takenMutex_;
  // By kind and subject.
  std::unordered_map<std::string, Taken> taken_;
};

}  // namespace server
