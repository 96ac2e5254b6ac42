/*
 * Settles which identifier a run uses, from the file in the data folder and the copy in the store.
 * LoadOrCreate reads both before it changes either, then acts on the file's state: a valid file
 * wins over the store, an unreadable one ends the run's search with no write, and a missing or
 * malformed one is replaced from the store or, failing that, by a generated identifier. New files
 * go through a temporary name, so the real name does not show a half-written identifier.
 */
#include "engine/DeviceId.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <system_error>

#include "engine/KeepAside.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLength = 32;
constexpr const char* kFileName = "device-id";

// Missing and Malformed let LoadOrCreate write a new file; Unreadable must stay apart from them,
// because the identifier may still be intact there.
enum class FileState { Missing, Valid, Malformed, Unreadable };

struct ReadResult {
  FileState state = FileState::Missing;
  // The identifier when valid; why when unreadable.
  std::string text;
};

ReadResult ReadIdFile(const fs::path& file) {
  if (!PathTaken(file)) return {};
  // O_NONBLOCK keeps the open from hanging if the name turns out to be a FIFO with no writer.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {FileState::Unreadable, std::generic_category().message(errno)};
  // One byte past a line's worth is enough to tell an oversized file.
  char buffer[kLength + 2] = {};
  std::size_t got = 0;
  ssize_t n = 0;
  while (got < sizeof buffer && (n = read(fd, buffer + got, sizeof buffer - got)) > 0) got += static_cast<std::size_t>(n);
  // Taken before close, which may overwrite errno.
  const std::string why = n < 0 ? std::generic_category().message(errno) : std::string();
  close(fd);
  if (n < 0) return {FileState::Unreadable, why};
  std::string text(buffer, got);
  // The newline is optional: 33 bytes ending in one become 32, and a bare 32 pass as they are. A
  // file of 34 bytes or more fills the buffer, keeps its length and fails the check below.
  if (text.size() == kLength + 1 && text.back() == '\n') text.pop_back();
  if (!DeviceId::IsWellFormed(text)) return {FileState::Malformed, {}};
  return {FileState::Valid, text};
}

// A write may take only part of the text, so it goes on from the first byte not yet written.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes a rename inside dir durable.
void SyncFolder(const fs::path& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Writes the file whole or not at all: temp file, fsync, rename.
bool WriteIdFile(const fs::path& file, const std::string& id, std::string& why) {
  const fs::path temp = file.string() + ".tmp";
  // Owner-only: the identifier is a credential.
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) {
    why = std::generic_category().message(errno);
    return false;
  }
  // The data is synced before the rename; otherwise a crash could leave the final name on a file
  // whose content never reached the disk.
  bool ok = WriteAll(fd, id + "\n") && fsync(fd) == 0;
  // close stands first so that it runs even after a failed write; its own failure counts as well.
  ok = close(fd) == 0 && ok;
  if (!ok) why = std::generic_category().message(errno);
  std::error_code error;
  if (ok) fs::rename(temp, file, error);
  if (ok && error) why = error.message();
  if (!ok || error) {
    // Reuses error, which is fine as why already holds the reason.
    fs::remove(temp, error);
    return false;
  }
  SyncFolder(file.parent_path());
  return true;
}

// Keeps the identifier in the folder (what it is, for the log: "a new identifier"); logs when it cannot.
void Save(const fs::path& dataDir, const std::string& id, const std::string& what, Log& log) {
  std::string why;
  if (WriteIdFile(dataDir / kFileName, id, why))
    log.Info("device id: kept " + what + " in " + (dataDir / kFileName).string());
  else
    log.Error("device id: cannot keep " + what + " in " + dataDir.string() + " (" + why +
              "); the store's copy is all there is");
}

// The store's copy, when it holds a well-formed one.
std::optional<std::string> StoredCopy(const KeyValueStore& store) {
  std::optional<std::string> id = store.GetString(DeviceId::StoreKey);
  // A malformed copy counts as none, so it is overwritten rather than restored to the file.
  if (id && !DeviceId::IsWellFormed(*id)) id.reset();
  return id;
}

}  // namespace

DeviceId::Identity DeviceId::LoadOrCreate(const fs::path& dataDir, KeyValueStore& store, Log& log,
                                         const Source& source) {
  // Returns before the store is touched, so this identifier is not kept there either.
  if (dataDir.empty()) {
    log.Error("device id: no data folder; using an identifier for this run only");
    return {Generate(source), {}};
  }
  const fs::path file = dataDir / kFileName;
  const ReadResult read = ReadIdFile(file);
  const std::optional<std::string> stored = StoredCopy(store);
  // Comes before any use of stored: even a good copy in the store is not used while the file's
  // content is unknown.
  if (read.state == FileState::Unreadable) {
    const std::string why = "cannot read " + file.string() + " (" + read.text + ")";
    log.Error("device id: " + why + "; it is left as it is, and this run plays offline");
    return {{}, why};
  }
  if (read.state == FileState::Valid) {
    // An empty optional differs from any string, so this covers both a store without a copy and
    // one with another identifier.
    if (stored != read.text) {
      if (stored) log.Error("device id: the store held another identifier; the file's is kept in both");
      store.SetString(StoreKey, read.text);
    }
    return {read.text, {}};
  }
  if (read.state == FileState::Malformed) {
    log.Error("device id: " + file.string() + " is malformed; replacing it");
    std::optional<fs::path> aside = KeepAside(file, "malformed", {}, log);
    if (!aside) {
      log.Error("device id: the malformed file stays; this run plays offline");
      return {{}, file.string() + " is malformed and cannot be moved aside"};
    }
    log.Error("device id: kept the malformed file as " + aside->string());
  }
  // Reached only when the file is missing or has been moved aside, so Save replaces nothing of
  // value.
  if (stored) {
    Save(dataDir, *stored, "the store's identifier", log);
    return {*stored, {}};
  }
  std::string id = Generate(source);
  // Stored first, so that the store has the identifier even when Save cannot write the file.
  store.SetString(StoreKey, id);
  Save(dataDir, id, "a new identifier", log);
  return {id, {}};
}

std::string DeviceId::Generate(const Source& source) {
  if (!source) {
    std::random_device device;
    // Calls itself once with a source that is set; device outlives that call, so the captured
    // reference holds.
    return Generate([&device] { return static_cast<std::uint32_t>(device()); });
  }
  std::string id;
  id.reserve(kLength);
  // Four words of 32 bits give 128 bits, each as 8 digits padded with zeros: 0xab becomes
  // "000000ab". The ninth char of hex is for the terminating null.
  for (int word = 0; word < 4; ++word) {
    const std::uint32_t bits = source();
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(bits));
    id += hex;
  }
  return id;
}

bool DeviceId::IsWellFormed(std::string_view text) {
  if (text.size() != kLength) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace engine
