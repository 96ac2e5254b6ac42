/*
 * Turns a raw target into the request's decoded path and query map. ReadRequestTarget cuts at the
 * first question mark, ReadQuery cuts the rest at & and =, and Decode runs last on each piece, so
 * an escaped separator such as %26 stays part of its name or value.
 */
#include "server/RequestTarget.h"

#include <string>

namespace server {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(std::string_view text, bool query) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both digits must lie inside the text: a final "%4" is copied as written, while "%41" becomes
    // "A".
    if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
      // Skips the two digits, so "%2541" gives "%41" and is not decoded a second time.
      i += 2;
    } else {
      out.push_back(query && c == '+' ? ' ' : c);
    }
  }
  return out;
}

void ReadQuery(std::string_view query, std::map<std::string, std::string>& into) {
  while (!query.empty()) {
    const auto end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    const auto equals = pair.find('=');
    // emplace keeps the first value of a repeated name, as the HTTP front does.
    if (!pair.empty())
      into.emplace(Decode(pair.substr(0, equals), true),
                   equals == std::string_view::npos ? std::string() : Decode(pair.substr(equals + 1), true));
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
}

}  // namespace

void ReadRequestTarget(std::string_view target, ApiRequest& request) {
  const auto question = target.find('?');
  request.path = Decode(target.substr(0, question), false);
  request.query.clear();
  if (question != std::string_view::npos) ReadQuery(target.substr(question + 1), request.query);
}

}  // namespace server
