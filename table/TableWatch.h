#pragma once
// The service through which observers follow the tables; it outlives table
// scenes, so an observer sees game after game. Tables tell it what happens;
// with no observer nothing is done.

#include <algorithm>
#include <vector>

#include "engine/Component.h"
#include "engine/Instance.h"
#include "table/TableObserver.h"

namespace table {

class TableWatch : public engine::Component, public engine::ServiceInstance<TableWatch> {
 public:
  using Component::Component;
  void Awake() override { ClaimInstance(this); }

  void Add(TableObserver& observer) { observers_.push_back(&observer); }
  void Remove(TableObserver& observer) { std::erase(observers_, &observer); }

  template <class... Args>
  void Tell(void (TableObserver::*event)(Args...), const std::decay_t<Args>&... args) {
    for (TableObserver* o : observers_) (o->*event)(args...);
  }
  void CardLanded(int seat, const Common::IndivisualCardInfo& card) { Tell(&TableObserver::CardLanded, seat, card); }

 private:
  std::vector<TableObserver*> observers_;
};

// Tells every observer, when the watch exists.
template <class... Args>
void TellWatch(void (TableObserver::*event)(Args...), const std::decay_t<Args>&... args) {
  if (auto* watch = TableWatch::instance.get()) watch->Tell(event, args...);
}

}  // namespace table
