#include "server/StaticFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>

namespace server {
namespace {

// Files up to this size are kept once read, within the budget; larger ones are read for each answer.
constexpr std::uint64_t kKeptFileBytes = 16ull << 20;
constexpr std::uint64_t kKeptBudget = 96ull << 20;
// Hex digits of the content's hash in a hashed name.
constexpr std::size_t kHashDigits = 12;
constexpr const char* kKeptForGood = "public, max-age=31536000, immutable";
constexpr const char* kAskedAgain = "no-cache";

// A precompressed copy lies beside its file under the coding's suffix; the first is preferred.
struct Coding {
  std::string_view name;
  std::string_view suffix;
};
constexpr Coding kCodings[] = {{"br", ".br"}, {"gzip", ".gz"}};

struct ContentType {
  std::string_view extension;
  const char* type;
};
constexpr ContentType kContentTypes[] = {
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"wasm", "application/wasm"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"txt", "text/plain; charset=utf-8"},
};
constexpr const char* kOtherContent = "application/octet-stream";

std::string ErrorBody(std::string_view reason) { return "{\"error\":\"" + std::string(reason) + "\"}"; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The path of a request's target, percent-decoded once and checked segment
// by segment, relative to the folder ("index.html", "fonts/a.ttf"); nullopt
// with the status to answer when it names nothing the folder may serve.
std::optional<std::string> RelativePath(std::string_view target, int& status) {
  target = target.substr(0, target.find_first_of("?#"));
  status = 400;
  if (target.empty() || target.front() != '/') return std::nullopt;
  std::string decoded;
  decoded.reserve(target.size());
  for (std::size_t i = 0; i < target.size(); ++i) {
    if (target[i] != '%') {
      decoded.push_back(target[i]);
      continue;
    }
    if (i + 2 >= target.size() || HexDigit(target[i + 1]) < 0 || HexDigit(target[i + 2]) < 0) return std::nullopt;
    decoded.push_back(static_cast<char>(HexDigit(target[i + 1]) * 16 + HexDigit(target[i + 2])));
    i += 2;
  }
  if (decoded.find('\0') != std::string::npos) return std::nullopt;
  status = 404;
  std::string_view rest = std::string_view(decoded).substr(1);
  std::string relative;
  while (true) {
    const auto slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    if (segment.empty()) {
      if (slash != std::string_view::npos) return std::nullopt;  // "//": no such name
      relative += "index.html";  // a folder's page
      return relative;
    }
    // "." and "..", and hidden names (the folder's own list of its files among them).
    if (segment.front() == '.' || segment.find('\\') != std::string_view::npos) return std::nullopt;
    relative += segment;
    if (slash == std::string_view::npos) return relative;
    relative += '/';
    rest.remove_prefix(slash + 1);
  }
}

// The weight a client's Accept-Encoding gives a coding: 1 when it names it
// without one, the weight of "*" when it names it not, 0 when it refuses it
// or sends no such field.
double Weight(std::string_view accepted, std::string_view coding) {
  double star = 0;
  while (!accepted.empty()) {
    const auto comma = accepted.find(',');
    std::string_view element = accepted.substr(0, comma);
    accepted = comma == std::string_view::npos ? std::string_view() : accepted.substr(comma + 1);
    const auto semicolon = element.find(';');
    const std::string_view name = Trimmed(element.substr(0, semicolon));
    double weight = 1;
    if (semicolon != std::string_view::npos) {
      const std::string_view parameter = Trimmed(element.substr(semicolon + 1));
      if (parameter.size() > 2 && SameLetters(parameter.substr(0, 2), "q=")) {
        const std::string value(Trimmed(parameter.substr(2)));
        char* end = nullptr;
        weight = std::strtod(value.c_str(), &end);
        if (end != value.c_str() + value.size() || weight < 0 || weight > 1) weight = 0;
      }
    }
    if (SameLetters(name, coding) || (coding == "gzip" && SameLetters(name, "x-gzip"))) return weight;
    if (name == "*") star = weight;
  }
  return star;
}

const char* ContentTypeOf(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return kOtherContent;
  const std::string_view extension = name.substr(dot + 1);
  for (const ContentType& known : kContentTypes)
    if (SameLetters(known.extension, extension)) return known.type;
  return kOtherContent;
}

// "name.0123456789ab.ext": the content's hash before the extension.
bool HashedName(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < kHashDigits + 1) return false;
  const std::string_view hash = name.substr(dot - kHashDigits, kHashDigits);
  if (name[dot - kHashDigits - 1] != '.') return false;
  for (char c : hash)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string HttpDateOf(std::time_t time) {
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return text;
}

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"); nullopt for anything else.
std::optional<std::time_t> ParseHttpDate(std::string_view text) {
  const std::string value(Trimmed(text));
  std::tm utc{};
  const char* end = strptime(value.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &utc);
  if (!end || *end != '\0') return std::nullopt;
  return timegm(&utc);
}

std::int64_t ModifiedNs(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// The content's tag: its size and time, and its coding (each copy is a representation of its own).
std::string ETagOf(const struct stat& info, std::string_view coding) {
  char text[64];
  std::snprintf(text, sizeof text, "\"%llx-%llx%s%.*s\"", static_cast<unsigned long long>(info.st_size),
                static_cast<unsigned long long>(ModifiedNs(info)), coding.empty() ? "" : "-",
                static_cast<int>(coding.size()), coding.data());
  return text;
}

// Whether a tag from If-None-Match names the same content (the weak comparison GET uses).
bool TagMatches(std::string_view listed, std::string_view tag) {
  listed = Trimmed(listed);
  if (listed == "*") return true;
  if (listed.substr(0, 2) == "W/") listed.remove_prefix(2);
  return listed == tag;
}

// Whether the client's copy is still the one it would get: If-None-Match
// when it sends one, If-Modified-Since only without it.
bool NotModified(const HttpRequestView& request, const std::string& tag, const struct stat& info) {
  std::string_view tags = request.Header("If-None-Match");
  if (!tags.empty()) {
    while (!tags.empty()) {
      const auto comma = tags.find(',');
      if (TagMatches(tags.substr(0, comma), tag)) return true;
      tags = comma == std::string_view::npos ? std::string_view() : tags.substr(comma + 1);
    }
    return false;
  }
  const std::optional<std::time_t> since = ParseHttpDate(request.Header("If-Modified-Since"));
  return since && info.st_mtim.tv_sec <= *since;
}

}  // namespace

// A regular file of the folder, open.
struct StaticFiles::Found {
  Found() = default;
  Found(const Found&) = delete;
  Found& operator=(const Found&) = delete;
  Found& operator=(Found&& other) noexcept {
    std::swap(fd, other.fd);
    info = other.info;
    return *this;
  }
  ~Found() {
    if (fd >= 0) ::close(fd);
  }
  int fd = -1;
  struct stat info {};
};

std::unique_ptr<StaticFiles> StaticFiles::Open(const std::string& folder, std::string& error) {
  char resolved[PATH_MAX];
  if (!::realpath(folder.c_str(), resolved)) {
    error = folder + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  if (::stat(resolved, &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = folder + ": not a folder";
    return nullptr;
  }
  if (::access(resolved, R_OK | X_OK) != 0) {
    error = folder + ": " + std::strerror(errno);
    return nullptr;
  }
  std::string root(resolved);
  if (root == "/") root.clear();  // paths below it start with the slash
  return std::unique_ptr<StaticFiles>(new StaticFiles(std::move(root)));
}

bool StaticFiles::Find(const std::string& relative, Found& found) const {
  const std::string path = root_ + "/" + relative;
  char resolved[PATH_MAX];
  if (!::realpath(path.c_str(), resolved)) return false;
  // Wherever its links lead, the file must lie inside the folder.
  const std::string_view real(resolved);
  if (real.size() <= root_.size() + 1 || real.compare(0, root_.size(), root_) != 0 || real[root_.size()] != '/')
    return false;
  // Not blocking on a FIFO: only regular files are served.
  Found opened;
  opened.fd = ::open(resolved, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (opened.fd < 0 || ::fstat(opened.fd, &opened.info) != 0 || !S_ISREG(opened.info.st_mode)) return false;
  found = std::move(opened);
  return true;
}

std::shared_ptr<const std::string> StaticFiles::Content(const std::string& relative, const Found& found,
                                                        std::string& error) {
  const auto size = static_cast<std::uint64_t>(found.info.st_size);
  const auto same = [&](const Kept& kept) {
    return kept.device == found.info.st_dev && kept.inode == found.info.st_ino && kept.size == size &&
           kept.modifiedNs == ModifiedNs(found.info);
  };
  {
    std::lock_guard lock(keptMutex_);
    const auto at = kept_.find(relative);
    if (at != kept_.end() && same(at->second)) return at->second.content;
  }
  std::string data(size, '\0');
  std::uint64_t read = 0;
  while (read < size) {
    const ssize_t got = ::pread(found.fd, data.data() + read, size - read, static_cast<off_t>(read));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = got < 0 ? std::strerror(errno) : "the file got shorter while it was read";
      return nullptr;
    }
    read += static_cast<std::uint64_t>(got);
  }
  auto content = std::make_shared<const std::string>(std::move(data));
  if (size > kKeptFileBytes) return content;
  std::lock_guard lock(keptMutex_);
  if (const auto at = kept_.find(relative); at != kept_.end()) {
    keptBytes_ -= at->second.size;
    kept_.erase(at);
  }
  // Over the budget, everything kept goes: the page's few files come back at their next request.
  if (keptBytes_ + size > kKeptBudget) {
    kept_.clear();
    keptBytes_ = 0;
  }
  kept_[relative] = Kept{static_cast<std::uint64_t>(found.info.st_dev), static_cast<std::uint64_t>(found.info.st_ino),
                         size, ModifiedNs(found.info), content};
  keptBytes_ += size;
  return content;
}

HttpAnswer StaticFiles::Answer(const HttpRequestView& request) {
  const std::string_view method = request.Method();
  if (method != "GET" && method != "HEAD") {
    HttpAnswer refused{405, ErrorBody("method not allowed")};
    refused.headers = {{"Allow", "GET, HEAD"}};
    return refused;
  }
  int status = 404;
  const std::optional<std::string> relative = RelativePath(request.Target(), status);
  if (!relative) return HttpAnswer{status, ErrorBody(status == 404 ? "not found" : "bad path")};
  Found file;
  if (!Find(*relative, file)) return HttpAnswer{404, ErrorBody("not found")};

  // The copy to send: the coding the client weighs most among those at hand.
  const Coding* coding = nullptr;
  bool copies = false;
  double best = 0;
  const std::string_view accepted = request.Header("Accept-Encoding");
  for (const Coding& candidate : kCodings) {
    Found copy;
    if (!Find(*relative + std::string(candidate.suffix), copy)) continue;
    copies = true;
    const double weight = Weight(accepted, candidate.name);
    if (weight <= best) continue;
    best = weight;
    coding = &candidate;
    file = std::move(copy);
  }
  const std::string sentName = coding ? *relative + std::string(coding->suffix) : *relative;
  const std::string tag = ETagOf(file.info, coding ? coding->name : std::string_view());

  HttpAnswer answer{200};
  const std::string_view name = std::string_view(*relative).substr(relative->rfind('/') + 1);
  answer.headers.emplace_back("Cache-Control", HashedName(name) ? kKeptForGood : kAskedAgain);
  answer.headers.emplace_back("ETag", tag);
  if (copies) answer.headers.emplace_back("Vary", "Accept-Encoding");
  if (NotModified(request, tag, file.info)) {
    answer.status = 304;
    return answer;
  }
  answer.headers.emplace_back("Last-Modified", HttpDateOf(file.info.st_mtim.tv_sec));
  if (coding) answer.headers.emplace_back("Content-Encoding", std::string(coding->name));
  answer.headers.emplace_back("Accept-Ranges", "none");
  answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
  answer.contentType = ContentTypeOf(name);
  if (static_cast<std::uint64_t>(file.info.st_size) > kLargestFile)
    return HttpAnswer{500, ErrorBody("the file is too large to serve")};
  std::string error;
  answer.sharedBody = Content(sentName, file, error);
  if (!answer.sharedBody) return HttpAnswer{500, ErrorBody("the file cannot be read")};
  return answer;
}

}  // namespace server
