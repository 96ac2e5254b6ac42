#pragma once
// Keeps the data folder beyond this process when the folder itself does not
// last: in a browser it lives in memory and is copied to the browser's storage
// after each change. Copies run one at a time; changes made while one runs
// start one more copy when it ends, so that the last change is always copied,
// however many came meanwhile. A copy that fails is logged and retried with
// the next change; Problem() says why changes are not kept meanwhile.

#include <functional>
#include <string>

#include "engine/Log.h"

namespace engine {

class DataSync {
 public:
  // Starts one copy; the copy calls Finished when it is done.
  using StartCopy = std::function<void()>;

  // Copies with start. loadProblem, when not empty, says why the saved data
  // could not be loaded: nothing is copied then, and that is the problem for good.
  DataSync(StartCopy start, Log& log, std::string loadProblem = {});

  // Something in the folder changed (a committed write): copies it now, or
  // after the copy that runs now.
  void Changed();
  // The running copy ended; ok false with the reason when it failed.
  void Finished(bool ok, const std::string& why);
  // Why the folder's changes are not kept; empty when they are.
  const std::string& Problem() const { return problem_; }
  // Whether a copy runs now.
  bool Copying() const { return copying_; }

 private:
  void Begin();

  StartCopy start_;
  Log& log_;
  std::string problem_;
  bool usable_ = true;  // false when the saved data could never be loaded
  bool copying_ = false;
  bool changedSince_ = false;  // a change came after the running copy began
};

}  // namespace engine
