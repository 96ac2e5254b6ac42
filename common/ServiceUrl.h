#pragma once
// The address of a backend service as the player or the page gives it, checked
// the same way whichever transport will use it.

#include <string>

namespace Common {

// Whether url can name the service: http:// or https://, a host, no spaces,
// control characters, query or fragment; why says what is wrong when not.
bool IsUsableServiceUrl(const std::string& url, std::string& why);

// The address without its trailing "/"s, so that a call's path can follow it.
std::string ServiceBase(std::string url);

}  // namespace Common
