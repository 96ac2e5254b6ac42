#pragma once
// Multicast events with owned connections: a connection disconnects when it is
// destroyed, so a component's handlers end with the component.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Connection;

namespace detail {
// Shared between a signal and its connections, so either may die first.
struct SignalCore {
  virtual ~SignalCore() = default;
  virtual void Disconnect(std::uint64_t id) = 0;
};
}  // namespace detail

// Keeps one handler connected while it lives.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::SignalCore> core, std::uint64_t id) : core_(std::move(core)), id_(id) {}
  Connection(Connection&& other) noexcept { *this = std::move(other); }
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      core_ = std::move(other.core_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }
  // Removes the handler now; later calls do nothing.
  void Disconnect() {
    if (auto core = core_.lock(); core && id_ != 0) core->Disconnect(id_);
    core_.reset();
    id_ = 0;
  }
  bool Connected() const { return id_ != 0 && !core_.expired(); }

 private:
  std::weak_ptr<detail::SignalCore> core_;
  std::uint64_t id_ = 0;
};

// A list of handlers called in the order they were connected.
template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  Signal() : core_(std::make_shared<Core>()) {}
  // Adds a handler; it stays until the returned connection is dropped.
  [[nodiscard]] Connection Connect(Handler handler) {
    const auto id = ++core_->nextId;
    core_->handlers.push_back({id, std::move(handler)});
    return Connection(core_, id);
  }
  bool HasHandlers() const { return !core_->handlers.empty(); }
  std::size_t HandlerCount() const { return core_->handlers.size(); }
  // Calls every handler; handlers connected or dropped meanwhile take effect next time.
  void Emit(Args... args) const {
    const auto snapshot = core_->handlers;
    for (const auto& entry : snapshot)
      if (core_->Has(entry.id)) entry.handler(args...);
  }

 private:
  struct Entry {
    std::uint64_t id;
    Handler handler;
  };
  struct Core : detail::SignalCore {
    std::vector<Entry> handlers;
    std::uint64_t nextId = 0;
    void Disconnect(std::uint64_t id) override {
      std::erase_if(handlers, [id](const Entry& e) { return e.id == id; });
    }
    bool Has(std::uint64_t id) const {
      for (const auto& e : handlers)
        if (e.id == id) return true;
      return false;
    }
  };
  std::shared_ptr<Core> core_;
};

}  // namespace engine
