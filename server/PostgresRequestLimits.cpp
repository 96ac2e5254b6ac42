#include "server/PostgresRequestLimits.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

namespace server {
namespace {

// Slots of a window; one more is kept for the window's oldest part.
constexpr int kSlots = 20;
// Connections, each with its own batches: a subject always takes the same one.
constexpr int kLanes = 2;
// Rows deleted by one sweep statement.
constexpr int kSweptAtOnce = 10'000;
// One ask takes at most this many admissions, and at most a fortieth of the count.
constexpr int kMostAtOnce = 16;
constexpr int kCountShareAtOnce = 40;
// Subjects whose taken admissions are remembered before the stale ones are forgotten.
constexpr std::size_t kRememberedSubjects = 100'000;

// One statement for a batch of subjects, each wanting some admissions: a new
// subject's row is made with what it wants (up to its count); a known one's
// slots are moved on to now's slot (or started afresh past the window or for
// another width), and it is granted what room the window has, none when full.
// Rows are locked in the order of their keys, the same in every process.
// $1 subjects, $2 kinds, $3 counts allowed, $4 slot widths (ms), $5 wanted, $6 now (ms), $7 slots.
constexpr PostgresStatement kAdmit{
    "admit",
    "WITH input AS MATERIALIZED (SELECT * FROM unnest($1::text[], $2::smallint[], $3::integer[], $4::bigint[], "
    "$5::integer[]) AS i(subject, kind, allowed, width, wanted)) "
    "INSERT INTO request_limits AS r (subject, kind, slot_ms, newest_slot, counts, allowed, granted, updated_ms) "
    "SELECT subject, kind, width, $6::bigint / width, array_fill(0, ARRAY[$7::integer]) || least(wanted, allowed), "
    "allowed, least(wanted, allowed), $6::bigint FROM input ORDER BY subject, kind "
    "ON CONFLICT (subject, kind) DO UPDATE SET (slot_ms, newest_slot, counts, allowed, granted, updated_ms) = ("
    "SELECT EXCLUDED.slot_ms, w.slot, w.kept[1:$7::integer] || (w.kept[$7::integer + 1] + w.given), EXCLUDED.allowed, "
    "w.given, EXCLUDED.updated_ms FROM (SELECT s.slot, s.kept, greatest(0, least(EXCLUDED.granted, EXCLUDED.allowed - "
    "(SELECT coalesce(sum(c), 0) FROM unnest(s.kept) AS c)))::integer AS given FROM (SELECT "
    "CASE WHEN r.slot_ms <> EXCLUDED.slot_ms OR EXCLUDED.newest_slot - r.newest_slot > $7::integer "
    "THEN EXCLUDED.newest_slot ELSE greatest(EXCLUDED.newest_slot, r.newest_slot) END AS slot, "
    "CASE WHEN r.slot_ms <> EXCLUDED.slot_ms OR EXCLUDED.newest_slot - r.newest_slot > $7::integer "
    "THEN array_fill(0, ARRAY[$7::integer + 1]) "
    "WHEN EXCLUDED.newest_slot > r.newest_slot THEN r.counts[(EXCLUDED.newest_slot - r.newest_slot)::integer + 1 : "
    "$7::integer + 1] || array_fill(0, ARRAY[(EXCLUDED.newest_slot - r.newest_slot)::integer]) "
    "ELSE r.counts END AS kept) AS s) AS w) "
    "RETURNING subject, kind, granted, newest_slot, counts::text"};
constexpr PostgresStatement kSweep{
    "sweep_limits",
    "DELETE FROM request_limits WHERE ctid IN (SELECT ctid FROM request_limits WHERE updated_ms < $1 LIMIT $2)"};

}  // namespace

struct PostgresRequestLimits::Admission {
  std::string subject;
  RequestKind kind = RequestKind::Read;
  std::int64_t now = 0;
  int wanted = 1;
  int granted = 0;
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

std::int64_t PostgresRequestLimits::SlotMilliseconds(RequestKind kind) const {
  const std::int64_t window = std::int64_t{limits_[static_cast<std::size_t>(kind)].windowSeconds} * 1000;
  return std::max<std::int64_t>(1, (window + kSlots - 1) / kSlots);
}

int PostgresRequestLimits::MostAtOnce(RequestKind kind) const {
  return std::clamp(limits_[static_cast<std::size_t>(kind)].count / kCountShareAtOnce, 1, kMostAtOnce);
}

std::optional<int> PostgresRequestLimits::Admit(std::string_view subject, RequestKind kind,
                                                std::int64_t nowUtcMilliseconds) {
  const std::int64_t slot = nowUtcMilliseconds / SlotMilliseconds(kind);
  std::string key(1, static_cast<char>('0' + static_cast<int>(kind)));
  key += subject;
  int wanted = 1;
  {
    std::lock_guard lock(takenMutex_);
    const auto found = taken_.find(key);
    if (found != taken_.end() && found->second.slot == slot) {
      if (found->second.left > 0) {
        --found->second.left;
        return std::nullopt;
      }
      // Used up within its slot: a busy subject, which takes more at once.
      wanted = std::min(MostAtOnce(kind), 2 * found->second.lastGranted);
    }
  }
  std::optional<int> wait;
  const int granted = Ask(subject, kind, nowUtcMilliseconds, std::max(wanted, 1), wait);
  if (granted == 0) return wait;
  std::lock_guard lock(takenMutex_);
  if (taken_.size() >= kRememberedSubjects) {
    // What was taken in a slot that has passed cannot be handed out any more.
    for (auto entry = taken_.begin(); entry != taken_.end();)
      entry = entry->second.slot < slot ? taken_.erase(entry) : std::next(entry);
    if (taken_.size() >= kRememberedSubjects) taken_.clear();
  }
  // Another ask of this process for the subject may have come back meanwhile: both are kept.
  Taken& entry = taken_[key];
  if (entry.slot != slot) entry = Taken{slot, 0, 0};
  entry.left += granted - 1;
  entry.lastGranted = granted;
  return std::nullopt;
}

int PostgresRequestLimits::Ask(std::string_view subject, RequestKind kind, std::int64_t now, int wanted,
                               std::optional<int>& wait) {
  Admission admission{std::string(subject), kind, now, wanted, 0, std::nullopt};
  Lane& lane = *lanes_[std::hash<std::string_view>{}(subject) % lanes_.size()];
  lane.batches->Run(AdmissionJob{&admission});
  wait = admission.wait;
  return admission.granted;
}

namespace {

// The integers of an array's text, "{0,3,1}".
std::vector<std::int64_t> IntegersOf(const std::string& text) {
  std::vector<std::int64_t> values;
  std::int64_t value = 0;
  bool inNumber = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      inNumber = true;
    } else if (inNumber) {
      values.push_back(value);
      value = 0;
      inNumber = false;
    }
  }
  return values;
}

// The milliseconds until a full window has room: until enough of its oldest slots have left it.
std::int64_t WaitOf(const std::vector<std::int64_t>& counts, std::int64_t newestSlot, std::int64_t width, int allowed,
                    std::int64_t now) {
  std::int64_t total = 0;
  for (const std::int64_t count : counts) total += count;
  std::int64_t gone = 0;
  for (std::size_t j = 1; j <= counts.size(); ++j) {
    gone += counts[j - 1];
    if (total - gone < allowed) return (newestSlot + static_cast<std::int64_t>(j)) * width - now;
  }
  return static_cast<std::int64_t>(counts.size()) * width;
}

}  // namespace

void PostgresRequestLimits::RunBatch(Lane& lane, std::vector<GroupCommit::Job>& jobs,
                                     std::vector<std::exception_ptr>&) {
  // One row per subject and kind: a statement may change a row once.
  std::map<std::pair<std::string, RequestKind>, std::vector<Admission*>> bySubject;
  std::int64_t now = 0;
  for (GroupCommit::Job& job : jobs) {
    Admission* admission = job.target<AdmissionJob>()->admission;
    bySubject[{admission->subject, admission->kind}].push_back(admission);
    now = std::max(now, admission->now);
  }
  // The statement locks the rows in its own order, the same in every process, so two batches never deadlock.
  std::vector<std::string> subjects, kinds, allowed, widths, wanted;
  for (const auto& [key, admissions] : bySubject) {
    int wants = 0;
    for (const Admission* admission : admissions) wants += admission->wanted;
    subjects.push_back(key.first);
    kinds.push_back(std::to_string(static_cast<int>(key.second)));
    allowed.push_back(std::to_string(limits_[static_cast<std::size_t>(key.second)].count));
    widths.push_back(std::to_string(SlotMilliseconds(key.second)));
    wanted.push_back(std::to_string(wants));
  }
  lane.connection->Reconnect();
  const PostgresResult rows = lane.connection->Run(
      kAdmit, {PostgresTextArray(subjects), PostgresTextArray(kinds), PostgresTextArray(allowed),
               PostgresTextArray(widths), PostgresTextArray(wanted), std::to_string(now), std::to_string(kSlots)});
  if (rows.Rows() != static_cast<int>(bySubject.size()))
    throw StoreError("PostgreSQL answered another number of subjects than the batch holds");
  for (int row = 0; row < rows.Rows(); ++row) {
    const auto kind = static_cast<RequestKind>(rows.Int64(row, 1));
    const auto found = bySubject.find({rows.Text(row, 0), kind});
    if (found == bySubject.end()) throw StoreError("PostgreSQL answered a subject the batch does not have");
    // What was granted goes to the batch's askers in their order.
    std::int64_t left = rows.Int64(row, 2);
    const std::int64_t width = SlotMilliseconds(kind);
    const std::int64_t wait =
        WaitOf(IntegersOf(rows.Text(row, 4)), rows.Int64(row, 3), width, limits_[static_cast<std::size_t>(kind)].count, now);
    for (Admission* admission : found->second) {
      admission->granted = static_cast<int>(std::clamp<std::int64_t>(left, 0, admission->wanted));
      left -= admission->granted;
      if (admission->granted == 0) admission->wait = static_cast<int>((std::max<std::int64_t>(1, wait) + 999) / 1000);
    }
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
