#pragma once
// Delivers the device's queued analytics events to the backend: while the
// client is logged in and the network reachable, shortly after start and then
// every 30 s, the oldest events (at most kBatchSize) go out as one batch, one
// batch at a time. They leave the queue only once the service has answered
// that it holds them, or that it refuses them for good (each event of a batch
// is answered on its own, so one damaged event never costs the others); after
// a failure they stay and go again at the next tick, and the service keeps a
// repeated event once by its id. A service: one for the whole run.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "common/BackendMessages.h"
#include "common/QueuedAnalyticsService.h"
#include "engine/Component.h"
#include "engine/Instance.h"

namespace Common {

class AnalyticsUploader final : public engine::Component, public engine::ServiceInstance<AnalyticsUploader> {
 public:
  // Seconds from start to the first upload.
  static constexpr double kFirstUploadDelay = 5;
  // Seconds between uploads.
  static constexpr double kUploadInterval = 30;
  // The most events in one batch.
  static constexpr std::size_t kBatchSize = 100;

  // Uploads the queue of AnalyticsManager.instance, looked up at every tick.
  explicit AnalyticsUploader(engine::Engine& e);

  // Becomes the instance, or destroys this second copy; names the upload tick.
  void Awake() override;
  // Schedules the first upload.
  void Start() override;

  // One tick: sends the oldest events if connected and no batch is in flight,
  // then schedules the next tick.
  void UploadEvents();
  // Whether a batch waits for the service's answer.
  bool IsUploading() const { return uploading_; }

 private:
  // Sends the oldest queued events, if any, through BackendManager's client.
  void SendBatch();
  // The device's queue; nullptr when the analytics manager has none.
  static QueuedAnalyticsService* Queue();
  // The service answered: what it holds or refused leaves the queue; a full batch is followed by the next at once.
  void OnBatchDelivered(const AnalyticsBatchRequest& batch, const AnalyticsBatchResult& result);
  // The ids of the batch's events the answer settles (held, or refused for good, which is logged).
  std::vector<std::string> Settled(const AnalyticsBatchRequest& batch, const AnalyticsBatchResult& result);
  // The batch stays queued for the next tick (a batch the service refuses outright is dropped).
  void OnBatchFailed(const AnalyticsBatchRequest& batch, const BackendError& error);

  // A batch is in flight.
  bool uploading_ = false;
  // Dropped with the component, so that a late answer finds it gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Common
