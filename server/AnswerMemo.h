#pragma once
// The last JSON text made of each board page, kept beside the entries it
// was made of: the same page asked for again (everyone reads the first page
// of their board) costs a compare of its entries, not a new text. Bounded:
// a full memo starts afresh. Safe from many threads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/ServerStore.h"

namespace server {

class AnswerMemo {
 public:
  // The text of the page named key: the kept one when entries and nextReset
  // are what it was made of, else a new one from make, kept from then on.
  std::string Text(const std::string& key, const std::vector<BoardEntry>& entries, std::int64_t nextReset,
                   const std::function<std::string()>& make);

 private:
  struct Kept {
    std::vector<BoardEntry> entries;
    std::int64_t nextReset = 0;
    std::string text;
  };
  static constexpr std::size_t kMaxPages = 256;

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const Kept>, std::less<>> pages_;
};

}  // namespace server
