# The Expert bot's bid odds as text (ExpertBidOdds::Parse), one line per
# game, strong seats and bin: "GAME STRONG BIN p0 ... p13".
#   mode=bootstrap: a first guess, the playout mean moved by a correction that
#                   shrinks with the strong seats, spread like a bell
#   otherwise:      learned from sample lines "GAME STRONG BIN TRICKS" on input:
#                   each row takes the samples of its own and neighbouring bins
#                   (nearer ones weigh more) as tricks above or below their
#                   bin's mean, until it has enough
function bell(x, mean, sd) { return exp(-(x - mean) * (x - mean) / (2 * sd * sd)) }
function emit(game, k, b, row,   t, sum) {
  sum = 0
  for (t = 0; t <= 13; ++t) sum += row[t]
  line = game " " k " " b
  for (t = 0; t <= 13; ++t) line = line " " sprintf("%.6f", row[t] / sum)
  print line
}
BEGIN { bins = 53; enough = 200 }
mode != "bootstrap" && NF == 4 { n[$1, $2, $3, $4]++; total[$1, $2, $3]++ }
END {
  split("callbreak callbridge", games, " ")
  for (g = 1; g <= 2; ++g)
    for (k = 0; k < 4; ++k)
      for (b = 0; b < bins; ++b) {
        delete row
        for (t = 0; t <= 13; ++t) row[t] = 0
        if (mode == "bootstrap") {
          for (t = 0; t <= 13; ++t) row[t] = bell(t, b / 4 + 0.6 - 0.2 * k, 0.9) + 1e-6
          emit(games[g], k, b, row)
          continue
        }
        weight = 0
        for (w = 0; w < bins && weight < enough; ++w) {
          for (side = -1; side <= 1; side += 2) {
            if (w == 0 && side == 1) continue
            nb = b + side * w
            if (nb < 0 || nb >= bins || total[games[g], k, nb] == 0) continue
            kernel = 1 / (1 + w)
            for (t = 0; t <= 13; ++t) {
              c = n[games[g], k, nb, t]
              if (c == 0) continue
              # The same tricks above or below the mean, at this row's mean.
              x = t + (b - nb) / 4
              moved = x >= 0 ? int(x + 0.5) : -int(-x + 0.5)
              if (moved < 0) moved = 0
              if (moved > 13) moved = 13
              row[moved] += kernel * c
              weight += kernel * c
            }
          }
        }
        # A touch of the first guess keeps every count possible.
        for (t = 0; t <= 13; ++t) row[t] += 0.01 * bell(t, b / 4, 1.5) + 1e-6
        emit(games[g], k, b, row)
      }
}
