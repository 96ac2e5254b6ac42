-- Statistic increments: POST SetPlayerWinningCoinAmountInLeaderboard with a
-- fresh report id each time (run tag, wrk thread, counter), spread over the
-- accounts of the token file. Counts what was sent and what the server
-- acknowledged as applied, so that the board's total can be checked afterwards.
-- Arguments (after --): TOKEN_FILE STATISTIC AMOUNT RUN_TAG
local folder = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
local accounts = dofile(folder .. "accounts.lua")

setup = accounts.setup

function init(args)
  tokens = accounts.read(args[1])
  statistic = args[2] or "BronzeOne"
  amount = tonumber(args[3] or "1")
  tag = args[4] or "run"
  sent = 0
  applied = 0
  repeated = 0
  path = "/v1/functions/SetPlayerWinningCoinAmountInLeaderboard"
  headers = { ["Content-Type"] = "application/json" }
end

function request()
  sent = sent + 1
  headers["Authorization"] = "Bearer " .. tokens[(id * 97 + sent) % #tokens + 1]
  local body = string.format('{"CurrentStatisticName":"%s","WinningCoinAmount":%d,"ReportId":"%s-%d-%d"}',
                             statistic, amount, tag, id, sent)
  return wrk.format("POST", path, headers, body)
end

function response(status, _, body)
  if status == 200 then
    if body:find('"applied"%s*:%s*true') then
      applied = applied + 1
    else
      repeated = repeated + 1
    end
  end
end

function done(summary, latency)
  local sentAll, appliedAll, repeatedAll = 0, 0, 0
  for _, thread in ipairs(accounts.threads) do
    sentAll = sentAll + thread:get("sent")
    appliedAll = appliedAll + thread:get("applied")
    repeatedAll = repeatedAll + thread:get("repeated")
  end
  accounts.report(summary, latency, { sent = sentAll, applied = appliedAll, repeated = repeatedAll })
end
