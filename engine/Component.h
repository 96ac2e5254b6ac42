#pragma once
// Base of every component: the game's services and screen components. A
// component owns its timed sequences and timed calls; they end with it.
// Lifecycle: constructed and woken (Awake) when added to a scene or to the
// services, started (Start) once every component of its scene is awake,
// destroyed with its scene or, on request, at the next safe point.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Sequence.h"
#include "engine/TimedOwner.h"

namespace engine {

class Engine;
class ComponentList;

class Component : public TimedOwner {
 public:
  explicit Component(Engine& e) : engine_(e) {}
  ~Component() override;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual void Awake() {}
  virtual void Start() {}
  // Runs before the component is deleted, while its scene is still there.
  virtual void OnDestroy() {}
  // Reads what it keeps in the store again, for when memory and store went
  // apart (a write failed): the services that mirror stored values do.
  virtual void ReloadFromStore() {}

  // Starts a timed sequence owned by this component.
  SequenceHandle StartSequence(Sequence sequence);
  void StopSequence(SequenceHandle handle);
  void StopAllSequences();

  // Names an action for timed calls by name.
  void RegisterTimedCall(std::string name, std::function<void()> action);
  // Calls the named action once after the delay (an unknown name is logged).
  void Invoke(std::string_view name, double delay);
  // Cancels pending calls of the named action, or of every action.
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Asks for this component to be destroyed at the next safe point.
  void Destroy();
  bool DestroyRequested() const { return destroyRequested_; }

  void RunTimedCall(std::uint16_t action) override;

 protected:
  Engine& engine_;

 private:
  friend class ComponentList;
  int ActionIndex(std::string_view name) const;

  std::vector<std::pair<std::string, std::function<void()>>> timedActions_;
  ComponentList* list_ = nullptr;
  bool destroyRequested_ = false;
  bool started_ = false;
};

}  // namespace engine
