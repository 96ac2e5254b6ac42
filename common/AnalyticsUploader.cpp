/*
 * Moves events from the device's queue to the backend in batches. A timed call runs UploadEvents,
 * which sends a batch if none is in flight and the backend is connected. A delivered batch is
 * removed from the queue by event id; a failed one stays for a later run unless the backend
 * refused it as invalid. The uploading_ flag keeps it to one batch at a time.
 */
#include "common/AnalyticsUploader.h"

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
  // A second copy stops here and registers no timed call.
  if (!ClaimInstance(this)) return;
  RegisterTimedCall(kUploadAction, [this] { UploadEvents(); });
}

void AnalyticsUploader::Start() {
  // A missing queue is only logged. The timer starts anyway, because the queue is looked up again
  // on each run.
  if (!Queue()) engine_.log.Info("analytics: no event queue to upload");
  Invoke(kUploadAction, kFirstUploadDelay);
}

QueuedAnalyticsService* AnalyticsUploader::Queue() {
  return AnalyticsManager::instance ? AnalyticsManager::instance->Queue() : nullptr;
}

void AnalyticsUploader::UploadEvents() {
  // The next run is booked before the early returns, so a skipped run does not end the cycle. The
  // IsInvoking test avoids booking it twice.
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
  // Queue times are in seconds and are sent multiplied by 1000: 1700000000 becomes 1700000000000.
  for (const auto& queued : queue->PendingEvents(kBatchSize))
    batch.events.push_back(AnalyticsEvent{queued.id, queued.name, queued.epochSeconds * 1000});
  if (batch.events.empty()) return;
  // Set before the call, so that an answer arriving during it can clear the flag without being
  // overwritten.
  uploading_ = true;
  // Both handlers hold a copy of the batch, so they act on exactly the events that were sent. The
  // weak pointer makes an answer that comes after this component is gone do nothing.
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
  // Cleared first, because the follow-up SendBatch below sets it again. With a batch size of 50
  // and 120 events waiting, batches of 50, 50 and 20 would go in turn, and the short one ends the
  // chain.
  uploading_ = false;
  const auto sent = batch.events.size();
  // The service answers how many of the batch it holds, new or from an earlier
  // delivery; it holds the batch once it has answered, so all of it leaves the queue.
  if (result.accepted < 0 || static_cast<std::size_t>(result.accepted) < sent)
    engine_.log.Info("analytics: the service reported " + std::to_string(result.accepted) + " of " +
                     std::to_string(sent) + " events held");
  // Removing by id leaves events that were queued during the upload untouched.
  std::vector<std::string> ids;
  for (const auto& event : batch.events) ids.push_back(event.id);
  if (QueuedAnalyticsService* queue = Queue()) queue->RemoveEvents(ids);
  // A full batch suggests more are waiting: the next goes at once.
  if (sent == kBatchSize && BackendManager::instance && BackendManager::instance->IsConnected()) SendBatch();
}

void AnalyticsUploader::OnBatchFailed(const AnalyticsBatchRequest& batch, const BackendError& error) {
  uploading_ = false;
  const auto count = std::to_string(batch.events.size());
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
