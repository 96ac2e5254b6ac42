// kill-harness: kills a program of the game with SIGKILL on a kept data
// folder, restarts it there, and checks that the store is whole and holds the
// player's progress as it was before or after each game event, never a mix;
// that the game's own backend (backend.db) and the analytics queue
// (analytics.db) are whole too; and that the coins on the backend's boards
// plus those still waiting on the device are exactly the coins won.
//
//   kill-harness every-write [--warmups K] [--seed S] --work DIR -- PROGRAM ARGS...
//     Kills one run at each of its store's write points in turn (counted by
//     the store, not timed), each time on a fresh copy of the same folder:
//     the store must hold exactly the last state committed before that point.
//     Then restarts there and checks the restart.
//   kill-harness random [--kills N] [--seed S] --work DIR -- PROGRAM ARGS...
//     Kills N runs at random moments, one after the other on one folder. Each
//     run is first played to its end on a copy of the folder with the store's
//     write log on: after the kill the store must hold one of the states that
//     reference run passed through (or the one it started from).
//   kill-harness full-disk [--runs N] [--seed S] [--most-free BYTES] --work DIR
//                          --data DIR --filler FILE -- PROGRAM ARGS...
//     Plays N runs one after the other on the data folder (on a small disk of
//     its own, such as a tmpfs), each with the disk first filled by the filler
//     file up to a random amount of free space (at most BYTES), so that it
//     fills at a random point of the run; the write log stays on the work
//     folder's disk. Every state the run stored must lie on an event boundary
//     and hold no ended game, the store must hold the last of them, and a run
//     may end early only saying that progress cannot be saved. Then a last run
//     with room to spare must account for every coin won.
//
// In ARGS, {dir} stands for the data folder and {seed} for the run's seed
// (S, S+1, ...; the warm-up runs come first). Progress is compared on the
// keys listed in StoreState.cpp. The coins won are those by which the stored
// waiting winnings rose on the way to each state a run stored.

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "tests/reliability/EventRules.h"
#include "tests/reliability/ProgramRun.h"
#include "tests/reliability/StoreState.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

struct Options {
  std::string mode;
  int warmups = 1;
  int kills = 50;
  int runs = 20;
  long long mostFree = 512 * 1024;
  unsigned long long seed = 1;
  fs::path work;
  fs::path data;
  fs::path filler;
  std::vector<std::string> command;
};

const char* Usage() {
  return "usage: kill-harness every-write|random [--warmups K] [--kills N] [--seed S] --work DIR -- PROGRAM ARGS...\n"
         "       kill-harness full-disk [--runs N] [--seed S] [--most-free BYTES] --work DIR --data DIR --filler FILE\n"
         "                              -- PROGRAM ARGS...\n";
}

bool Parse(int argc, char** argv, Options& options) {
  if (argc < 2) return false;
  options.mode = argv[1];
  int i = 2;
  for (; i < argc && std::string(argv[i]) != "--"; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (flag == "--warmups") options.warmups = std::atoi(value);
    else if (flag == "--kills") options.kills = std::atoi(value);
    else if (flag == "--seed") options.seed = std::strtoull(value, nullptr, 10);
    else if (flag == "--work") options.work = value;
    else if (flag == "--runs") options.runs = std::atoi(value);
    else if (flag == "--most-free") options.mostFree = std::atoll(value);
    else if (flag == "--data") options.data = value;
    else if (flag == "--filler") options.filler = value;
    else return false;
  }
  for (++i; i < argc; ++i) options.command.push_back(argv[i]);
  const bool fullDisk = options.mode == "full-disk";
  return (options.mode == "every-write" || options.mode == "random" || fullDisk) && !options.work.empty() &&
         !options.command.empty() && options.warmups >= 0 && options.kills > 0 && options.runs > 0 &&
         options.mostFree >= 0 && (!fullDisk || (!options.data.empty() && !options.filler.empty()));
}

// The command with {dir} and {seed} filled in.
std::vector<std::string> Command(const Options& options, const fs::path& dir, unsigned long long seed) {
  std::vector<std::string> argv;
  for (std::string arg : options.command) {
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"{dir}", dir.string()},
                                      std::pair<std::string, std::string>{"{seed}", std::to_string(seed)}})
      for (std::size_t at; (at = arg.find(name)) != std::string::npos;) arg.replace(at, name.size(), value);
    argv.push_back(arg);
  }
  return argv;
}

// Copies the data folder as a reboot would find it: without SQLite's shared-memory index.
void CopyFolder(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::remove_all(to, error);
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, "-shm") == 0) continue;
    fs::copy(entry.path(), to / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

class Harness {
 public:
  explicit Harness(Options options) : options_(std::move(options)) {}

  int Run() {
    std::error_code error;
    fs::remove_all(options_.work, error);
    fs::create_directories(options_.work);
    if (options_.mode == "full-disk") return FullDisk();
    return options_.mode == "every-write" ? EveryWrite() : RandomKills();
  }

 private:
  fs::path Output() const { return options_.work / "output.txt"; }

  void Fail(const std::string& what) {
    ++failures_;
    std::printf("FAIL: %s\n", what.c_str());
    std::fflush(stdout);
  }

  // Runs the command to its end on dir; false (failure noted) unless it exits 0.
  bool RunToEnd(const fs::path& dir, unsigned long long seed, const std::vector<std::pair<std::string, std::string>>& env,
                const std::string& what, RunResult* result = nullptr) {
    const RunResult run = RunProgram(Command(options_, dir, seed), env, -1, Output());
    if (result) *result = run;
    if (run.exited && run.status == 0) return true;
    Fail(what + ": " + run.Describe() + " (output in " + Output().string() + ")");
    return false;
  }

  // The files of dir after a kill: the store whole, holding no ended game, and
  // the backend's and the analytics queue's files whole; false (failure noted) otherwise.
  bool CheckStore(const fs::path& dir, const std::string& what, Progress& progress) {
    const StoreReading reading = ReadStore(dir / "store.db", options_.work / "inspected");
    progress = reading.progress;
    const std::string problem = !reading.problem.empty() ? reading.problem
                                : !ReadBackend(dir / "backend.db", options_.work / "inspected").problem.empty()
                                    ? ReadBackend(dir / "backend.db", options_.work / "inspected").problem
                                    : CheckAnalytics(dir / "analytics.db", options_.work / "inspected");
    if (!problem.empty()) {
      Fail(what + ": " + problem);
      return false;
    }
    if (progress.HoldsAnEndedGame()) {
      Fail(what + ": a saved Call Bridge game that had ended: " + progress.Text());
      return false;
    }
    return true;
  }

  // The coins the folder accounts for: on the backend's boards, waiting on the
  // device (a report the backend applied but the device has not yet booked
  // counted once), and set aside for good.
  long long Accounted(const fs::path& dir) {
    const StoreReading store = ReadStore(dir / "store.db", options_.work / "inspected");
    const BackendReading backend = ReadBackend(dir / "backend.db", options_.work / "inspected");
    const auto it = store.progress.values.find("VelmarWinningAmountKey");
    const long long waiting = it == store.progress.values.end() ? 0 : std::stoll(it->second.substr(2));
    const long long applied = backend.appliedReports.count(store.reportId) ? store.reportAmount : 0;
    return backend.total + waiting - applied + store.setAside;
  }

  // Coins won on the way from start through the first count states.
  static long long WonAlong(const Progress& start, const std::vector<LoggedState>& states, std::size_t count) {
    long long won = 0;
    const Progress* from = &start;
    for (std::size_t i = 0; i < count && i < states.size(); ++i) {
      won += WonBetween(*from, states[i].progress);
      from = &states[i].progress;
    }
    return won;
  }

  // Checks that the folder accounts for exactly the coins won.
  void CheckCoins(const fs::path& dir, long long won, const std::string& what) {
    const long long accounted = Accounted(dir);
    if (accounted != won)
      Fail(what + ": the backend's boards and the waiting winnings hold " + std::to_string(accounted) +
           " coins, but " + std::to_string(won) + " were won");
  }

  // Plays the command on dir to its end with the write log on, and checks that
  // each step from start (the progress dir held) stored a whole event; false (noted) otherwise.
  bool LoggedRun(const fs::path& dir, unsigned long long seed, const Progress& start, const std::string& what,
                 std::vector<LoggedState>& states, long long& points) {
    const fs::path log = options_.work / "writes.db";
    fs::remove(log);
    RunResult run;
    if (!RunToEnd(dir, seed, {{"CALLBREAK_STORE_LOG", log.string()}}, what, &run)) return false;
    referenceSeconds_ = run.seconds;
    std::string problem;
    if (!ReadStateLog(log, states, points, problem)) {
      Fail(problem);
      return false;
    }
    const Progress* from = &start;
    for (const LoggedState& state : states) {
      const std::string broken = BrokenEvent(*from, state.progress);
      if (!broken.empty()) {
        Fail(what + " stored " + broken + " at write point " + std::to_string(state.point) + ":\n  from " +
             from->Text() + "\n  to   " + state.progress.Text());
        return false;
      }
      from = &state.progress;
    }
    return true;
  }

  // Plays the command on a copy of from (holding start) to its end: the reference run.
  bool Reference(const fs::path& from, unsigned long long seed, const Progress& start, std::vector<LoggedState>& states,
                 long long& points) {
    const fs::path copy = options_.work / "reference";
    CopyFolder(from, copy);
    return LoggedRun(copy, seed, start, "the reference run", states, points);
  }

  int EveryWrite() {
    const fs::path base = options_.work / "base";
    fs::create_directories(base);
    unsigned long long seed = options_.seed;
    for (int k = 0; k < options_.warmups; ++k)
      if (!RunToEnd(base, seed++, {}, "warm-up run")) return 1;
    Progress initial;
    if (!CheckStore(base, "the store before the run", initial)) return 1;
    const long long wonBefore = Accounted(base);
    std::vector<LoggedState> states;
    long long points = 0;
    if (!Reference(base, seed, initial, states, points)) return 1;
    const fs::path dir = options_.work / "killed";
    std::size_t next = 0;  // the first logged state after the point
    const Progress* expected = &initial;
    for (long long point = 1; point <= points; ++point) {
      while (next < states.size() && states[next].point <= point) expected = &states[next++].progress;
      CopyFolder(base, dir);
      const std::string at = "kill at write point " + std::to_string(point) + " of " + std::to_string(points);
      const RunResult run =
          RunProgram(Command(options_, dir, seed), {{"CALLBREAK_KILL_AT_WRITE", std::to_string(point)}}, -1, Output());
      if (!run.killed) {
        Fail(at + ": the run did not reach it (" + run.Describe() + "); the runs are not repeatable");
        continue;
      }
      Progress progress;
      if (!CheckStore(dir, at, progress)) continue;
      if (!(progress == *expected)) {
        Fail(at + ": stored " + progress.Text() + "\n  expected " + expected->Text());
        continue;
      }
      // The restart plays on from what the kill left, storing whole events only.
      std::vector<LoggedState> restart;
      long long restartPoints = 0;
      const long long wonToKill = wonBefore + WonAlong(initial, states, next);
      const Progress killed = progress;
      if (LoggedRun(dir, seed + 1, killed, at + ", the restart", restart, restartPoints) &&
          CheckStore(dir, at + ", after the restart", progress))
        CheckCoins(dir, wonToKill + WonAlong(killed, restart, restart.size()), at + ", after the restart");
    }
    std::printf("every-write: %lld write points, %zu committed states; %d failures\n", points, states.size(),
                failures_);
    return failures_ ? 1 : 0;
  }

  // Measures how much of a reference run's time a plain run takes (the write log slows it).
  bool Calibrate(const fs::path& dir) {
    std::vector<LoggedState> states;
    long long points = 0;
    if (!Reference(dir, options_.seed, Progress(), states, points)) return false;
    const double logged = referenceSeconds_;
    const fs::path copy = options_.work / "calibration";
    CopyFolder(dir, copy);
    RunResult plain;
    if (!RunToEnd(copy, options_.seed, {}, "calibration run", &plain)) return false;
    plainShare_ = logged > 0 ? std::min(1.0, plain.seconds / logged) : 1.0;
    return true;
  }

  int RandomKills() {
    const fs::path dir = options_.work / "data";
    fs::create_directories(dir);
    std::mt19937_64 random(options_.seed);
    int finished = 0, atStart = 0, during = 0, atEnd = 0;
    std::set<std::string> distinct;
    if (!Calibrate(dir)) return 1;
    long long won = Accounted(dir);
    for (int kill = 0; kill < options_.kills; ++kill) {
      const unsigned long long seed = options_.seed + static_cast<unsigned long long>(kill);
      const std::string what = "kill " + std::to_string(kill + 1) + " (seed " + std::to_string(seed) + ")";
      Progress before;
      if (!CheckStore(dir, what + ", the store before", before) && kill > 0) return 1;
      std::vector<LoggedState> states;
      long long points = 0;
      if (!Reference(dir, seed, before, states, points)) return 1;
      // The kill lands anywhere in the time a whole run takes (the reference's, less the write log's share).
      const double delay = std::uniform_real_distribution<double>(0, referenceSeconds_ * plainShare_)(random);
      const RunResult run = RunProgram(Command(options_, dir, seed), {}, delay, Output());
      Progress progress;
      if (!CheckStore(dir, what, progress)) continue;
      distinct.insert(progress.Text());
      if (run.exited) {
        ++finished;
        won += WonAlong(before, states, states.size());
        const Progress& last = states.empty() ? before : states.back().progress;
        if (run.status != 0) Fail(what + ": the run ended before the kill with " + run.Describe());
        else if (!(progress == last)) Fail(what + ": a finished run stored " + progress.Text() + "\n  the reference " + last.Text());
        continue;
      }
      if (progress == before) {
        ++atStart;
        continue;
      }
      std::size_t match = states.size();
      for (std::size_t i = 0; i < states.size() && match == states.size(); ++i)
        if (states[i].progress == progress) match = i;
      if (match == states.size()) {
        Fail(what + " after " + std::to_string(delay) + " s: stored " + progress.Text() +
             "\n  which is no state of the reference run (" + std::to_string(states.size()) + " states)");
        continue;
      }
      won += WonAlong(before, states, match + 1);
      ++(match + 1 == states.size() ? atEnd : during);
    }
    // The last restart runs to its end: then every coin won is on the board or waiting, once.
    Progress last;
    if (CheckStore(dir, "before the last restart", last)) {
      const Progress start = last;
      std::vector<LoggedState> states;
      long long points = 0;
      if (LoggedRun(dir, options_.seed + static_cast<unsigned long long>(options_.kills), start, "the last restart",
                    states, points) &&
          CheckStore(dir, "after the last restart", last)) {
        won += WonAlong(start, states, states.size());
        CheckCoins(dir, won, "after the last restart");
      }
    }
    std::printf(
        "random: %d kills; %d runs finished first, %d left the state they started from, %d a state in the middle, "
        "%d the run's last state; %zu distinct states; %lld coins won, %lld on the board or waiting; %d failures\n",
        options_.kills, finished, atStart, during, atEnd, distinct.size(), won, Accounted(dir), failures_);
    return failures_ ? 1 : 0;
  }

  // Leaves about `leave` bytes free on the filler's disk: the rest is taken by the filler file.
  void FillDisk(long long leave) {
    std::error_code error;
    fs::remove(options_.filler, error);
    struct statvfs disk {};
    if (statvfs(options_.filler.parent_path().c_str(), &disk) != 0) return;
    long long take = static_cast<long long>(disk.f_bavail) * static_cast<long long>(disk.f_frsize) - leave;
    const int fd = open(options_.filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    static const std::vector<char> zeros(64 * 1024, 0);
    while (take > 0) {
      const ssize_t n = write(fd, zeros.data(), static_cast<std::size_t>(std::min<long long>(take, 64 * 1024)));
      if (n <= 0) break;
      take -= n;
    }
    close(fd);
  }

  // Runs the command on the data folder with the write log on, to its end or to
  // a full disk, and checks every state it stored; false (noted) when it did not
  // end as a run may. diskFull says whether it ended on the full disk.
  bool RunOnFillingDisk(unsigned long long seed, const Progress& before, const std::string& what,
                        std::vector<LoggedState>& states, bool& diskFull) {
    const fs::path log = options_.work / "writes.db";
    std::error_code error;
    fs::remove(log, error);
    const RunResult run = RunProgram(Command(options_, options_.data, seed), {{"CALLBREAK_STORE_LOG", log.string()}}, -1, Output());
    std::ifstream out(Output());
    const std::string said((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    diskFull = run.exited && run.status == 1 && said.find("progress cannot be saved") != std::string::npos;
    if (!(run.exited && run.status == 0) && !diskFull) {
      Fail(what + ": " + run.Describe() + " without saying that progress cannot be saved (output in " +
           Output().string() + ")");
      return false;
    }
    long long points = 0;
    std::string problem;
    // A run refused at its start on a full disk may have logged nothing.
    if (fs::exists(log, error) && !ReadStateLog(log, states, points, problem)) {
      Fail(what + ": " + problem);
      return false;
    }
    const Progress* from = &before;
    for (const LoggedState& state : states) {
      const std::string broken = BrokenEvent(*from, state.progress);
      if (!broken.empty()) {
        Fail(what + " stored " + broken + " at write point " + std::to_string(state.point) + ":\n  from " +
             from->Text() + "\n  to   " + state.progress.Text());
        return false;
      }
      from = &state.progress;
    }
    Progress stored;
    if (!CheckStore(options_.data, what + ", after it", stored)) return false;
    if (!(stored == *from)) {
      Fail(what + ": the store holds " + stored.Text() + "\n  but the last state the run stored was " + from->Text());
      return false;
    }
    return true;
  }

  int FullDisk() {
    std::mt19937_64 random(options_.seed);
    fs::create_directories(options_.data);
    int full = 0, refusedAtStart = 0;
    long long statesBeforeFull = 0;
    long long won = Accounted(options_.data);
    for (int run = 0; run < options_.runs; ++run) {
      const unsigned long long seed = options_.seed + static_cast<unsigned long long>(run);
      const std::string what = "run " + std::to_string(run + 1) + " (seed " + std::to_string(seed) + ")";
      fs::remove(options_.filler);
      Progress before;
      if (!CheckStore(options_.data, what + ", the store before", before)) return 1;
      FillDisk(std::uniform_int_distribution<long long>(0, options_.mostFree)(random));
      std::vector<LoggedState> states;
      bool diskFull = false;
      if (!RunOnFillingDisk(seed, before, what, states, diskFull)) continue;
      won += WonAlong(before, states, states.size());
      full += diskFull;
      refusedAtStart += diskFull && states.empty();
      if (diskFull) statesBeforeFull += static_cast<long long>(states.size());
    }
    fs::remove(options_.filler);
    // With room again, the next run goes on from what is stored, and every coin won is accounted for.
    Progress last;
    if (CheckStore(options_.data, "before the last run", last)) {
      std::vector<LoggedState> states;
      bool diskFull = false;
      if (RunOnFillingDisk(options_.seed + static_cast<unsigned long long>(options_.runs), last, "the last run", states,
                           diskFull)) {
        if (diskFull) Fail("the last run found the disk full with the filler gone");
        won += WonAlong(last, states, states.size());
        CheckCoins(options_.data, won, "after the last run");
      }
    }
    std::printf("full-disk: %d runs; %d ended on the full disk (%d of them at their start, the others after %.1f "
                "stored states on average), %d played to their end; %lld coins won, %lld on the board or waiting; "
                "%d failures\n",
                options_.runs, full, refusedAtStart,
                full > refusedAtStart ? static_cast<double>(statesBeforeFull) / (full - refusedAtStart) : 0.0,
                options_.runs - full, won, Accounted(options_.data), failures_);
    return failures_ ? 1 : 0;
  }

  Options options_;
  int failures_ = 0;
  // Wall time of the last reference run.
  double referenceSeconds_ = 0;
  // A plain run's time over a logged run's.
  double plainShare_ = 1;
};

}  // namespace
}  // namespace reliability

int main(int argc, char** argv) {
  reliability::Options options;
  if (!reliability::Parse(argc, argv, options)) {
    std::fputs(reliability::Usage(), stderr);
    return 2;
  }
  return reliability::Harness(std::move(options)).Run();
}
