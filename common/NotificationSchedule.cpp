/*
 * Keeps notification channels and scheduled entries in two in-memory lists, mirrored in the
 * key-value store as a count plus one group of keys per index. The constructor fills both lists
 * from the store, and every later change edits the list first and then writes the affected keys.
 * Nothing here shows a notification: an entry counts as shown once the clock reaches its fire
 * time, and the two cancel calls split the schedule by that test. A channel has to be registered
 * before a notification can be sent on it.
 */
#include "common/NotificationSchedule.h"

#include <cstdint>
#include <optional>

namespace Common {
namespace {

constexpr const char* kChannelCount = "NotificationChannelCount";
constexpr const char* kScheduledCount = "ScheduledNotificationCount";
// A damaged count must not send us reading thousands of keys.
constexpr int kMaxEntries = 256;
// Local time is at most 18 hours from UTC.
constexpr int kMaxUtcOffsetSeconds = 18 * 3600;
// A reminder's fire time lies between 1970 and the end of the year 9999.
constexpr std::int64_t kLastFireTime = 253'402'300'799;

// Index 0 and field "Id" give "NotificationChannel0.Id". Loading and saving both build their keys
// here, so changing the format would orphan the lists already stored.
std::string ChannelKey(std::size_t index, const char* field) {
  return "NotificationChannel" + std::to_string(index) + "." + field;
}

std::string ScheduledKey(std::size_t index, const char* field) {
  return "ScheduledNotification" + std::to_string(index) + "." + field;
}

// The stored count of a list, within bounds (logged when it is not).
std::size_t ReadCount(engine::Engine& e, const char* key) {
  // No count yet means an empty list, as on a first run, and is not logged as damage.
  if (!e.Store().HasKey(key)) return 0;
  if (const auto count = e.Store().GetInt(key, {0, kMaxEntries})) return static_cast<std::size_t>(*count);
  e.log.Error(std::string("notifications: ignoring the stored list with a bad count under ") + key);
  return 0;
}

}  // namespace

NotificationSchedule::NotificationSchedule(engine::Engine& e) : engine_(e) {
  LoadChannels();
  LoadScheduled();
}

void NotificationSchedule::LoadChannels() {
  const std::size_t count = ReadCount(engine_, kChannelCount);
  auto& store = engine_.Store();
  for (std::size_t i = 0; i < count; ++i) {
    const auto id = store.GetString(ChannelKey(i, "Id"));
    if (!id || id->empty()) {
      engine_.log.Error("notifications: skipping stored channel " + std::to_string(i) + " without id");
      continue;
    }
    NotificationChannel channel{*id, store.GetString(ChannelKey(i, "Name"), ""),
                                store.GetString(ChannelKey(i, "Description"), "")};
    // Unlike a missing id, a missing importance does not cost the channel: it falls back to the
    // struct's own Default.
    const int importance = store.GetInt(
        ChannelKey(i, "Importance"),
        {static_cast<int>(NotificationImportance::None), static_cast<int>(NotificationImportance::High)},
        static_cast<int>(channel.importance));
    channel.importance = static_cast<NotificationImportance>(importance);
    channels_.push_back(std::move(channel));
  }
}

void NotificationSchedule::LoadScheduled() {
  const std::size_t count = ReadCount(engine_, kScheduledCount);
  auto& store = engine_.Store();
  for (std::size_t i = 0; i < count; ++i) {
    const auto title = store.GetString(ScheduledKey(i, "Title"));
    const auto text = store.GetString(ScheduledKey(i, "Text"));
    const auto channel = store.GetString(ScheduledKey(i, "Channel"));
    // Stored as text because the upper limit does not fit a 32-bit int, which the other numbers
    // here do.
    const auto fire = store.GetInt64Text(ScheduledKey(i, "FireTime"), 0, kLastFireTime);
    const std::string offsetKey = ScheduledKey(i, "UtcOffset");
    // An absent offset is read as 0, that is UTC, and the entry is kept; an offset that is present
    // but unusable leaves this empty, and the entry is skipped below.
    const auto offset = store.HasKey(offsetKey) ? store.GetInt(offsetKey, {-kMaxUtcOffsetSeconds, kMaxUtcOffsetSeconds})
                                                : std::optional<int>(0);
    if (!title || !text || !channel || !fire || !offset) {
      engine_.log.Error("notifications: skipping damaged stored notification " + std::to_string(i));
      continue;
    }
    scheduled_.push_back({*title, *text, engine::FromEpochSeconds(*fire, *offset), *channel});
  }
}

void NotificationSchedule::SaveChannel(std::size_t index) {
  const NotificationChannel& c = channels_[index];
  auto& store = engine_.Store();
  store.SetString(ChannelKey(index, "Id"), c.id);
  store.SetString(ChannelKey(index, "Name"), c.name);
  store.SetString(ChannelKey(index, "Description"), c.description);
  store.SetInt(ChannelKey(index, "Importance"), static_cast<int>(c.importance));
}

void NotificationSchedule::SaveNotification(std::size_t index) {
  const ScheduledNotification& n = scheduled_[index];
  auto& store = engine_.Store();
  store.SetString(ScheduledKey(index, "Title"), n.title);
  store.SetString(ScheduledKey(index, "Text"), n.text);
  store.SetString(ScheduledKey(index, "Channel"), n.channelId);
  store.SetString(ScheduledKey(index, "FireTime"), std::to_string(n.fireTime.epochSeconds));
  store.SetInt(ScheduledKey(index, "UtcOffset"), n.fireTime.utcOffsetSeconds);
}

// Going from 5 entries to 3 rewrites 0 to 2, stores the count 3, then deletes the keys of 3 and 4.
// The count drops before the deletions, so stopping in between leaves only surplus keys that
// loading never reaches, not a count that covers deleted entries.
void NotificationSchedule::SaveAllScheduled(std::size_t previousCount) {
  for (std::size_t i = 0; i < scheduled_.size(); ++i) SaveNotification(i);
  auto& store = engine_.Store();
  store.SetInt(kScheduledCount, static_cast<int>(scheduled_.size()));
  for (std::size_t i = scheduled_.size(); i < previousCount; ++i)
    for (const char* field : {"Title", "Text", "Channel", "FireTime", "UtcOffset"})
      store.DeleteKey(ScheduledKey(i, field));
}

// Compares epoch seconds, so the entry's UTC offset plays no part. A fire time equal to the
// current second already counts as fired.
bool NotificationSchedule::HasFired(const ScheduledNotification& notification) const {
  return notification.fireTime.epochSeconds <= engine_.LocalTime().Now().epochSeconds;
}

// The survivors keep their order but move to lower indexes, which is why the whole list is written
// again. When nothing is removed, the store is left untouched.
template <class Keep>
void NotificationSchedule::KeepOnly(Keep keep) {
  const std::size_t before = scheduled_.size();
  std::erase_if(scheduled_, [&](const ScheduledNotification& n) { return !keep(n); });
  if (scheduled_.size() != before) SaveAllScheduled(before);
}

// Exact complement of CancelAllDisplayedNotifications: entries already fired stay here, so it
// takes both calls to empty the schedule.
void NotificationSchedule::CancelAllScheduledNotifications() {
  KeepOnly([this](const ScheduledNotification& n) { return HasFired(n); });
}

void NotificationSchedule::CancelAllDisplayedNotifications() {
  KeepOnly([this](const ScheduledNotification& n) { return !HasFired(n); });
}

// The pointer refers into channels_ and is valid only until that vector grows or is reassigned;
// callers use it at once.
const NotificationChannel* NotificationSchedule::FindChannel(const std::string& id) const {
  for (const auto& channel : channels_)
    if (channel.id == id) return &channel;
  return nullptr;
}

void NotificationSchedule::RegisterNotificationChannel(const NotificationChannel& channel) {
  if (channel.id.empty()) {
    engine_.log.Error("notifications: a channel needs an id; '" + channel.name + "' not registered");
    return;
  }
  if (const NotificationChannel* existing = FindChannel(channel.id)) {
    // The channels lie contiguously in the vector, so the pointer difference is the index whose
    // keys SaveChannel must rewrite.
    const auto index = static_cast<std::size_t>(existing - channels_.data());
    // Registering an identical channel again costs no store writes.
    if (*existing == channel) return;
    channels_[index] = channel;
    SaveChannel(index);
    return;
  }
  // Checked only for new ids, so updates still work when the list is full. The limit matches the
  // one in ReadCount: a larger stored count would make the next start ignore the whole list.
  if (channels_.size() >= static_cast<std::size_t>(kMaxEntries)) {
    engine_.log.Error("notifications: too many channels; '" + channel.id + "' not registered");
    return;
  }
  channels_.push_back(channel);
  SaveChannel(channels_.size() - 1);
  engine_.Store().SetInt(kChannelCount, static_cast<int>(channels_.size()));
}

// Entries are not compared with those already scheduled, so sending the same notification twice
// keeps two of them. Fired entries also take up room until they are cancelled.
void NotificationSchedule::SendNotification(const ScheduledNotification& notification) {
  if (!FindChannel(notification.channelId)) {
    engine_.log.Error("notifications: no channel '" + notification.channelId + "'; '" + notification.title +
                      "' not scheduled");
    return;
  }
  if (scheduled_.size() >= static_cast<std::size_t>(kMaxEntries)) {
    engine_.log.Error("notifications: the schedule is full; '" + notification.title + "' not scheduled");
    return;
  }
  scheduled_.push_back(notification);
  // The entry first, then the count: an interrupted write leaves the old list.
  SaveNotification(scheduled_.size() - 1);
  engine_.Store().SetInt(kScheduledCount, static_cast<int>(scheduled_.size()));
}

}  // namespace Common
