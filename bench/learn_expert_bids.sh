#!/usr/bin/env bash
# Learns the odds the Expert bot bids from (table/ExpertBidOddsData.h) by
# self-play on the rules core: for each game and each number of other seats
# that do not bid by the estimate (0 to 3), an Expert plays with that many
# other Experts and Normal bots in the remaining seats, the lineup rotated,
# and every Expert bid gives a sample: the hand's playout mean and the tricks
# the Expert's own play then took. Round 1 bids from a first guess, each later
# round from the odds the round before learned. Reproducible from the seed.
# Usage: bench/learn_expert_bids.sh [SEED] [GAMES_PER_LINEUP] [ROUNDS] [PROCS]
# (the Release build's callbreak-core-arena: scripts/build.sh with BUILD_DIR=build-release)
# To try odds for other company: STRONG=hard puts Hard bots in the strong
# seats beside the learning Expert, START=FILE begins from a table of odds
# (the --bid-odds text) instead of the first guess, and ODDS=FILE writes the
# learned text there, leaving the built-in table alone.
set -euo pipefail
cd "$(dirname "$0")/.."
seed=${1:-1} games=${2:-1000} rounds=${3:-2} procs=${4:-4} strongLevel=${STRONG:-expert}
ARENA=${ARENA:-build-release/bin/callbreak-core-arena}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "${START:-}" ]; then cp "$START" "$work/odds.txt"
else awk -v mode=bootstrap -f bench/expert_bid_odds.awk < /dev/null > "$work/odds.txt"; fi
for ((round = 1; round <= rounds; ++round)); do
  : > "$work/samples.txt"
  for game in callbreak callbridge; do
    for strong in 0 1 2 3; do
      seats=(--seat 0=expert)
      for s in 1 2 3; do
        if [ "$s" -le "$strong" ]; then seats+=(--seat "$s=$strongLevel"); else seats+=(--seat "$s=normal"); fi
      done
      for ((p = 1; p <= procs; ++p)); do
        share=$((games / procs + (p <= games % procs ? 1 : 0)))
        "$ARENA" "$game" "$share" --rotate "${seats[@]}" --bid-odds "$work/odds.txt" \
          --bid-samples "$work/$game.$strong.$p" --seed $((seed * 100000 + round * 1000 + strong * 100 + p)) > /dev/null &
      done
      wait
      cat "$work/$game.$strong".* >> "$work/samples.txt"
      echo "round $round, $game, $strong strong: $(cat "$work/$game.$strong".* | wc -l) samples" >&2
    done
  done
  awk -f bench/expert_bid_odds.awk "$work/samples.txt" > "$work/odds.txt"
done
if [ -n "${ODDS:-}" ]; then
  cp "$work/odds.txt" "$ODDS"
  echo "wrote $ODDS" >&2
  exit 0
fi
{
  echo '#pragma once'
  echo "// Written by bench/learn_expert_bids.sh $seed $games $rounds (seed, games per lineup, rounds):"
  echo '// the odds of each count of tricks the Expert bot'"'"'s own play takes, as ExpertBidOdds reads them.'
  echo
  echo 'namespace table {'
  echo
  echo 'inline constexpr const char* kExpertBidOddsText = R"('
  cat "$work/odds.txt"
  echo ')";'
  echo
  echo '}  // namespace table'
} > table/ExpertBidOddsData.h
echo "wrote table/ExpertBidOddsData.h" >&2
