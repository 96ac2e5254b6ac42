#include "server/TextRules.h"

#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace server {
namespace {

constexpr std::size_t kMaxDisplayNameCodePoints = 32;
constexpr std::size_t kMaxContactEmailBytes = 254;
// More marks than this on one character pile up over the names around it.
constexpr int kMaxMarksOnOneCharacter = 2;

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

// The marks that change the direction of the text around them (ALM, LRM, RLM,
// the embeddings and overrides, the isolates).
bool IsDirectionControl(std::uint32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsTagCharacter(std::uint32_t c) { return c >= 0xE0000 && c <= 0xE007F; }

// U+FDD0..U+FDEF and the last two code points of every plane.
bool IsNoncharacter(std::uint32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

const utf8proc_property_t& PropertyOf(std::uint32_t c) { return *utf8proc_get_property(static_cast<utf8proc_int32_t>(c)); }

// A separator (space, line or paragraph) other than the plain space.
bool IsOtherSeparator(std::uint32_t c) {
  const auto category = PropertyOf(c).category;
  return (category == UTF8PROC_CATEGORY_ZS && c != 0x20) || category == UTF8PROC_CATEGORY_ZL ||
         category == UTF8PROC_CATEGORY_ZP;
}

// The text and emoji presentation selectors, which only choose how the character before them is drawn.
bool IsPresentationSelector(std::uint32_t c) { return c == 0xFE0E || c == 0xFE0F; }

// Drawn as nothing: default-ignorable code points (zero-width spaces and
// joiners, the byte order mark, fillers, variation selectors), format
// characters, and the blank braille pattern.
bool IsInvisible(std::uint32_t c) {
  const utf8proc_property_t& property = PropertyOf(c);
  return property.ignorable || property.category == UTF8PROC_CATEGORY_CF || c == 0x2800;
}

bool IsCombiningMark(std::uint32_t c) {
  const auto category = PropertyOf(c).category;
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC || category == UTF8PROC_CATEGORY_ME;
}

// The text in NFC (compose) or NFD; nullopt when utf8proc cannot read it.
std::optional<std::string> Normalized(std::string_view text, utf8proc_option_t form) {
  utf8proc_uint8_t* mapped = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
                   &mapped, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | form));
  if (length < 0) return std::nullopt;
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(mapped, &std::free);
  return std::string(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
}

std::optional<std::string> Composed(std::string_view text) { return Normalized(text, UTF8PROC_COMPOSE); }

// Why the characters of a well-formed NFD name cannot be shown on a board, or nullopt.
std::optional<std::string> DecomposedCharacterProblem(std::string_view name) {
  int marksOnCharacter = 0;
  bool visibleBefore = false;
  bool anyVisible = false;
  for (std::size_t at = 0; at < name.size();) {
    const std::uint32_t c = *DecodeCodePoint(name, at);
    if (IsControl(c)) return "display_name holds a control character";
    if (IsDirectionControl(c)) return "display_name holds a direction control character";
    if (IsTagCharacter(c)) return "display_name holds a tag character";
    if (IsNoncharacter(c)) return "display_name holds a noncharacter";
    if (IsOtherSeparator(c)) return "display_name holds a separator other than the space";
    if (IsPresentationSelector(c) && visibleBefore) {
      visibleBefore = false;
      continue;
    }
    if (IsInvisible(c)) return "display_name holds an invisible character";
    if (IsCombiningMark(c)) {
      if (++marksOnCharacter > kMaxMarksOnOneCharacter)
        return "display_name stacks more than two marks on one character";
      visibleBefore = false;
      continue;
    }
    marksOnCharacter = 0;
    visibleBefore = c != 0x20;
    anyVisible = anyVisible || visibleBefore;
  }
  if (!anyVisible) return "display_name has nothing visible";
  return std::nullopt;
}

// Why the characters of a well-formed name cannot be shown on a board, or
// nullopt. Read decomposed (NFD), so a mark counts the same whether it came
// precomposed or not.
std::optional<std::string> NameCharacterProblem(std::string_view name) {
  const std::optional<std::string> decomposed = Normalized(name, UTF8PROC_DECOMPOSE);
  if (!decomposed) return "display_name is not valid UTF-8";
  return DecomposedCharacterProblem(*decomposed);
}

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
  if (!CountUtf8CodePoints(name)) return "display_name is not valid UTF-8";
  if (name.empty()) return "display_name is empty";
  const std::optional<std::string> composed = Composed(name);
  if (!composed) return "display_name is not valid UTF-8";
  if (*CountUtf8CodePoints(*composed) > kMaxDisplayNameCodePoints) return "display_name is longer than 32 characters";
  return NameCharacterProblem(*composed);
}

std::string NormalizedDisplayName(std::string_view name) { return Composed(name).value_or(std::string(name)); }

std::optional<std::string> ContactEmailProblem(std::string_view email) {
  if (email.empty()) return "email is empty";
  if (email.size() > kMaxContactEmailBytes) return "email is longer than 254 bytes";
  if (!CountUtf8CodePoints(email)) return "email is not valid UTF-8";
  if (HasControlCharacter(email)) return "email holds a control character";
  return std::nullopt;
}

}  // namespace server
