#pragma once
// Sound data: mono 16-bit PCM samples at a sample rate.

#include <cstdint>
#include <string>
#include <vector>

namespace Common {

struct AudioClip {
  // A name for logs and tests.
  std::string name;
  // Samples per second.
  int sampleRate = 22050;
  std::vector<std::int16_t> samples;

  // Length in seconds.
  double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

}  // namespace Common
