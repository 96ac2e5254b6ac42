#pragma once
// How our own house ads behave.

namespace Common {

struct HouseAdSettings {
  // Virtual seconds from a load request to its outcome.
  double loadSeconds = 0.5;
  // Every load fails (to exercise the failure paths).
  bool failLoads = false;
};

}  // namespace Common
