/*
 * A file and its companions move together under one new base name. A time stamp, then a counter,
 * makes candidates until one is free for the file and each companion alike; only then do the
 * renames start, the file first. Failures are logged and come back as nullopt.
 */
#include "engine/KeepAside.h"

#include <time.h>

#include <cstdio>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string TimeStamp() {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
  return fs::path(path.string() + suffix);
}

// A name free for the file and all its companions.
std::optional<fs::path> FreeName(const fs::path& file, std::string_view label,
                                 const std::vector<std::string>& suffixes) {
  const std::string base = file.string() + "." + std::string(label) + "-" + TimeStamp();
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    // The first try has no number, so a second file kept within the same second gets "-2".
    fs::path candidate =
        attempt == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(attempt));
    bool free = !PathTaken(candidate);
    for (const std::string& suffix : suffixes)
      free = free && !PathTaken(WithSuffix(candidate, suffix));
    if (free) return candidate;
  }
  return std::nullopt;
}

bool Move(const fs::path& from, const fs::path& to, Log& log) {
  std::error_code error;
  // On POSIX a rename replaces an existing target file, so the name has to be checked beforehand.
  fs::rename(from, to, error);
  if (!error) return true;
  log.Error("could not move " + from.string() + " to " + to.string() + ": " + error.message());
  return false;
}

}  // namespace

bool PathTaken(const fs::path& path) {
  std::error_code error;
  // An entry whose status cannot be read has another type than not_found and so counts as taken.
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

std::optional<fs::path> KeepAside(const fs::path& file, std::string_view label,
                                  const std::vector<std::string>& companionSuffixes, Log& log) {
  std::optional<fs::path> aside = FreeName(file, label, companionSuffixes);
  if (!aside) {
    log.Error("could not find a free name to keep " + file.string() + " aside");
    return std::nullopt;
  }
  if (!Move(file, *aside, log)) return std::nullopt;
  for (const std::string& suffix : companionSuffixes) {
    fs::path companion = WithSuffix(file, suffix);
    // Absent companions are skipped. When one fails to move, the file and the companions before it
    // stay under the new name, although nullopt is returned.
    if (PathTaken(companion) && !Move(companion, WithSuffix(*aside, suffix), log))
      return std::nullopt;
  }
  return aside;
}

}  // namespace engine
