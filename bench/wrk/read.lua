-- Authorised reads of one path (a board's top, or the places around the
-- caller), the requests made once per account of the token file and taken in
-- turn, each wrk thread from its own place in the list.
-- Arguments (after --): TOKEN_FILE PATH
local folder = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
local accounts = dofile(folder .. "accounts.lua")

setup = accounts.setup

function init(args)
  local tokens = accounts.read(args[1])
  local path = args[2] or "/v1/leaderboards/BronzeOne?start=0&max=30"
  requests = {}
  for i, token in ipairs(tokens) do
    requests[i] = wrk.format("GET", path, { ["Authorization"] = "Bearer " .. token })
  end
  turn = id * 97
end

function request()
  turn = turn + 1
  return requests[turn % #requests + 1]
end

function done(summary, latency)
  accounts.report(summary, latency)
end
