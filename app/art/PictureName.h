#pragma once
// A picture name split into its kind and the rest ("card/S14" is kind "card",
// item "S14"), with the strict number reading the names use.

#include <optional>
#include <string>
#include <string_view>

namespace art {

class PictureName {
 public:
  // Splits at the first '/'; a name without one has an empty item.
  explicit PictureName(std::string_view name);

  std::string_view Kind() const { return kind_; }
  std::string_view Item() const { return item_; }
  // The item read as a whole number in first..last: digits only, no leading
  // zero; nothing for anything else.
  std::optional<int> Number(int first, int last) const { return ReadNumber(item_, first, last); }
  // The same reading for any text.
  static std::optional<int> ReadNumber(std::string_view text, int first, int last);

 private:
  std::string_view kind_;
  std::string_view item_;
};

}  // namespace art
