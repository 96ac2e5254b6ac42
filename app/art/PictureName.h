#pragma once
// A picture name split into its kind and the rest ("card/S14" is kind "card",
// item "S14"), with the strict number reading the names use. A picture drawn
// for a node's size carries it after '@' ("table/Goa@2398x1080": item "Goa",
// 2398 by 1080).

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
  // The size after '@': {0, 0} for a name without one, {-1, -1} for one that cannot be read.
  struct Size {
    int width = 0;
    int height = 0;
  };
  Size DrawnSize() const { return size_; }
  bool Sized() const { return size_.width != 0; }
  // Sizes a picture may be drawn at, each way.
  static constexpr int kSmallestSide = 16;
  static constexpr int kLargestSide = 4096;
  // The item read as a whole number in first..last: digits only, no leading
  // zero; nothing for anything else.
  std::optional<int> Number(int first, int last) const { return ReadNumber(item_, first, last); }
  // The same reading for any text.
  static std::optional<int> ReadNumber(std::string_view text, int first, int last);

 private:
  std::string_view kind_;
  std::string_view item_;
  Size size_;
};

}  // namespace art
