#pragma once
// A static on/off switch shared by every component of a kind. It clears with
// the instance pointers (engine::ResetAllInstances), so tests start clean.

#include "engine/Instance.h"

namespace Mainmenu {

class ResettableFlag final : public engine::detail::InstanceSlot {
 public:
  // Sets the flag.
  ResettableFlag& operator=(bool value) {
    value_ = value;
    return *this;
  }
  // Whether the flag is set.
  operator bool() const { return value_; }
  // Clears the flag.
  void Reset() override { value_ = false; }

 private:
  bool value_ = false;
};

}  // namespace Mainmenu
