#pragma once
// A folder of files served as they are, beside the API on the same address,
// so that a player's browser fetches the game's page and talks to its
// backend on one origin. What it serves:
// - GET and HEAD of a path below the folder ("/" and a path ending in "/"
//   mean its index.html); anything else is 405;
// - a file's precompressed copy (NAME.br, NAME.gz beside it) with its
//   Content-Encoding when the client's Accept-Encoding takes that coding, and
//   Vary: Accept-Encoding wherever such a copy exists;
// - Cache-Control: a name that carries its content's hash (12 hex digits
//   before its extension, "callbreak.0123456789ab.wasm") may be kept for a
//   year unchanged ("immutable"); every other name (index.html, sw.js) is
//   asked for again ("no-cache");
// - a content type by the name's extension, ETag and Last-Modified, and 304
//   for If-None-Match (or If-Modified-Since) that still holds;
// - no ranges: Accept-Ranges says none, and a Range is answered with the
//   whole file (as HTTP allows).
// Nothing outside the folder is reached: the path is percent-decoded once
// and a segment "." or "..", a hidden name (a leading dot), a backslash or a
// NUL is refused; symbolic links are followed only to files inside the
// folder; only regular files are served; what is not there is 404.
// The content of a file is read once and shared by all the answers that
// send it until the file changes (its size, time or inode), within a budget.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/HttpFront.h"

namespace server {

class StaticFiles {
 public:
  // The folder's files; nullptr with the reason when it is not a folder that can be read.
  static std::unique_ptr<StaticFiles> Open(const std::string& folder, std::string& error);

  // The answer to a request for one of the folder's paths. Safe on several threads at once.
  HttpAnswer Answer(const HttpRequestView& request);

  // A file larger than this is not served (500): answers are held in memory.
  static constexpr std::uint64_t kLargestFile = 128ull << 20;

 private:
  explicit StaticFiles(std::string root) : root_(std::move(root)) {}

  // A file's content as last read, with what tells whether the file changed since.
  struct Kept {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::shared_ptr<const std::string> content;
  };
  // An open regular file of the folder.
  struct Found;
  // The file at a path relative to the folder, when it is a regular file inside it.
  bool Find(const std::string& relative, Found& found) const;
  // The file's content, from what is kept when it has not changed.
  std::shared_ptr<const std::string> Content(const std::string& relative, const Found& found, std::string& error);

  // The folder's canonical path, without a trailing slash.
  std::string root_;
  std::mutex keptMutex_;
  std::unordered_map<std::string, Kept> kept_;
  std::uint64_t keptBytes_ = 0;
};

}  // namespace server
