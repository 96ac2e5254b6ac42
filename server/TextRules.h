#pragma once
// The rules a client's text must meet before the server keeps it: display
// names, contact addresses and the printable identifiers of devices,
// reports and events. Unicode's character data comes from utf8proc.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// The number of code points of well-formed UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF); nullopt when the bytes are not UTF-8.
std::optional<std::size_t> CountUtf8CodePoints(std::string_view text);
// Whether well-formed UTF-8 holds a control character (C0, DEL or C1).
bool HasControlCharacter(std::string_view utf8);
// Whether the text is minLength to maxLength characters of 0x21..0x7E
// (printable ASCII without the space).
bool IsPrintableAsciiId(std::string_view text, std::size_t minLength, std::size_t maxLength);
// Why a display name cannot be kept (a short reason), or nullopt when it can.
// The rules read the name in NFC, the form it is kept in: at most 32
// characters; no control, direction control, zero-width or other invisible
// character (emoji variation selectors after a character excepted), no
// separator but the space, no noncharacter or tag character, at most two
// combining marks on one character, and something visible.
std::optional<std::string> DisplayNameProblem(std::string_view name);
// The name in Unicode's composed form (NFC), as it is kept; the name must be
// well-formed UTF-8 (DisplayNameProblem found nothing wrong with it).
std::string NormalizedDisplayName(std::string_view name);
// Why a contact address cannot be kept (a short reason), or nullopt when it can.
std::optional<std::string> ContactEmailProblem(std::string_view email);

}  // namespace server
