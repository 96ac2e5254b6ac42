#include "server/TextRules.h"

#include <cstdint>

namespace server {
namespace {

constexpr std::size_t kMaxDisplayNameCodePoints = 32;
constexpr std::size_t kMaxContactEmailBytes = 254;

// Decodes the code point at text[at...], moving at past it; nullopt when the
// bytes there are not a well-formed UTF-8 sequence.
std::optional<std::uint32_t> DecodeCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  std::uint32_t smallest = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (at + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode's range are not UTF-8.
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return std::nullopt;
  at += length;
  return codePoint;
}

bool IsControl(std::uint32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

}  // namespace

std::optional<std::size_t> CountUtf8CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count)
    if (!DecodeCodePoint(text, at)) return std::nullopt;
  return count;
}

bool HasControlCharacter(std::string_view utf8) {
  for (std::size_t at = 0; at < utf8.size();) {
    const auto codePoint = DecodeCodePoint(utf8, at);
    if (!codePoint) return false;
    if (IsControl(*codePoint)) return true;
  }
  return false;
}

bool IsPrintableAsciiId(std::string_view text, std::size_t minLength, std::size_t maxLength) {
  if (text.size() < minLength || text.size() > maxLength) return false;
  for (char c : text)
    if (c < 0x21 || c > 0x7E) return false;
  return true;
}

std::optional<std::string> DisplayNameProblem(std::string_view name) {
  const auto length = CountUtf8CodePoints(name);
  if (!length) return "display_name is not valid UTF-8";
  if (*length == 0) return "display_name is empty";
  if (*length > kMaxDisplayNameCodePoints) return "display_name is longer than 32 characters";
  if (HasControlCharacter(name)) return "display_name holds a control character";
  return std::nullopt;
}

std::optional<std::string> ContactEmailProblem(std::string_view email) {
  if (email.empty()) return "email is empty";
  if (email.size() > kMaxContactEmailBytes) return "email is longer than 254 bytes";
  if (!CountUtf8CodePoints(email)) return "email is not valid UTF-8";
  if (HasControlCharacter(email)) return "email holds a control character";
  return std::nullopt;
}

}  // namespace server
