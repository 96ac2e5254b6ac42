/*
 * Checks a configured service address and prepares it for joining with call paths. The check goes
 * from scheme to characters to host, and the first failing test sets the reason. It only looks at
 * the text and contacts nothing.
 */
#include "common/ServiceUrl.h"

#include <algorithm>
#include <cctype>

namespace Common {
namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (std::size_t i = 0; prefix[i]; ++i)
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool IsUsableServiceUrl(const std::string& url, std::string& why) {
  std::size_t schemeLength = 0;
  if (StartsWithNoCase(url, "http://")) schemeLength = 7;
  else if (StartsWithNoCase(url, "https://")) schemeLength = 8;
  else {
    why = "the backend address must start with http:// or https://";
    return false;
  }
  const bool clean = std::all_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F;
  });
  if (!clean) {
    why = "the backend address must not hold spaces, control or non-ASCII characters";
    return false;
  }
  if (url.find_first_of("?#") != std::string::npos) {
    why = "the backend address must not hold a query or a fragment";
    return false;
  }
  const std::size_t hostEnd = url.find('/', schemeLength);
  const std::string authority = url.substr(schemeLength, hostEnd == std::string::npos ? hostEnd : hostEnd - schemeLength);
  if (authority.empty() || authority.front() == ':' || authority.find('@') != std::string::npos) {
    why = "the backend address must name a host (and no user)";
    return false;
  }
  // A reason left from an earlier call must not outlive a success.
  why.clear();
  return true;
}

std::string ServiceBase(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

}  // namespace Common
