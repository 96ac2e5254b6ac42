#include "server/PostgresRequestLimits.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace server {
namespace {

// Slots of a window; one more is kept for the window's oldest part.
constexpr int kSlots = 20;
// Connections, each with its own batches: a subject always takes the same one.
constexpr int kLanes = 2;
// Rows deleted by one sweep statement.
constexpr int kSweptAtOnce = 10'000;

constexpr PostgresStatement kAdmit{
    "admit", "SELECT job, wait_ms FROM callbreak_admit($1::text[], $2::smallint[], $3::integer[], $4::bigint[], "
             "$5::bigint, $6::integer)"};
constexpr PostgresStatement kSweep{
    "sweep_limits",
    "DELETE FROM request_limits WHERE ctid IN (SELECT ctid FROM request_limits WHERE updated_ms < $1 LIMIT $2)"};

}  // namespace

struct PostgresRequestLimits::Admission {
  std::string subject;
  RequestKind kind = RequestKind::Read;
  std::int64_t now = 0;
  std::optional<int> wait;
};

PostgresRequestLimits::PostgresRequestLimits(const std::string& url, std::array<RateLimit, kRequestKindCount> limits)
    : limits_(limits) {
  for (const RateLimit& limit : limits_)
    longestWindowMilliseconds_ = std::max(longestWindowMilliseconds_, std::int64_t{limit.windowSeconds} * 1000);
  for (int i = 0; i < kLanes; ++i) {
    auto lane = std::make_unique<Lane>();
    // Counts are not worth a wait for the database's disk.
    lane->connection = std::make_unique<PostgresConnection>(url, "SET synchronous_commit = off");
    Lane& self = *lane;
    lane->batches = std::make_unique<GroupCommit>(
        [this, &self](std::vector<GroupCommit::Job>& jobs, std::vector<std::exception_ptr>& outcomes) {
          RunBatch(self, jobs, outcomes);
        });
    lanes_.push_back(std::move(lane));
  }
}

PostgresRequestLimits::~PostgresRequestLimits() = default;

std::optional<int> PostgresRequestLimits::Admit(std::string_view subject, RequestKind kind,
                                                std::int64_t nowUtcMilliseconds) {
  Admission admission{std::string(subject), kind, nowUtcMilliseconds, std::nullopt};
  Lane& lane = *lanes_[std::hash<std::string_view>{}(subject) % lanes_.size()];
  lane.batches->Run(AdmissionJob{&admission});
  return admission.wait;
}

void PostgresRequestLimits::RunBatch(Lane& lane, std::vector<GroupCommit::Job>& jobs,
                                     std::vector<std::exception_ptr>&) {
  std::vector<Admission*> admissions;
  for (GroupCommit::Job& job : jobs) admissions.push_back(job.target<AdmissionJob>()->admission);
  // Rows are locked in one order by every process's batches, so two never deadlock.
  std::vector<std::size_t> order(admissions.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::tie(admissions[a]->subject, admissions[a]->kind) < std::tie(admissions[b]->subject, admissions[b]->kind);
  });
  std::vector<std::string> subjects, kinds, allowed, windows;
  std::int64_t now = 0;
  for (const std::size_t i : order) {
    const Admission& admission = *admissions[i];
    const RateLimit& limit = limits_[static_cast<std::size_t>(admission.kind)];
    subjects.push_back(admission.subject);
    kinds.push_back(std::to_string(static_cast<int>(admission.kind)));
    allowed.push_back(std::to_string(limit.count));
    windows.push_back(std::to_string(std::int64_t{limit.windowSeconds} * 1000));
    now = std::max(now, admission.now);
  }
  lane.connection->Reconnect();
  const PostgresResult refused =
      lane.connection->Run(kAdmit, {PostgresTextArray(subjects), PostgresTextArray(kinds), PostgresTextArray(allowed),
                                    PostgresTextArray(windows), std::to_string(now), std::to_string(kSlots)});
  for (int row = 0; row < refused.Rows(); ++row) {
    const std::int64_t position = refused.Int64(row, 0);
    if (position < 1 || position > static_cast<std::int64_t>(order.size()))
      throw StoreError("PostgreSQL answered an admission the batch does not have");
    const std::int64_t waitMs = std::max<std::int64_t>(1, refused.Int64(row, 1));
    admissions[order[static_cast<std::size_t>(position - 1)]]->wait = static_cast<int>((waitMs + 999) / 1000);
  }
  SweepWhenDue(lane, now);
}

void PostgresRequestLimits::SweepWhenDue(Lane& lane, std::int64_t now) {
  if (now - lane.lastSweep < longestWindowMilliseconds_) return;
  lane.lastSweep = now;
  // A subject idle for a whole window has nothing left in it; the next sweep takes more if there are.
  lane.connection->Run(kSweep, {std::to_string(now - longestWindowMilliseconds_), std::to_string(kSweptAtOnce)});
}

}  // namespace server
