#pragma once
// The static `instance` of a component kind, behind one small helper per kind:
//  - ServiceInstance<T>: the first copy to wake becomes the instance and lives
//    for the whole run; a copy that wakes while an instance exists destroys itself.
//  - ScreenInstance<T>: a screen component becomes the instance only if none is
//    set; the instance is cleared when that component dies.
// ResetAllInstances() clears every instance, so a test starts from a clean slate.

#include "engine/Component.h"

namespace engine {

namespace detail {
// Every instance slot links itself into one list, for ResetAllInstances.
class InstanceSlot {
 public:
  InstanceSlot() : next_(Head()) { Head() = this; }
  virtual ~InstanceSlot() = default;
  InstanceSlot(const InstanceSlot&) = delete;
  InstanceSlot& operator=(const InstanceSlot&) = delete;
  virtual void Reset() = 0;
  static void ResetAll() {
    for (InstanceSlot* slot = Head(); slot; slot = slot->next_) slot->Reset();
  }

 private:
  static InstanceSlot*& Head() {
    static InstanceSlot* head = nullptr;
    return head;
  }
  InstanceSlot* next_;
};
}  // namespace detail

// A static reference to the live component of a kind (may be empty).
template <class T>
class InstanceRef final : public detail::InstanceSlot {
 public:
  T* operator->() const { return pointer_; }
  T& operator*() const { return *pointer_; }
  T* get() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  void Set(T* pointer) { pointer_ = pointer; }
  void Reset() override { pointer_ = nullptr; }

 private:
  T* pointer_ = nullptr;
};

inline void ResetAllInstances() { detail::InstanceSlot::ResetAll(); }

template <class T>
class ServiceInstance {
 public:
  static inline InstanceRef<T> instance;

 protected:
  ServiceInstance() = default;
  ~ServiceInstance() {
    if (self_ && instance.get() == self_) instance.Reset();
  }
  // Called when the component wakes; false when another copy is the instance,
  // in which case this copy has asked for its own destruction.
  bool ClaimInstance(T* self) {
    if (instance && instance.get() != self) {
      static_cast<Component*>(self)->Destroy();
      return false;
    }
    instance.Set(self);
    self_ = self;
    return true;
  }

 private:
  T* self_ = nullptr;
};

template <class T>
class ScreenInstance {
 public:
  static inline InstanceRef<T> instance;

 protected:
  ScreenInstance() = default;
  ~ScreenInstance() {
    if (self_ && instance.get() == self_) instance.Reset();
  }
  // Called when the component wakes: becomes the instance if none is set.
  void ClaimInstance(T* self) {
    if (instance) return;
    instance.Set(self);
    self_ = self;
  }

 private:
  T* self_ = nullptr;
};

}  // namespace engine
