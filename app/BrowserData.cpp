#include "app/BrowserData.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

namespace {

// The reason of the last failure, written by the page's side.
char failure[256];
std::function<void(const std::string&)> loaded;
engine::DataSync* copying = nullptr;

// Mounts IndexedDB on the folder and fills the folder from it; tells callbreak_data_loaded.
EM_JS(void, MountAndLoad, (const char* folder, char* failure, int size), {
  const path = UTF8ToString(folder);
  const fail = (why) => {
    stringToUTF8(String(why), failure, size);
    _callbreak_data_loaded(0);
  };
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) return fail('this browser keeps no IndexedDB');
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, (error) => error ? fail(error.message || error) : _callbreak_data_loaded(1));
  } catch (error) {
    fail(error.message || error);
  }
});

// Copies the mounted folders to IndexedDB; tells callbreak_data_copied.
EM_JS(void, StartCopy, (char* failure, int size), {
  try {
    FS.syncfs(false, (error) => {
      if (error) stringToUTF8(String(error.message || error), failure, size);
      _callbreak_data_copied(error ? 0 : 1);
    });
  } catch (error) {
    stringToUTF8(String(error.message || error), failure, size);
    _callbreak_data_copied(0);
  }
});

// A number that changes when a file of the folder other than the store's is written (times in ms).
EM_JS(double, FolderStamp, (const char* folder), {
  const path = UTF8ToString(folder);
  let stamp = 0;
  try {
    for (const name of FS.readdir(path)) {
      if (name === '.' || name === '..' || name.startsWith('store.db')) continue;
      const stat = FS.stat(path + '/' + name);
      stamp += stat.mtime.getTime() + stat.size * 1e-3;
    }
  } catch (error) {
  }
  return stamp;
});

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void callbreak_data_loaded(int ok) {
  auto ready = std::move(loaded);
  loaded = nullptr;
  if (ready) ready(ok ? std::string() : std::string("the browser's storage cannot be used: ") + failure);
}

EMSCRIPTEN_KEEPALIVE void callbreak_data_copied(int ok) {
  if (copying) copying->Finished(ok != 0, ok ? std::string() : std::string(failure));
}
}

namespace app {

void BrowserData::Load(const std::string& folder, std::function<void(const std::string&)> ready) {
  loaded = std::move(ready);
  MountAndLoad(folder.c_str(), failure, sizeof failure);
}

BrowserData::BrowserData(std::string folder, const std::string& loadProblem, engine::Log& log)
    : folder_(std::move(folder)),
      sync_([] { StartCopy(failure, sizeof failure); }, log, loadProblem.empty() ? "" : "progress cannot be kept: " + loadProblem) {
  if (!loadProblem.empty()) log.Error("data: " + loadProblem + "; playing on in memory");
  copying = &sync_;
  stamp_ = FolderStamp(folder_.c_str());
}

BrowserData::~BrowserData() { copying = nullptr; }

void BrowserData::AfterPass() {
  const double stamp = FolderStamp(folder_.c_str());
  if (stamp == stamp_) return;
  stamp_ = stamp;
  sync_.Changed();
}

}  // namespace app
#endif
