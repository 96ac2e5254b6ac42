#pragma once
// Readers of a request's body and query that check each value where it
// enters and throw ApiError (400, with a reason naming the member) when it
// is missing, of the wrong type or out of range.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace server {

// The body as a JSON object: malformed JSON or another JSON value is refused.
nlohmann::json ParseBodyObject(const std::string& body);
// The member as a string; refused when missing or not a string.
std::string RequiredString(const nlohmann::json& object, const char* name);
// The member as a boolean, fallback when missing; refused when not a boolean.
bool OptionalBool(const nlohmann::json& object, const char* name, bool fallback);
// The member as an integer from min to max; refused when missing, not an
// integer (a fraction, a string) or out of range.
std::int64_t RequiredInteger(const nlohmann::json& object, const char* name, std::int64_t min, std::int64_t max);
// The member as an array; refused when missing or not an array.
const nlohmann::json& RequiredArray(const nlohmann::json& object, const char* name);
// The query parameter as a decimal count from min to max, fallback when
// absent; refused when it is not plain decimal digits or out of range.
std::int64_t QueryCount(const std::map<std::string, std::string>& query, const std::string& name,
                        std::int64_t fallback, std::int64_t min, std::int64_t max);

}  // namespace server
