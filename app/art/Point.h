#pragma once
// A position or an offset in picture pixels (y grows downwards).

namespace art {

struct Point {
  float x = 0;
  float y = 0;
};

}  // namespace art
