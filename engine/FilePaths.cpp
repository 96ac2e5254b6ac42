/*
 * Resolves links by hand and turns what a path leads to into a usable file or a reason in words.
 * Output paths go from OpenOutputFile through OutputFile to EndOfLinks, so the type check and the
 * opening both concern the end of the chain. Input paths are judged by IsReadableFile, which lets
 * the system follow the links and walks them itself only to name a missing target.
 */
#include "engine/FilePaths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// More links than this in a chain is a loop.
constexpr int kMaxLinks = 40;

// Follows the links at path to the first name that is not a link; nullopt for a loop or an unreadable link.
std::optional<fs::path> EndOfLinks(fs::path path) {
  // Hop 0 looks at path itself, so a chain of 40 links is resolved at hop 40, and one of 41 gives
  // nullopt.
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    std::error_code error;
    if (fs::symlink_status(path, error).type() != fs::file_type::symlink) return path;
    fs::path target = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    // A relative target counts from the folder of its link, not the working folder: /a/b linking
    // to c leads to /a/c.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::nullopt;
}

}  // namespace

std::string KindOfFile(fs::file_type type) {
  switch (type) {
    case fs::file_type::regular: return "a regular file";
    case fs::file_type::directory: return "a folder";
    case fs::file_type::symlink: return "a symbolic link";
    case fs::file_type::block: return "a block device";
    case fs::file_type::character: return "a character device";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::not_found: return "nothing";
    default: return "a file of an unknown kind";
  }
}

std::optional<fs::path> MissingLinkTarget(const fs::path& path) {
  std::error_code error;
  if (fs::symlink_status(path, error).type() != fs::file_type::symlink) return std::nullopt;
  const std::optional<fs::path> end = EndOfLinks(path);
  // A loop or an unreadable link has no missing name to report, so it gives nullopt like a sound
  // link.
  if (!end || fs::symlink_status(*end, error).type() != fs::file_type::not_found) return std::nullopt;
  return end;
}

std::optional<fs::path> OutputFile(const fs::path& path, std::string& error) {
  const std::optional<fs::path> end = EndOfLinks(path);
  if (!end) {
    error = path.string() + " is a link that leads nowhere (a loop, or a link that cannot be read)";
    return std::nullopt;
  }
  std::error_code code;
  const fs::file_type type = fs::symlink_status(*end, code).type();
  // Without links the end equals path, and the message then names it once.
  const std::string named = *end == path ? path.string() : path.string() + " (a link to " + end->string() + ")";
  if (type == fs::file_type::regular) return end;
  if (type != fs::file_type::not_found) {
    error = named + " is " + KindOfFile(type) + ", not a regular file";
    return std::nullopt;
  }
  // A bare name such as "out.txt" has no parent path; its folder is the working folder.
  const fs::path folder = end->has_parent_path() ? end->parent_path() : fs::path(".");
  if (!fs::is_directory(folder, code)) {
    error = named + " cannot be made: there is no folder " + folder.string();
    return std::nullopt;
  }
  return end;
}

OutputStream OpenOutputFile(const fs::path& path, const std::string& what, std::string& error) {
  OutputStream stream(nullptr, std::fclose);
  std::string why;
  const std::optional<fs::path> file = OutputFile(path, why);
  if (!file) {
    error = "cannot write " + what + ": " + why;
    return stream;
  }
  // Opens the resolved end rather than path, since that is the name whose type was checked.
  stream.reset(std::fopen(file->c_str(), "w"));
  if (!stream) error = "cannot write " + what + " to " + path.string() + ": " + std::strerror(errno);
  return stream;
}

bool IsReadableFile(const fs::path& path, std::string& error) {
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  // Checked before code, which may be set for a missing file too; this branch can tell a dangling
  // link from a plain absence.
  if (status.type() == fs::file_type::not_found) {
    const std::optional<fs::path> missing = MissingLinkTarget(path);
    error = missing ? path.string() + " is a link to " + missing->string() + ", which does not exist"
                    : path.string() + " does not exist";
    return false;
  }
  if (code) {
    error = "cannot look at " + path.string() + ": " + code.message();
    return false;
  }
  if (status.type() != fs::file_type::regular) {
    error = path.string() + " is " + KindOfFile(status.type()) + ", not a regular file";
    return false;
  }
  // Opened without blocking and closed at once: a regular file never blocks, so this only asks for permission.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  return true;
}

}  // namespace engine
