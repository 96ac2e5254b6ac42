#pragma once
// The rules a client's text must meet before the server keeps it: display
// names, contact addresses and the printable identifiers of devices,
// reports and events.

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
std::optional<std::string> DisplayNameProblem(std::string_view name);
// Why a contact address cannot be kept (a short reason), or nullopt when it can.
std::optional<std::string> ContactEmailProblem(std::string_view email);

}  // namespace server
