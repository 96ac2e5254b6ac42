/*
 * Moves events from the device's queue to the backend, driven by a timed call that schedules
 * itself again. A tick runs UploadEvents, then SendBatch, and the answer arrives in
 * OnBatchDelivered or OnBatchFailed, where events leave the queue. The uploading_ flag is set from
 * the send to the answer, so a tick cannot send the same pending events twice. Queue and client
 * are looked up afresh at each step, since either may be absent.
 */
#include "common/AnalyticsUploader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/AnalyticsManager.h"
#include "common/BackendManager.h"
#include "engine/Engine.h"

namespace Common {
namespace {

constexpr const char* kUploadAction = "UploadEvents";

}  // namespace

AnalyticsUploader::AnalyticsUploader(engine::Engine& e) : Component(e) {}

void AnalyticsUploader::Awake() {
  if (!ClaimInstance(this)) return;
  RegisterTimedCall(kUploadAction, [this] { UploadEvents(); });
}

void AnalyticsUploader::Start() {
  if (!Queue()) engine_.log.Info("analytics: no event queue to upload");
  // Scheduled even when there is no queue now, because each tick looks for it again.
  Invoke(kUploadAction, kFirstUploadDelay);
}

QueuedAnalyticsService* AnalyticsUploader::Queue() {
  return AnalyticsManager::instance ? AnalyticsManager::instance->Queue() : nullptr;
}

void AnalyticsUploader::UploadEvents() {
  // Scheduled before the checks below, so a tick that finds no connection or a batch in flight
  // still leads to the next one. The IsInvoking test keeps a direct call from adding a second
  // schedule beside a pending one.
  if (!IsInvoking(kUploadAction)) Invoke(kUploadAction, kUploadInterval);
  if (uploading_ || !Queue()) return;
  if (!BackendManager::instance || !BackendManager::instance->IsConnected()) return;
  SendBatch();
}

void AnalyticsUploader::SendBatch() {
  BackendClient* client = BackendManager::instance ? BackendManager::instance->Client() : nullptr;
  QueuedAnalyticsService* queue = Queue();
  if (!client || !queue) return;
  AnalyticsBatchRequest batch;
  // The events are copied and stay in the queue until they are settled. Seconds become
  // milliseconds: 1700000000 is sent as 1700000000000.
  for (const auto& queued : queue->PendingEvents(kBatchSize))
    batch.events.push_back(AnalyticsEvent{queued.id, queued.name, queued.epochSeconds * 1000});
  if (batch.events.empty()) return;
  // Set before the call, so that an answer arriving during the call itself can clear it; set
  // afterwards, the flag would stay on and block later uploads.
  uploading_ = true;
  // Both handlers carry a copy of the batch, since the answer is matched against what was sent.
  // They hold alive_ only weakly, so an answer that comes after the component is gone does
  // nothing.
  client->SendAnalyticsEvents(
      batch,
      [this, alive = std::weak_ptr<bool>(alive_), batch](const AnalyticsBatchResult& result) {
        if (!alive.expired()) OnBatchDelivered(batch, result);
      },
      [this, alive = std::weak_ptr<bool>(alive_), batch](const BackendError& error) {
        if (!alive.expired()) OnBatchFailed(batch, error);
      });
}

void AnalyticsUploader::OnBatchDelivered(const AnalyticsBatchRequest& batch, const AnalyticsBatchResult& result) {
  // Cleared before the follow-up send at the end, which sets it again for its own batch.
  uploading_ = false;
  const auto sent = batch.events.size();
  const std::vector<std::string> ids = Settled(batch, result);
  if (ids.size() < sent)
    engine_.log.Info("analytics: " + std::to_string(sent - ids.size()) + " events of the batch stay queued: the service neither took nor refused them");
  // Must come before the next SendBatch, which would otherwise pick up the same events again.
  if (QueuedAnalyticsService* queue = Queue()) queue->RemoveEvents(ids);
  // A full batch suggests more are waiting: the next goes at once.
  if (sent == kBatchSize && BackendManager::instance && BackendManager::instance->IsConnected()) SendBatch();
}

// In an itemized answer an event is settled by its index in the refused list or its id in the
// stored list. For a batch a, b, c with a stored and index 2 refused, the flags are true, false,
// true: a and c are returned and b stays queued. Collecting flags first returns an event named in
// both lists only once.
std::vector<std::string> AnalyticsUploader::Settled(const AnalyticsBatchRequest& batch,
                                                    const AnalyticsBatchResult& result) {
  std::vector<std::string> ids;
  // An older service answers with a count, and holds the whole batch once it has answered.
  if (!result.itemized) {
    for (const auto& event : batch.events) ids.push_back(event.id);
    return ids;
  }
  std::vector<bool> settled(batch.events.size(), false);
  for (const RefusedAnalyticsEvent& refused : result.refused) {
    // An index outside the batch, such as 3 in a batch of three, matches no event and is skipped.
    if (refused.index < 0 || static_cast<std::size_t>(refused.index) >= batch.events.size()) continue;
    const AnalyticsEvent& event = batch.events[static_cast<std::size_t>(refused.index)];
    // Refused for what it is, it would be refused every time: dropped, and the rest go on.
    engine_.log.Error("analytics: the service refused the event '" + event.name + "' (" + refused.reason +
                      "); it is dropped");
    settled[static_cast<std::size_t>(refused.index)] = true;
  }
  for (std::size_t i = 0; i < batch.events.size(); ++i)
    if (std::find(result.stored.begin(), result.stored.end(), batch.events[i].id) != result.stored.end())
      settled[i] = true;
  for (std::size_t i = 0; i < batch.events.size(); ++i)
    if (settled[i]) ids.push_back(batch.events[i].id);
  return ids;
}

void AnalyticsUploader::OnBatchFailed(const AnalyticsBatchRequest& batch, const BackendError& error) {
  uploading_ = false;
  const auto count = std::to_string(batch.events.size());
  // Any other error is taken as passing: the events keep their ids and wait for a later tick.
  if (error.code != BackendErrorCode::InvalidRequest) {
    engine_.log.Info("analytics: " + count + " events stay queued for the next upload: " + error.message);
    return;
  }
  // The service will refuse this batch every time; keeping it would stop every later event too.
  engine_.log.Error("analytics: the service refused " + count + " events; they are dropped: " + error.message);
  std::vector<std::string> ids;
  for (const auto& event : batch.events) ids.push_back(event.id);
  if (QueuedAnalyticsService* queue = Queue()) queue->RemoveEvents(ids);
}

}  // namespace Common
