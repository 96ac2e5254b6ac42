/*
 * Parses a request body into a JSON object and reads typed values from it or from the query map,
 * throwing a 400 ApiError at the first one that does not fit. ParseBodyObject comes first: the
 * member readers look names up in the object it returns. Required members go through
 * RequiredMember, while the two readers with a fallback do their own lookup and return the
 * fallback unchecked.
 */
#include "server/ApiInput.h"

#include <limits>

#include "server/ApiError.h"

namespace server {
namespace {

constexpr int kBadRequest = 400;
// More digits than this may not fit in 64 bits: refused before converting.
constexpr std::size_t kMaxCountDigits = 18;

// The result refers into object, so object must outlive it. A member set to null counts as present
// and fails the caller's type check instead.
const nlohmann::json& RequiredMember(const nlohmann::json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) throw ApiError(kBadRequest, std::string(name) + " is missing");
  return *it;
}

std::string RangeReason(const std::string& name, std::int64_t min, std::int64_t max) {
  return name + " must be an integer from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace

nlohmann::json ParseBodyObject(const std::string& body) {
  // With exceptions turned off by the last argument, malformed text gives a discarded value, which
  // the next line turns into a 400.
  nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
  if (value.is_discarded()) throw ApiError(kBadRequest, "body is not valid JSON");
  if (!value.is_object()) throw ApiError(kBadRequest, "body must be a JSON object");
  return value;
}

std::string RequiredString(const nlohmann::json& object, const char* name) {
  const nlohmann::json& value = RequiredMember(object, name);
  if (!value.is_string()) throw ApiError(kBadRequest, std::string(name) + " must be a string");
  return value.get<std::string>();
}

bool OptionalBool(const nlohmann::json& object, const char* name, bool fallback) {
  const auto it = object.find(name);
  if (it == object.end()) return fallback;
  if (!it->is_boolean()) throw ApiError(kBadRequest, std::string(name) + " must be true or false");
  return it->get<bool>();
}

std::int64_t RequiredInteger(const nlohmann::json& object, const char* name, std::int64_t min, std::int64_t max) {
  const nlohmann::json& value = RequiredMember(object, name);
  // JSON integers past 64 bits arrive as floating point and are refused with them.
  if (value.is_number_unsigned()) {
    const auto amount = value.get<std::uint64_t>();
    // The unsigned comparison must come first: cast to signed, 9223372036854775808 would turn
    // negative and pass the max check.
    if (amount > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
        static_cast<std::int64_t>(amount) < min || static_cast<std::int64_t>(amount) > max)
      throw ApiError(kBadRequest, RangeReason(name, min, max));
    return static_cast<std::int64_t>(amount);
  }
  // Parsed negative integers arrive here, as the parser stores the others unsigned. Floating point
  // is refused even when whole, so 5.0 fails like 5.5.
  if (!value.is_number_integer()) throw ApiError(kBadRequest, RangeReason(name, min, max));
  const auto amount = value.get<std::int64_t>();
  if (amount < min || amount > max) throw ApiError(kBadRequest, RangeReason(name, min, max));
  return amount;
}

const nlohmann::json& RequiredArray(const nlohmann::json& object, const char* name) {
  const nlohmann::json& value = RequiredMember(object, name);
  if (!value.is_array()) throw ApiError(kBadRequest, std::string(name) + " must be an array");
  return value;
}

std::int64_t QueryCount(const std::map<std::string, std::string>& query, const std::string& name,
                        std::int64_t fallback, std::int64_t min, std::int64_t max) {
  const auto it = query.find(name);
  if (it == query.end()) return fallback;
  const std::string& text = it->second;
  // Checking the length before the loop keeps value at or below 999999999999999999, so the
  // multiplication cannot overflow. Leading zeros count towards the 18 digits.
  if (text.empty() || text.size() > kMaxCountDigits) throw ApiError(kBadRequest, RangeReason(name, min, max));
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') throw ApiError(kBadRequest, RangeReason(name, min, max));
    value = value * 10 + (c - '0');
  }
  if (value < min || value > max) throw ApiError(kBadRequest, RangeReason(name, min, max));
  return value;
}

}  // namespace server
