-- The ceiling's load: GET of the target's path, nothing else; only the result
-- line of the other loads is added, so that the script reads all runs alike.
local folder = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
local accounts = dofile(folder .. "accounts.lua")

function done(summary, latency)
  accounts.report(summary, latency)
end
