#include "server/AnswerMemo.h"

namespace server {

std::string AnswerMemo::Text(const std::string& key, const std::vector<BoardEntry>& entries, std::int64_t nextReset,
                             const std::function<std::string()>& make) {
  std::shared_ptr<const Kept> kept;
  {
    std::lock_guard lock(mutex_);
    const auto found = pages_.find(key);
    if (found != pages_.end()) kept = found->second;
  }
  // Compared outside the lock: readers of one page do not wait on each other.
  if (kept && kept->nextReset == nextReset && kept->entries == entries) return kept->text;
  auto made = std::make_shared<const Kept>(Kept{entries, nextReset, make()});
  std::string text = made->text;
  std::lock_guard lock(mutex_);
  if (pages_.size() >= kMaxPages && !pages_.count(key)) pages_.clear();
  pages_[key] = std::move(made);
  return text;
}

}  // namespace server
