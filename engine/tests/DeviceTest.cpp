/*
 * Checks calendar arithmetic, the local clocks, the choice of data folder and the device
 * identifier, mostly through tables of cases run in one loop under a trace that names the case.
 * Expected dates are spelled out by hand or taken from the C library, so the calendar is not
 * checked against itself. Identifier tests feed in fixed words, which makes the generated text
 * predictable, and then compare the returned value, the file, the store and the log. Each of these
 * tests starts from its own scratch folder and memory store, and one forks a child because it has
 * to give up its user rights.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DataDir.h"
#include "engine/DeviceId.h"
#include "engine/FixedLocalClock.h"
#include "engine/LocalDateTime.h"
#include "engine/Log.h"
#include "engine/MemoryStore.h"
#include "engine/SystemLocalClock.h"
#include "engine/tests/ScratchDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using scratch::NamesStartingWith;
using scratch::ReadBytes;
using scratch::ScratchDir;
using scratch::WriteBytes;

// The case tables fill this by position, so the order of the members matters. Weekdays count from
// Sunday as 0: 2023-12-31, a Sunday, is written with 0 and the Monday after it with 1.
struct Fields {
  int year, month, day, hour, minute, second, weekday;
};

// Non-fatal checks, so one wrong date reports every field that differs. A failure points at a line
// in here, and the caller's SCOPED_TRACE is what tells which case it was.
void ExpectFields(const LocalDateTime& t, const Fields& f) {
  EXPECT_EQ(t.year, f.year);
  EXPECT_EQ(t.month, f.month);
  EXPECT_EQ(t.day, f.day);
  EXPECT_EQ(t.hour, f.hour);
  EXPECT_EQ(t.minute, f.minute);
  EXPECT_EQ(t.second, f.second);
  EXPECT_EQ(t.weekday, f.weekday);
}

TEST(LocalClockTest, AddDaysKeepsTheTimeOfDay) {
  struct Case {
    const char* name;
    Fields start;
    int days;
    Fields expected;
    // Put last, after the expected fields. It goes into the start and must come out of AddDays
    // unchanged.
    int utcOffset;
  };
  const Case cases[] = {
      {"next day", {2024, 1, 15, 10, 0, 0, 1}, 1, {2024, 1, 16, 10, 0, 0, 2}, 0},
      {"month end", {2024, 1, 31, 23, 59, 59, 3}, 1, {2024, 2, 1, 23, 59, 59, 4}, 19800},
      {"year end", {2023, 12, 31, 10, 0, 0, 0}, 1, {2024, 1, 1, 10, 0, 0, 1}, -18000},
      {"onto leap day", {2024, 2, 28, 8, 30, 0, 3}, 1, {2024, 2, 29, 8, 30, 0, 4}, 0},
      {"off leap day", {2024, 2, 29, 8, 30, 0, 4}, 1, {2024, 3, 1, 8, 30, 0, 5}, 0},
      {"no leap day in 2023", {2023, 2, 28, 0, 0, 0, 2}, 1, {2023, 3, 1, 0, 0, 0, 3}, 0},
      {"no leap day in 2100", {2100, 2, 28, 12, 0, 0, 0}, 1, {2100, 3, 1, 12, 0, 0, 1}, 0},
      {"leap day in 2000", {2000, 2, 28, 12, 0, 0, 1}, 1, {2000, 2, 29, 12, 0, 0, 2}, 0},
      {"back over leap day", {2024, 3, 1, 6, 0, 0, 5}, -1, {2024, 2, 29, 6, 0, 0, 4}, 3600},
      {"a year on", {2024, 1, 15, 10, 0, 0, 1}, 366, {2025, 1, 15, 10, 0, 0, 3}, 0},
      {"into 1970", {1969, 12, 31, 23, 0, 0, 3}, 1, {1970, 1, 1, 23, 0, 0, 4}, 0},
      {"a week back", {2024, 1, 3, 10, 0, 0, 3}, -7, {2023, 12, 27, 10, 0, 0, 3}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LocalDateTime start =
        MakeLocalDateTime(c.start.year, c.start.month, c.start.day, c.start.hour, c.start.minute,
                          c.start.second, c.utcOffset);
    // Tests the table's own start first, weekday included, so a wrong start is not mistaken for a
    // fault in AddDays.
    ExpectFields(start, c.start);
    const LocalDateTime later = AddDays(start, c.days);
    ExpectFields(later, c.expected);
    EXPECT_EQ(later.utcOffsetSeconds, c.utcOffset);
    // With a fixed offset there is no daylight saving jump, so a day is exactly 86400 seconds: 366
    // days move the instant by 31622400, and -7 days by -604800.
    EXPECT_EQ(later.epochSeconds - start.epochSeconds, c.days * INT64_C(86400));
  }
}

TEST(LocalClockTest, MakeLocalDateTimeAppliesTheOffset) {
  // 2024-01-15 10:00 in India (UTC+5:30) is 04:30 UTC.
  EXPECT_EQ(MakeLocalDateTime(2024, 1, 15, 10, 0, 0, 19800).epochSeconds, 1705293000);
  // Out-of-range fields carry over.
  ExpectFields(MakeLocalDateTime(2023, 13, 1, 0, 0, 0), {2024, 1, 1, 0, 0, 0, 1});
  // Day 0 of March 2024 is 29 February, and hour 24 then carries into the next day, which gives
  // Friday 1 March at midnight.
  ExpectFields(MakeLocalDateTime(2024, 3, 0, 24, 0, 0), {2024, 3, 1, 0, 0, 0, 5});
}

// The C library's UTC calendar is an independent check of ours.
TEST(LocalClockTest, FromEpochSecondsAgreesWithGmtime) {
  // Runs from the start of 1900 to the start of 2100. The step is 90 days and 1777 seconds, so
  // successive samples move through the seasons and also shift the time of day by almost half an
  // hour.
  for (std::int64_t t = -2208988800; t < 4102444800; t += 7777777) {
    SCOPED_TRACE(t);
    const time_t instant = static_cast<time_t>(t);
    if (static_cast<std::int64_t>(instant) != t) continue;  // a 32-bit time_t (the web) holds 1901 to 2038 only
    tm expected{};
    ASSERT_NE(gmtime_r(&instant, &expected), nullptr);
    // A tm counts years from 1900 and months from 0, so January 2024 arrives as 124 and 0 and
    // needs both corrections.
    ExpectFields(FromEpochSeconds(t, 0),
                 {expected.tm_year + 1900, expected.tm_mon + 1, expected.tm_mday, expected.tm_hour,
                  expected.tm_min, expected.tm_sec, expected.tm_wday});
  }
}

// Instants and fields at the 64-bit and int limits give a date, never an overflow
// (the sanitizer build would stop at one): only damage holds such values.
TEST(LocalClockTest, TheCalendarTakesAnyInstantAndAnyFields) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr int kIntMax = std::numeric_limits<int>::max();
  constexpr int kIntMin = std::numeric_limits<int>::min();
  for (const std::int64_t t : {kMax, kMin, kMax - 1, kMin + 1}) {
    // Real offsets of up to 18 hours are joined by the int limits. Adding a positive offset to the
    // largest instant, or a negative one to the smallest, would overflow if done plainly in 64
    // bits.
    for (const int offset : {0, 18 * 3600, -18 * 3600, kIntMax, kIntMin}) {
      const LocalDateTime at = FromEpochSeconds(t, offset);
      EXPECT_EQ(at.epochSeconds, t);
      EXPECT_GE(at.month, 1);
      EXPECT_LE(at.month, 12);
      // The true year, hundreds of billions away from 1970, does not fit a 32-bit int, so only the
      // side of 1970 is checked. Even an offset at the int limit, about 68 years, cannot change
      // that side.
      EXPECT_EQ(t > 0, at.year > 1970) << at.year;
      // A day past the largest instant cannot be represented, so the resulting instant is not
      // checked, only that the call returns with the offset kept.
      EXPECT_EQ(AddDays(at, 1).utcOffsetSeconds, offset);
    }
  }
  for (const int field : {kIntMax, kIntMin}) {
    // All six fields sit at the limit together, so the carries from seconds up to years pile up in
    // one direction.
    const LocalDateTime made = MakeLocalDateTime(field, field, field, field, field, field);
    EXPECT_GE(made.day, 1);
    EXPECT_LE(made.day, 31);
  }
}

// Sets TZ for one scope and puts the old value back.
class ScopedTimeZone {
 public:
  // The old value is copied before setenv, which may invalidate the pointer that getenv returned.
  // The tzset call is needed because localtime_r is not required to look at TZ again by itself.
  explicit ScopedTimeZone(const char* zone) {
    const char* old = getenv("TZ");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Runs on leaving the scope, also when a failed ASSERT returns early, so a later test does not
  // inherit the zone.
  ~ScopedTimeZone() {
    if (hadOld_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Kept apart from the text because an unset TZ and an empty one differ: unset means the system's
  // zone, empty means UTC.
  bool hadOld_ = false;
  std::string old_;
};

TEST(LocalClockTest, SystemClockMatchesTheTimeZone) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the web build's C library takes the time zone from the JavaScript host, not from TZ";
#endif
  struct Case {
    const char* zone;
    int offset;  // -1: changes with the season
  };
  // POSIX zone strings count hours west of Greenwich, the reverse of utcOffsetSeconds: "IST-5:30"
  // is 19800 seconds east, and "<-03>3" is -10800.
  const Case cases[] = {
      {"UTC0", 0}, {"IST-5:30", 19800}, {"<-03>3", -10800}, {"EST5EDT,M3.2.0,M11.1.0", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    ScopedTimeZone zone(c.zone);
    // Read before the clock under test, so it is a lower bound. The upper bound leaves five
    // seconds for a slow machine.
    const time_t before = time(nullptr);
    const LocalDateTime now = SystemLocalClock().Now();
    EXPECT_GE(now.epochSeconds, before);
    EXPECT_LE(now.epochSeconds, before + 5);
    // The seasonal zone has no fixed number to compare with, but its fields are still checked
    // below against localtime_r.
    if (c.offset != -1) {
      EXPECT_EQ(now.utcOffsetSeconds, c.offset);
    }
    // Converts the instant the clock returned, not a new reading, so a second ticking over in
    // between cannot make the fields differ.
    const time_t instant = static_cast<time_t>(now.epochSeconds);
    tm expected{};
    ASSERT_NE(localtime_r(&instant, &expected), nullptr);
    ExpectFields(now, {expected.tm_year + 1900, expected.tm_mon + 1, expected.tm_mday,
                       expected.tm_hour, expected.tm_min, expected.tm_sec, expected.tm_wday});
  }
}

TEST(LocalClockTest, FixedClockSaysWhatItIsTold) {
  FixedLocalClock clock(MakeLocalDateTime(2023, 12, 31, 23, 30, 0, 19800));
  // Refers to the same object, so each change made through clock must show when read through the
  // interface.
  const LocalClock& asClock = clock;
  ExpectFields(asClock.Now(), {2023, 12, 31, 23, 30, 0, 0});
  // One hour from 23:30 crosses midnight and the year's end together, giving 00:30 on Monday 1
  // January 2024.
  clock.Advance(3600);
  ExpectFields(asClock.Now(), {2024, 1, 1, 0, 30, 0, 1});
  EXPECT_EQ(asClock.Now().utcOffsetSeconds, 19800);
  clock.Advance(-86400);
  ExpectFields(asClock.Now(), {2023, 12, 31, 0, 30, 0, 0});
  clock.Set(MakeLocalDateTime(2024, 2, 29, 9, 0, 0));
  ExpectFields(asClock.Now(), {2024, 2, 29, 9, 0, 0, 4});
}

TEST(DataDirTest, DefaultFollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // A null pointer stands for an unset variable. An empty or relative XDG value falls through to
  // the home folder, a relative home is refused as well, and an empty path means there is no
  // default.
  const Case cases[] = {
      {"/data", "/home/asha", "/data/callbreak"},
      {nullptr, "/home/asha", "/home/asha/.local/share/callbreak"},
      {"", "/home/asha", "/home/asha/.local/share/callbreak"},
      {"relative/dir", "/home/asha", "/home/asha/.local/share/callbreak"},
      {"/data", nullptr, "/data/callbreak"},
      {nullptr, nullptr, ""},
      {"", "relative-home", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)"));
    // Both values are passed as arguments, so the test leaves the process's environment alone.
    EXPECT_EQ(DefaultDataDir(c.xdg, c.home), fs::path(c.expected));
  }
}

TEST(DataDirTest, OverrideIsCreatedOrRefused) {
  ScratchDir scratch;
  Log log;
  // Two missing levels, so the first call has to create the parent too. The second call must
  // accept the existing folder, and neither may log.
  const fs::path wanted = scratch.Path() / "a" / "b";
  EXPECT_EQ(PrepareDataDir(wanted, log), wanted);
  EXPECT_TRUE(fs::is_directory(wanted));
  EXPECT_EQ(PrepareDataDir(wanted, log), wanted);
  EXPECT_TRUE(log.Lines().empty());

  const fs::path file = scratch.Path() / "file";
  WriteBytes(file, "x");
  // A plain file can neither be the folder nor contain one. Each refusal returns an empty path and
  // adds one log line, hence the two lines counted below.
  EXPECT_EQ(PrepareDataDir(file, log), fs::path());
  EXPECT_EQ(PrepareDataDir(file / "below", log), fs::path());
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Mentions(file.string()));
}

// Hands out the given words in turn.
DeviceId::Source Words(std::vector<std::uint32_t> words) {
  // The counter lives on the heap so that copies of the returned function share one position. The
  // list wraps round at its end and must not be empty, since its size is the divisor.
  auto next = std::make_shared<std::size_t>(0);
  return [words, next] { return words[(*next)++ % words.size()]; };
}

// Empty strings are skipped because every text contains the empty string, and one of the malformed
// contents passed in here is empty.
bool LogMentionsAny(const Log& log, const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets)
    if (!secret.empty() && log.Mentions(secret)) return true;
  return false;
}

TEST(DeviceIdTest, MadeOnceKeptInBothPlacesAndReadBackUnchanged) {
  ScratchDir dir;
  Log log;
  MemoryStore store(log);
  const std::string id =
      DeviceId::LoadOrCreate(dir.Path(), store, log, Words({0xdeadbeef, 0x01234567, 0, 0xffffffff})).id;
  // Each word becomes eight lower-case hex digits with leading zeros kept, so 0x01234567 gives
  // "01234567" and 0 gives "00000000". The file adds a newline, the store's copy does not.
  EXPECT_EQ(id, "deadbeef0123456700000000ffffffff");
  EXPECT_EQ(ReadBytes(dir.Path() / "device-id"), id + "\n");
  EXPECT_EQ(store.GetString(DeviceId::StoreKey), id);
  // The mask drops the special mode bits. What remains must be read and write for the owner alone,
  // because the identifier serves as a credential.
  EXPECT_EQ(fs::status(dir.Path() / "device-id").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // The second run gets a source that counts its calls, and zero calls show that no new identifier
  // was even begun.
  int calls = 0;
  const auto again = DeviceId::LoadOrCreate(dir.Path(), store, log, [&calls] {
    ++calls;
    return 7u;
  });
  EXPECT_EQ(again.id, id);
  EXPECT_EQ(again.unreadable, "");
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(log.Mentions(id));
  EXPECT_TRUE(NamesStartingWith(dir.Path(), "device-id.").empty());
}

// Either place restores the other: the account stays the same whichever is lost.
TEST(DeviceIdTest, EitherPlaceRestoresTheOther) {
  const std::string kept = "0123456789abcdef0123456789abcdef";
  // What the words 1, 2, 3, 4 spell, so a result equal to this was newly generated, except where a
  // case puts it into the store beforehand.
  const std::string made = "00000001000000020000000300000004";
  struct Case {
    const char* name;
    std::optional<std::string> file;   // the file's content; nullopt: no file
    std::optional<std::string> store;  // the store's copy; nullopt: none
    std::string id;                    // the identifier of the run, kept in both
    // True when the old file's bytes must survive under a device-id.malformed- name. A malformed
    // copy in the store is simply overwritten.
    bool malformedKeptAside;
  };
  const Case cases[] = {
      {"no file, the store's copy", std::nullopt, kept, kept, false},
      {"a malformed file, the store's copy", "garbage", kept, kept, true},
      {"an empty file, the store's copy", "", kept, kept, true},
      {"the file, no copy in the store", kept + "\n", std::nullopt, kept, false},
      {"the file, a malformed copy in the store", kept + "\n", "XYZ", kept, false},
      {"the file and another copy: the file's wins", kept + "\n", made, kept, false},
      {"a malformed file, no copy: a new one", "DEADBEEF", std::nullopt, made, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    Log log;
    MemoryStore store(log);
    // Tests for presence, not for content: an empty string still writes an empty file, which
    // counts as malformed, unlike no file at all.
    if (c.file) WriteBytes(dir.Path() / "device-id", *c.file);
    if (c.store) store.SetString(DeviceId::StoreKey, *c.store);

    const auto identity = DeviceId::LoadOrCreate(dir.Path(), store, log, Words({1, 2, 3, 4}));

    EXPECT_EQ(identity.id, c.id);
    EXPECT_EQ(identity.unreadable, "");
    EXPECT_EQ(ReadBytes(dir.Path() / "device-id"), c.id + "\n");
    EXPECT_EQ(store.GetString(DeviceId::StoreKey), c.id);
    const auto aside = NamesStartingWith(dir.Path(), "device-id.malformed-");
    // Fatal on a mismatch, because aside[0] is read next.
    ASSERT_EQ(aside.size(), c.malformedKeptAside ? 1u : 0u);
    if (c.malformedKeptAside) {
      EXPECT_EQ(ReadBytes(dir.Path() / aside[0]), *c.file);
    }
    EXPECT_FALSE(LogMentionsAny(log, {kept, made, "garbage", "DEADBEEF"})) << "a credential is never logged";
  }
}

TEST(DeviceIdTest, MalformedFileIsKeptAsideAndReplaced) {
  const std::string upper = "DEADBEEF0123456700000000FFFFFFFF";
  // In order: empty, too short, upper case, one digit too many, a CRLF ending, two newlines, a NUL
  // inside the right length, and a letter past f. The NUL text is split in two because "\0"
  // followed by more zeros would be read as one octal escape, and its length of 32 is given
  // because the string would otherwise end at the NUL.
  const std::vector<std::string> contents = {
      "",
      "0123456789abcdef",
      upper,
      "deadbeef0123456700000000ffffffff0",
      "deadbeef0123456700000000ffffffff\r\n",
      "deadbeef0123456700000000ffffffff\n\n",
      std::string("deadbeef01234567\0"
                  "0000000ffffffff",
                  32),
      "g0000000000000000000000000000000",
  };
  for (const std::string& content : contents) {
    SCOPED_TRACE(::testing::PrintToString(content));
    ScratchDir dir;
    WriteBytes(dir.Path() / "device-id", content);
    Log log;
    // The store is left empty, so nothing can restore the identifier and a new one has to be made.
    MemoryStore store(log);

    const std::string id = DeviceId::LoadOrCreate(dir.Path(), store, log, Words({1, 2, 3, 4})).id;

    EXPECT_EQ(id, "00000001000000020000000300000004");
    EXPECT_EQ(ReadBytes(dir.Path() / "device-id"), id + "\n");
    std::vector<std::string> aside = NamesStartingWith(dir.Path(), "device-id.malformed-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(dir.Path() / aside[0]), content);
    EXPECT_TRUE(log.Mentions("malformed"));
    // The leading digits are searched for as well, since a message quoting only part of the
    // content would escape a search for the whole.
    EXPECT_FALSE(LogMentionsAny(log, {id, content, "deadbeef", "DEADBEEF"}));
    EXPECT_TRUE(NamesStartingWith(dir.Path(), "device-id.tmp").empty());
  }
}

// A file that cannot be read this run is not damage: nothing is changed, no
// new identity is made (that would be a second account), and the run is offline.
TEST(DeviceIdTest, AFileThatCannotBeReadIsLeftAndTheRunPlaysOffline) {
  const std::string kept = "0123456789abcdef0123456789abcdef";
  {
    SCOPED_TRACE("a folder in its place");
    ScratchDir dir;
    Log log;
    MemoryStore store(log);
    store.SetString(DeviceId::StoreKey, kept);
    // Reading a folder as a file fails even for root, so this case needs no change of user. The
    // inner folder shows afterwards that the original was not replaced by an empty one.
    fs::create_directories(dir.Path() / "device-id" / "inside");
    const auto identity = DeviceId::LoadOrCreate(dir.Path(), store, log, Words({1, 2, 3, 4}));
    EXPECT_EQ(identity.id, "");
    EXPECT_NE(identity.unreadable.find("cannot read " + (dir.Path() / "device-id").string()), std::string::npos)
        << identity.unreadable;
    EXPECT_TRUE(fs::is_directory(dir.Path() / "device-id" / "inside"));
    EXPECT_EQ(store.GetString(DeviceId::StoreKey), kept) << "the store's copy is left too";
    EXPECT_TRUE(log.Mentions("this run plays offline"));
  }
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "the permission case needs fork and a user without rights, which the web build has not";
#else
  // No permission: tried as a user without rights on the file (root may read anything).
  ScratchDir dir;
  // Lets the other user create and rename files here, so an unchanged folder shows restraint and
  // not merely a lack of rights.
  fs::permissions(dir.Path(), fs::perms::all);
  WriteBytes(dir.Path() / "device-id", kept + "\n");
  fs::permissions(dir.Path() / "device-id", fs::perms::none);
  // Rights given up with setuid cannot be regained, so a child gives them up and this process
  // keeps its own.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // A failed expectation in the child would be recorded only in its copy of the memory, so results
  // travel as exit codes. Leaving by _exit skips the exit handlers and destructors copied from the
  // parent.
  if (child == 0) {
    // The group goes first, because a process that is no longer root may not change it. Code 10
    // means the rights could not be dropped; a user other than root is already stopped by the
    // file's mode.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    Log log;
    MemoryStore store(log);
    const auto identity = DeviceId::LoadOrCreate(dir.Path(), store, log, Words({1, 2, 3, 4}));
    if (!identity.id.empty()) _exit(1);
    if (identity.unreadable.find("Permission denied") == std::string::npos) _exit(2);
    // The prefix ends in a dot, so it matches temporary and set-aside files but not device-id
    // itself.
    if (store.HasKey(DeviceId::StoreKey) || !NamesStartingWith(dir.Path(), "device-id.").empty()) _exit(3);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code means something only if the child ended by exiting, not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: an identifier was made, 2: no reason given, 3: something was changed";
  // Reading is given back first, as the owner is shut out too while the mode is none.
  fs::permissions(dir.Path() / "device-id", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadBytes(dir.Path() / "device-id"), kept + "\n");
#endif
}

TEST(DeviceIdTest, UnusableFolderGivesAnIdentifierForThisRun) {
  ScratchDir dir;
  const fs::path file = dir.Path() / "not-a-folder";
  WriteBytes(file, "x");
  // The first path exists but is a file, so saving fails; the empty one means there is no folder
  // at all. Both still yield an identifier, with different log messages.
  for (const fs::path& dataDir : {file, fs::path()}) {
    SCOPED_TRACE(dataDir.string());
    Log log;
    MemoryStore store(log);
    const std::string id = DeviceId::LoadOrCreate(dataDir, store, log, Words({9, 8, 7, 6})).id;
    EXPECT_EQ(id, "00000009000000080000000700000006");
    EXPECT_TRUE(log.Mentions(dataDir.empty() ? "this run only" : "cannot keep a new identifier"));
    EXPECT_FALSE(log.Mentions(id));
  }
  // The file standing where the folder should be must come through untouched.
  EXPECT_EQ(ReadBytes(file), "x");
}

TEST(DeviceIdTest, GeneratedIdentifiersAreWellFormedAndDistinct) {
  // No source is passed, so the digits cannot be predicted; only their form, and that two calls
  // differ, can be checked.
  const std::string a = DeviceId::Generate();
  const std::string b = DeviceId::Generate();
  EXPECT_TRUE(DeviceId::IsWellFormed(a));
  EXPECT_TRUE(DeviceId::IsWellFormed(b));
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace engine
