/*
 * Checks the rules a ServerStore must keep for accounts, sessions, monthly boards and events,
 * using only its public calls, so the same cases fit every kind of store. Each case begins with
 * the empty store that SetUp made, adds players through NewPlayer or MakeBoardOfFive, writes, and
 * reads the result back through Top, AroundPlayer or FindSession. Several cases read once before
 * they write, so that a store which keeps results in memory is caught if it answers from old data.
 * Times are passed in as plain numbers, so no case waits for a clock. The last two cases, left out
 * under Emscripten, write from many threads and compare the totals after all threads have joined.
 */
#include "server/tests/StoreContractTest.h"
#include "server/tests/NumberedText.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace server::testing {
namespace {


// A new account of a device named after the number.
std::int64_t NewPlayer(ServerStore& store, int n) {
  // The number must be unused in this store, since an existing account would fail the check on
  // created. The check is an EXPECT because a gtest ASSERT needs a function returning void; a
  // failed login therefore goes on and yields 0, which no real account has, as player ids are
  // above 0.
  const auto login = store.LoginDevice(Numbered("device-hash-", n), true);
  EXPECT_TRUE(login && login->created);
  return login ? login->playerId : 0;
}


// Keeps the order of the list, so comparing the result with {0, 1, 2} checks both the numbering
// from zero and the sorting.
std::vector<std::int64_t> PositionsOf(const std::vector<BoardEntry>& entries) {
  std::vector<std::int64_t> positions;
  for (const BoardEntry& entry : entries) positions.push_back(entry.position);
  return positions;
}

// The player's value on the board, read through the top list.
std::int64_t ValueOf(ServerStore& store, std::int64_t player, const std::string& statistic = "BronzeOne",
                     const std::string& month = kMonth) {
  // Only the first 100 places are searched, so a player further down would read as 0, just like
  // one who is not on the board. The cases here stay far below that.
  for (const BoardEntry& entry : store.Top(statistic, month, 0, 100))
    if (entry.playerId == player) return entry.value;
  return 0;
}

TEST_P(StoreContractTest, LoginMakesTheAccountOnceAndFindsItAfter) {
  const auto first = Store().LoginDevice("hash-a", true);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->created);
  EXPECT_GT(first->playerId, 0);

  const auto again = Store().LoginDevice("hash-a", true);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->created);
  EXPECT_EQ(again->playerId, first->playerId);

  // The flag only matters for unknown devices: a known one is found with false as well, and is
  // never reported as created a second time.
  const auto withoutCreate = Store().LoginDevice("hash-a", false);
  ASSERT_TRUE(withoutCreate);
  EXPECT_FALSE(withoutCreate->created);
  EXPECT_EQ(withoutCreate->playerId, first->playerId);

  const auto other = Store().LoginDevice("hash-b", true);
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->created);
  EXPECT_NE(other->playerId, first->playerId);
}

// The three keys are chosen to break a store that treats them as C strings or as text: two are
// equal up to and including a zero byte, and one holds bytes that are not valid UTF-8.
TEST_P(StoreContractTest, HashesAreComparedAsBytes) {
  // Hashes may be raw digests: a zero byte or a high byte is part of the key.
  const std::string withZero("ab\0cd", 5);
  // The length is given because the constructor would otherwise stop at the zero byte, leaving
  // "ab" for both keys and nothing to compare.
  const std::string otherAfterZero("ab\0ce", 5);
  const std::string highBytes("\xff\xfe\x80\x01", 4);
  const auto a = Store().LoginDevice(withZero, true);
  const auto b = Store().LoginDevice(otherAfterZero, true);
  const auto c = Store().LoginDevice(highBytes, true);
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(b->created);
  EXPECT_NE(a->playerId, b->playerId);
  EXPECT_EQ(Store().LoginDevice(withZero, false)->playerId, a->playerId);
  EXPECT_EQ(Store().LoginDevice(highBytes, false)->playerId, c->playerId);
  // Shares its first four bytes with two stored keys, so a store that cuts keys at the zero byte
  // would wrongly find an account here.
  EXPECT_FALSE(Store().LoginDevice(std::string("ab\0cf", 5), false));

  // Session tokens follow the same byte rule: the token that differs only after the zero byte must
  // not find this session.
  Store().SaveSession(withZero, a->playerId, 1000);
  EXPECT_EQ(Store().FindSession(withZero, 0), a->playerId);
  EXPECT_FALSE(Store().FindSession(otherAfterZero, 0));
}

TEST_P(StoreContractTest, LoginWithoutCreateLeavesAnUnknownDeviceUnknown) {
  EXPECT_FALSE(Store().LoginDevice("hash-unknown", false));
  // Asked twice because a first lookup that quietly made the account would still answer "not
  // found" once; the second lookup, and created being true below, show that nothing was left
  // behind.
  EXPECT_FALSE(Store().LoginDevice("hash-unknown", false));
  const auto made = Store().LoginDevice("hash-unknown", true);
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->created);
}

TEST_P(StoreContractTest, SessionsAreFoundUntilTheyExpire) {
  const std::int64_t player = NewPlayer(Store(), 1);
  const std::int64_t other = NewPlayer(Store(), 2);
  Store().SaveSession("token-1", player, 10'000);
  Store().SaveSession("token-2", other, 20'000);

  struct Case {
    const char* token;
    std::int64_t now;
    std::optional<std::int64_t> expected;
  };
  // The expiry itself is already too late: token-1 expires at 10'000, so it is found at 9'999 and
  // gone at 10'000. At that same moment token-2, which expires at 20'000, still finds its own
  // player.
  const Case cases[] = {
      {"token-1", 0, player},         {"token-1", 9'999, player},   {"token-1", 10'000, std::nullopt},
      {"token-1", 50'000, std::nullopt}, {"token-2", 10'000, other}, {"token-unknown", 0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Store().FindSession(c.token, c.now), c.expected) << c.token << " at " << c.now;
}

TEST_P(StoreContractTest, SavingASessionAgainReplacesItsExpiry) {
  const std::int64_t player = NewPlayer(Store(), 1);
  Store().SaveSession("token-1", player, 1'000);
  // With the first expiry of 1'000 still in force the lookup at 4'000 would find nothing, so the
  // later save must win.
  Store().SaveSession("token-1", player, 5'000);
  EXPECT_EQ(Store().FindSession("token-1", 4'000), player);
  EXPECT_FALSE(Store().FindSession("token-1", 5'000));
}

TEST_P(StoreContractTest, SavingASessionAgainAfterItWasFoundReplacesIt) {
  const std::int64_t player = NewPlayer(Store(), 1);
  const std::int64_t other = NewPlayer(Store(), 2);
  Store().SaveSession("token-1", player, 10'000);
  // This lookup gives a store that remembers found sessions the chance to do so. The next save
  // changes the owner and shortens the expiry from 10'000 to 2'000, and both must show at once.
  ASSERT_EQ(Store().FindSession("token-1", 0), player);
  Store().SaveSession("token-1", other, 2'000);
  EXPECT_EQ(Store().FindSession("token-1", 1'000), other);
  EXPECT_FALSE(Store().FindSession("token-1", 2'000));
}

TEST_P(StoreContractTest, ABoardReadAgainShowsTheWritesSinceTheLastRead) {
  const std::int64_t first = NewPlayer(Store(), 1);
  const std::int64_t second = NewPlayer(Store(), 2);
  ASSERT_TRUE(Store().AddToStatistic(Add(first, 300, "r1")));
  // The read comes between the two writes on purpose: a store that keeps the page it just built
  // must drop or update it when the second player is added.
  ASSERT_EQ(Store().Top("BronzeOne", kMonth, 0, 10).size(), 1u);
  ASSERT_TRUE(Store().AddToStatistic(Add(second, 500, "r2")));
  std::vector<BoardEntry> top = Store().Top("BronzeOne", kMonth, 0, 10);
  EXPECT_EQ(PlayersOf(top), (std::vector<std::int64_t>{second, first}));
  // Another page of the board is a read of its own.
  EXPECT_EQ(PlayersOf(Store().Top("BronzeOne", kMonth, 1, 10)), (std::vector<std::int64_t>{first}));
  // Names and addresses are part of a board entry although they are not set through
  // AddToStatistic, so changing them must also refresh a board that was read before.
  Store().SetDisplayName(first, "Lucky");
  Store().SetContactEmail(second, "3|@players.callbreak.invalid");
  top = Store().Top("BronzeOne", kMonth, 0, 10);
  // Stops the case when the size is wrong, because the lines below index the vector without a
  // bounds check.
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[1].displayName, std::optional<std::string>("Lucky"));
  EXPECT_EQ(top[0].contactEmails, std::vector<std::string>{"3|@players.callbreak.invalid"});
}

TEST_P(StoreContractTest, NamesAndAddressesAppearOnTheBoards) {
  const std::int64_t named = NewPlayer(Store(), 1);
  const std::int64_t plain = NewPlayer(Store(), 2);
  ASSERT_TRUE(Store().AddToStatistic(Add(named, 300, "r1")));
  ASSERT_TRUE(Store().AddToStatistic(Add(plain, 100, "r2")));

  std::vector<BoardEntry> top = Store().Top("BronzeOne", kMonth, 0, 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_FALSE(top[0].displayName);
  EXPECT_TRUE(top[0].contactEmails.empty());

  Store().SetDisplayName(named, "First Name");
  // The second name replaces the first, and its bytes outside ASCII must come back unchanged.
  Store().SetDisplayName(named, "Lucky \xe0\xa6\x95");
  Store().SetContactEmail(named, "3|@players.callbreak.invalid");
  // The address is replaced too, not added: contactEmails is a list, yet it holds just the latest
  // one afterwards.
  Store().SetContactEmail(named, "12|@players.callbreak.invalid");

  top = Store().Top("BronzeOne", kMonth, 0, 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].playerId, named);
  EXPECT_EQ(top[0].displayName, std::optional<std::string>("Lucky \xe0\xa6\x95"));
  EXPECT_EQ(top[0].contactEmails, std::vector<std::string>{"12|@players.callbreak.invalid"});
  EXPECT_FALSE(top[1].displayName);
  EXPECT_TRUE(top[1].contactEmails.empty());

  const std::vector<BoardEntry> around = Store().AroundPlayer("BronzeOne", kMonth, named, 1);
  ASSERT_EQ(around.size(), 1u);
  EXPECT_EQ(around[0].displayName, std::optional<std::string>("Lucky \xe0\xa6\x95"));
  EXPECT_EQ(around[0].contactEmails, std::vector<std::string>{"12|@players.callbreak.invalid"});

  // A player with no value on the board still gets an entry from AroundPlayer, and it must carry
  // the display name as well.
  const std::int64_t boardless = NewPlayer(Store(), 3);
  Store().SetDisplayName(boardless, "Newcomer");
  const std::vector<BoardEntry> own = Store().AroundPlayer("BronzeOne", kMonth, boardless, 1);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].displayName, std::optional<std::string>("Newcomer"));
}

// A report is identified by player and report id together. The board is not part of that key, and
// neither is the amount a way to tell repeats apart.
TEST_P(StoreContractTest, AReportAppliesOncePerPlayer) {
  const std::int64_t a = NewPlayer(Store(), 1);
  const std::int64_t b = NewPlayer(Store(), 2);
  EXPECT_TRUE(Store().AddToStatistic(Add(a, 500, "report-1")));
  EXPECT_FALSE(Store().AddToStatistic(Add(a, 500, "report-1")));
  // The same report id sent again for another board is still the same report.
  EXPECT_FALSE(Store().AddToStatistic(Add(a, 500, "report-1", "SilverTwo")));
  EXPECT_TRUE(Store().AddToStatistic(Add(a, 200, "report-2")));
  // Another player's report may carry the same id.
  EXPECT_TRUE(Store().AddToStatistic(Add(b, 300, "report-1")));

  // 500 + 200 from the two distinct reports; the two refused repeats add nothing.
  EXPECT_EQ(ValueOf(Store(), a), 700);
  EXPECT_EQ(ValueOf(Store(), b), 300);
  // The refused repeat named SilverTwo, so this also shows that a refusal leaves no entry on the
  // board it was meant for.
  EXPECT_TRUE(Store().Top("SilverTwo", kMonth, 0, 10).empty());
}

TEST_P(StoreContractTest, ASumPastTheLargestValueIsRefusedAndChangesNothing) {
  const std::int64_t a = Store().LoginDevice("device-a", true)->playerId;
  const std::int64_t b = Store().LoginDevice("device-b", true)->playerId;
  // Ten below the limit, so adding 100 would overflow while adding 10 lands exactly on the largest
  // value, which is still allowed.
  const std::int64_t huge = std::numeric_limits<std::int64_t>::max() - 10;
  ASSERT_TRUE(Store().AddToStatistic(Add(a, huge, "r1")));
  ASSERT_TRUE(Store().AddToStatistic(Add(b, 5, "r1")));
  // Read before the refusal so that a store keeping places has them in hand and could get them
  // wrong when the add fails halfway.
  ASSERT_EQ(Store().AroundPlayer("BronzeOne", kMonth, b, 1).at(0).position, 1);

  // Refused, and the report is not marked as applied: the same id applies a smaller amount later.
  EXPECT_THROW(Store().AddToStatistic(Add(a, 100, "r2")), StatisticOverflow);
  EXPECT_EQ(Store().Top("BronzeOne", kMonth, 0, 1).at(0).value, huge);
  ASSERT_TRUE(Store().AddToStatistic(Add(a, 10, "r2")));
  EXPECT_EQ(Store().Top("BronzeOne", kMonth, 0, 1).at(0).value, std::numeric_limits<std::int64_t>::max());

  // The places around stay right after the refusal.
  ASSERT_TRUE(Store().AddToStatistic(Add(b, 1, "r3")));
  const std::vector<BoardEntry> around = Store().AroundPlayer("BronzeOne", kMonth, a, 2);
  EXPECT_EQ(PlayersOf(around), (std::vector<std::int64_t>{a, b}));
  // 5 from the first report plus 1 from r3.
  EXPECT_EQ(around.at(1).value, 6);
}

TEST_P(StoreContractTest, ADeletedSessionIsNotFoundAndExpiredOnesAreSwept) {
  const std::int64_t player = Store().LoginDevice("device-a", true)->playerId;
  Store().SaveSession("kept", player, 10'000);
  Store().SaveSession("ended", player, 10'000);
  Store().SaveSession("expired-1", player, 1'000);
  Store().SaveSession("expired-2", player, 2'000);
  ASSERT_EQ(Store().FindSession("ended", 500), player);
  Store().DeleteSession("ended");
  EXPECT_EQ(Store().FindSession("ended", 500), std::nullopt) << "at once, though it was just found";
  // Deleting a token that was never saved must pass without an error.
  Store().DeleteSession("never-saved");
  // The sweep uses the same limit as FindSession: at 2'000 the sessions expiring at 1'000 and at
  // 2'000 both count, giving 2. "kept" runs to 10'000 and "ended" is already deleted, so neither
  // is counted, and a second sweep finds 0.
  EXPECT_EQ(Store().DeleteExpiredSessions(2'000), 2);
  EXPECT_EQ(Store().DeleteExpiredSessions(2'000), 0);
  EXPECT_EQ(Store().FindSession("kept", 2'000), player);
  // Saved again after it expired, a swept token works again.
  Store().SaveSession("expired-1", player, 20'000);
  EXPECT_EQ(Store().FindSession("expired-1", 3'000), player);
}

TEST_P(StoreContractTest, EachMonthHasItsOwnBoard) {
  const std::int64_t a = NewPlayer(Store(), 1);
  const std::int64_t b = NewPlayer(Store(), 2);
  ASSERT_TRUE(Store().AddToStatistic(Add(a, 900, "r1", "GoldOne", "2026-12")));
  ASSERT_TRUE(Store().AddToStatistic(Add(b, 100, "r2", "GoldOne", "2026-12")));
  EXPECT_EQ(Store().AroundPlayer("GoldOne", "2026-12", b, 1).at(0).position, 1);

  // A new month starts empty: the December player has no place in January.
  EXPECT_TRUE(Store().Top("GoldOne", "2027-01", 0, 10).empty());
  // With nobody on the January board, the player asked about stands at place 0 with value 0, even
  // though December holds 900 for the same player.
  const std::vector<BoardEntry> fresh = Store().AroundPlayer("GoldOne", "2027-01", a, 1);
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].value, 0);
  EXPECT_EQ(fresh[0].position, 0);

  ASSERT_TRUE(Store().AddToStatistic(Add(b, 50, "r3", "GoldOne", "2027-01")));
  EXPECT_EQ(PlayersOf(Store().Top("GoldOne", "2027-01", 0, 10)), (std::vector<std::int64_t>{b}));
  EXPECT_EQ(ValueOf(Store(), b, "GoldOne", "2027-01"), 50);
  // Last month stays as it was, and can still change and be read.
  EXPECT_EQ(PlayersOf(Store().Top("GoldOne", "2026-12", 0, 10)), (std::vector<std::int64_t>{a, b}));
  EXPECT_EQ(ValueOf(Store(), b, "GoldOne", "2026-12"), 100);
  ASSERT_TRUE(Store().AddToStatistic(Add(b, 1'000, "r4", "GoldOne", "2026-12")));
  // 100 + 1'000 = 1'100 passes the 900 of the other player, so the places swap in December while
  // the January value below stays 50.
  const std::vector<BoardEntry> december = Store().AroundPlayer("GoldOne", "2026-12", b, 2);
  EXPECT_EQ(PlayersOf(december), (std::vector<std::int64_t>{b, a}));
  EXPECT_EQ(PositionsOf(december), (std::vector<std::int64_t>{0, 1}));
  EXPECT_EQ(Store().AroundPlayer("GoldOne", "2027-01", b, 1).at(0).value, 50);
}

TEST_P(StoreContractTest, TiesGoToWhoReachedTheValueFirst) {
  const std::int64_t a = NewPlayer(Store(), 1);
  const std::int64_t b = NewPlayer(Store(), 2);
  const std::int64_t c = NewPlayer(Store(), 3);
  // Player numbers in reverse of the reaching order, so the number cannot decide.
  ASSERT_TRUE(Store().AddToStatistic(Add(c, 100, "r1")));
  ASSERT_TRUE(Store().AddToStatistic(Add(b, 100, "r2")));
  ASSERT_TRUE(Store().AddToStatistic(Add(a, 100, "r3")));
  EXPECT_EQ(PlayersOf(Store().Top("BronzeOne", kMonth, 0, 10)), (std::vector<std::int64_t>{c, b, a}));
  EXPECT_EQ(Store().AroundPlayer("BronzeOne", kMonth, a, 1).at(0).position, 2);

  // Each increase reaches a new value at its own time.
  ASSERT_TRUE(Store().AddToStatistic(Add(a, 50, "r4")));
  // a and c now both hold 150, but a got there first and so leads, although c was first at 100. b
  // stays at 100 and falls to the last place.
  ASSERT_TRUE(Store().AddToStatistic(Add(c, 50, "r5")));
  EXPECT_EQ(PlayersOf(Store().Top("BronzeOne", kMonth, 0, 10)), (std::vector<std::int64_t>{a, c, b}));
  EXPECT_EQ(Store().AroundPlayer("BronzeOne", kMonth, a, 1).at(0).position, 0);
  EXPECT_EQ(Store().AroundPlayer("BronzeOne", kMonth, c, 1).at(0).position, 1);
  EXPECT_EQ(Store().AroundPlayer("BronzeOne", kMonth, b, 1).at(0).position, 2);
}

// Five players on BronzeOne with values 500, 400, 300, 200, 100 (players[0]
// leads) and one player on another board.
struct BoardOfFive {
  // The index equals the place on the board right after setup: players[2] has 300 and stands at
  // position 2. Later adds break this match.
  std::vector<std::int64_t> players;
  std::int64_t elsewhere = 0;
};

// Player i gets (5 - i) * 100 through report "r" and i, so players[4] is added first with 100 and
// players[0] last with 500. Device numbers 0 to 4 and 9 are used up here; a case that adds more
// players must pick other numbers, as NewPlayer expects a new account.
BoardOfFive MakeBoardOfFive(ServerStore& store) {
  BoardOfFive board;
  for (int i = 0; i < 5; ++i) board.players.push_back(NewPlayer(store, i));
  // Added low to high so that the adding order and the player numbers differ from the board's order.
  for (int i = 4; i >= 0; --i)
    EXPECT_TRUE(store.AddToStatistic(Add(board.players[i], (5 - i) * 100, Numbered("r", i))));
  board.elsewhere = NewPlayer(store, 9);
  // Far above every value on BronzeOne, so a store that mixes up the boards would show this player
  // in the lead.
  EXPECT_TRUE(store.AddToStatistic(Add(board.elsewhere, 10'000, "r9", "BronzeTwo")));
  return board;
}

TEST_P(StoreContractTest, TopListsFromTheStartAtMostMax) {
  const std::vector<std::int64_t> players = MakeBoardOfFive(Store()).players;
  const std::vector<BoardEntry> all = Store().Top("BronzeOne", kMonth, 0, 30);
  EXPECT_EQ(PlayersOf(all), players);
  EXPECT_EQ(PositionsOf(all), (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
  std::vector<std::int64_t> values;
  for (const BoardEntry& entry : all) values.push_back(entry.value);
  EXPECT_EQ(values, (std::vector<std::int64_t>{500, 400, 300, 200, 100}));

  struct Case {
    std::int64_t start, max;
    std::vector<std::int64_t> positions;
  };
  // Start counts places from zero and max limits the length, so start 3 with max 30 gives the two
  // places left. Start 5 is just past the last place and, like 100, gives an empty list, not an
  // error.
  const Case cases[] = {
      {0, 1, {0}}, {1, 2, {1, 2}}, {3, 30, {3, 4}}, {4, 1, {4}}, {5, 10, {}}, {100, 10, {}},
  };
  for (const Case& c : cases) {
    const std::vector<BoardEntry> page = Store().Top("BronzeOne", kMonth, c.start, c.max);
    EXPECT_EQ(PositionsOf(page), c.positions) << "start " << c.start << " max " << c.max;
    for (const BoardEntry& entry : page) EXPECT_EQ(entry.playerId, players[entry.position]);
  }
  EXPECT_TRUE(Store().Top("BronzeThree", kMonth, 0, 30).empty());
  EXPECT_TRUE(Store().Top("BronzeOne", "2026-11", 0, 30).empty());
}

// AroundPlayer lists the player's own place first, then the places after it
// (lower on the board), at most max in all.
TEST_P(StoreContractTest, AroundPlayerStartsWithTheOwnPlaceThenTheNextOnes) {
  const BoardOfFive board = MakeBoardOfFive(Store());
  // Number 7 is not among those MakeBoardOfFive uses.
  const std::int64_t boardless = NewPlayer(Store(), 7);
  struct Case {
    const char* name;
    std::int64_t player;
    std::int64_t max;
    std::vector<std::int64_t> players;
    std::vector<std::int64_t> positions;
  };
  const std::vector<std::int64_t>& p = board.players;
  // The list is cut at the end of the board, never filled from above: the last player gets one
  // entry even with max 3. A player without a value here is placed after all five, at position 5
  // with nobody following, and a value on another board does not change that.
  const Case cases[] = {
      {"leader alone", p[0], 1, {p[0]}, {0}},
      {"leader and followers", p[0], 3, {p[0], p[1], p[2]}, {0, 1, 2}},
      {"middle", p[2], 2, {p[2], p[3]}, {2, 3}},
      {"middle with room to spare", p[2], 10, {p[2], p[3], p[4]}, {2, 3, 4}},
      {"last", p[4], 3, {p[4]}, {4}},
      {"no value this month", boardless, 3, {boardless}, {5}},
      {"player of another board", board.elsewhere, 1, {board.elsewhere}, {5}},
  };
  for (const Case& c : cases) {
    const std::vector<BoardEntry> around = Store().AroundPlayer("BronzeOne", kMonth, c.player, c.max);
    EXPECT_EQ(PlayersOf(around), c.players) << c.name;
    EXPECT_EQ(PositionsOf(around), c.positions) << c.name;
  }
  const std::vector<BoardEntry> middle = Store().AroundPlayer("BronzeOne", kMonth, p[2], 2);
  ASSERT_EQ(middle.size(), 2u);
  EXPECT_EQ(middle[0].value, 300);
  EXPECT_EQ(middle[1].value, 200);
  const std::vector<BoardEntry> none = Store().AroundPlayer("BronzeOne", kMonth, boardless, 1);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].value, 0);
}

TEST_P(StoreContractTest, AroundPlayerFollowsLaterAdds) {
  const std::vector<std::int64_t> players = MakeBoardOfFive(Store()).players;
  // Read once so that a store keeping positions has the board in hand.
  ASSERT_EQ(Store().AroundPlayer("BronzeOne", kMonth, players[4], 1).at(0).position, 4);

  // 100 + 1'000 = 1'100 moves the last player past the leader's 500, so the former leader must now
  // follow at place 1.
  ASSERT_TRUE(Store().AddToStatistic(Add(players[4], 1'000, "late-1")));
  const std::vector<BoardEntry> risen = Store().AroundPlayer("BronzeOne", kMonth, players[4], 2);
  EXPECT_EQ(PlayersOf(risen), (std::vector<std::int64_t>{players[4], players[0]}));
  EXPECT_EQ(PositionsOf(risen), (std::vector<std::int64_t>{0, 1}));
  EXPECT_EQ(risen.at(0).value, 1'100);

  const std::int64_t newcomer = NewPlayer(Store(), 8);
  // Without a value the newcomer stands behind the five, at place 5; the read also comes before
  // the add, so a remembered place would be noticed.
  EXPECT_EQ(Store().AroundPlayer("BronzeOne", kMonth, newcomer, 1).at(0).position, 5);
  ASSERT_TRUE(Store().AddToStatistic(Add(newcomer, 250, "late-2")));
  const std::vector<BoardEntry> joined = Store().AroundPlayer("BronzeOne", kMonth, newcomer, 1);
  // The values are now 1'100, 500, 400, 300, 250 and 200, which puts 250 at place 4 and pushes
  // players[3], with 200, from 4 to 5.
  EXPECT_EQ(joined.at(0).position, 4);
  EXPECT_EQ(joined.at(0).value, 250);
  EXPECT_EQ(Store().AroundPlayer("BronzeOne", kMonth, players[3], 1).at(0).position, 5);
  // A report applied before changes nothing, also not the place.
  EXPECT_FALSE(Store().AddToStatistic(Add(players[3], 5'000, "r3")));
  // MakeBoardOfFive already used "r3" for this very player. Had the 5'000 counted, the player
  // would lead the board.
  EXPECT_EQ(Store().AroundPlayer("BronzeOne", kMonth, players[3], 1).at(0).position, 5);
}

TEST_P(StoreContractTest, EventsCountAsHeldWhetherNewOrSentBefore) {
  const std::int64_t a = NewPlayer(Store(), 1);
  const std::int64_t b = NewPlayer(Store(), 2);
  const std::vector<AnalyticsEvent> first = {{"e1", "game_start", 1'000}, {"e2", "game_end", 2'000}};
  const std::vector<AnalyticsEvent> overlapping = {{"e2", "game_end", 2'000}, {"e3", "shop_open", 3'000}};
  EXPECT_EQ(Store().AddEvents(a, first), 2);
  // The count tells how many of the sent events the store now holds, not how many were new, so
  // sending the same batch again gives 2 again and not 0.
  EXPECT_EQ(Store().AddEvents(a, first), 2);
  // One event held before and one new one: both count.
  EXPECT_EQ(Store().AddEvents(a, overlapping), 2);
  EXPECT_EQ(Store().AddEvents(b, {{"e1", "game_start", 1'500}}), 1);
}

// Many writers at once: the native server. In a browser the store runs in its
// one caller, and under node these threads through SQLite's locks take minutes.
#if !defined(__EMSCRIPTEN__)
TEST_P(StoreContractTest, ConcurrentAddsWithDistinctReportsAllCount) {
  // 32 threads over 4 players puts 8 threads on each player, so adds to the same value really
  // compete and a lost update would show in the sum.
  constexpr int kThreads = 32;
  constexpr int kAddsPerThread = 200;
  constexpr int kPlayers = 4;
  std::vector<std::int64_t> players;
  for (int i = 0; i < kPlayers; ++i) players.push_back(NewPlayer(Store(), i));

  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop changes it while the thread runs; the other captures may be
    // references since all threads are joined before those variables go away.
    threads.emplace_back([&, t] {
      const std::int64_t player = players[t % kPlayers];
      for (int i = 0; i < kAddsPerThread; ++i) {
        // An exception leaving a thread function would end the whole program. Caught here, it
        // becomes a counted failure, including the one that at(0) throws on an empty list.
        try {
          if (!Store().AddToStatistic(Add(player, i % 7 + 1, Numbered("t", t) + Numbered("-", i))))
            ++failures;
          // Reads run beside the writes.
          if (i % 50 == 0 && Store().AroundPlayer("BronzeOne", kMonth, player, 2).at(0).playerId != player)
            ++failures;
        } catch (const std::exception&) {
          ++failures;
        }
      }
    });
  }
  // The totals are read only after every writer is done, otherwise they would still be moving.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);

  // Adds the same amounts as one thread: 28 full rounds of 1 to 7 make 784, and the last four adds
  // bring 1 + 2 + 3 + 4, so 794. Eight threads per player give 6'352.
  std::int64_t perThread = 0;
  for (int i = 0; i < kAddsPerThread; ++i) perThread += i % 7 + 1;
  for (const std::int64_t player : players)
    EXPECT_EQ(ValueOf(Store(), player), perThread * (kThreads / kPlayers)) << "player " << player;
  // The places read while the writes went on still agree with the board.
  for (const BoardEntry& entry : Store().Top("BronzeOne", kMonth, 0, 100)) {
    // All four players end with the same sum, so their order rests only on who reached it first.
    // Both ways of reading must agree on that order.
    const std::vector<BoardEntry> own = Store().AroundPlayer("BronzeOne", kMonth, entry.playerId, 1);
    EXPECT_EQ(own.at(0).position, entry.position) << "player " << entry.playerId;
  }
}

TEST_P(StoreContractTest, ConcurrentRepeatsOfAReportCountOnce) {
  constexpr int kThreads = 8;
  constexpr int kReports = 100;
  const std::int64_t player = NewPlayer(Store(), 1);
  std::atomic<int> applied{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kReports; ++i) {
        try {
          // All threads send the same 100 ids for one player, so each id is raced by 8 callers and
          // exactly one may get true. The false answers of the others are expected and are not
          // failures; only exceptions are.
          if (Store().AddToStatistic(Add(player, 10, Numbered("shared-", i)))) ++applied;
        } catch (const std::exception&) {
          ++failures;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(applied.load(), kReports);
  // 100 reports of 10 make 1'000. Checking the sum besides the count of true answers catches a
  // store that adds the amount twice but reports it once.
  EXPECT_EQ(ValueOf(Store(), player), 10 * kReports);
}
#endif

}  // namespace
}  // namespace server::testing
