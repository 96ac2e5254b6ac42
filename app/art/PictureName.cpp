/*
 * Splits a picture name at its first '/' and then at '@' without copying: kind and item are views
 * into the caller's text, which must outlive the object.
 */
#include "app/art/PictureName.h"

namespace art {

PictureName::PictureName(std::string_view name) {
  const std::size_t slash = name.find('/');
  kind_ = name.substr(0, slash);
  item_ = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
  const std::size_t at = item_.find('@');
  if (at == std::string_view::npos) return;
  const std::string_view size = item_.substr(at + 1);
  item_ = item_.substr(0, at);
  const std::size_t by = size.find('x');
  const auto width = ReadNumber(size.substr(0, by), kSmallestSide, kLargestSide);
  const auto height = by == std::string_view::npos ? std::nullopt : ReadNumber(size.substr(by + 1), kSmallestSide, kLargestSide);
  size_ = width && height ? Size{*width, *height} : Size{-1, -1};
}

std::optional<int> PictureName::ReadNumber(std::string_view text, int first, int last) {
  // Six digits at most keep the value at 999999 or below, so it cannot overflow; "016" and "+16"
  // are refused, while "0" passes if the range allows it.
  if (text.empty() || text.size() > 6 || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < first || value > last) return std::nullopt;
  return value;
}

}  // namespace art
