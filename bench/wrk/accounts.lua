-- Shared by the load scripts: the session tokens of the benchmark's accounts
-- (a file of one token a line, written by bench/server_load.sh) and the one
-- result line that the script reads back from wrk's output.
local accounts = {}

-- wrk's threads, numbered from 0 in the order they were made.
accounts.threads = {}

-- wrk's setup: gives each thread its number as "id", so each starts from its
-- own place in the token list.
function accounts.setup(thread)
  thread:set("id", #accounts.threads)
  accounts.threads[#accounts.threads + 1] = thread
end

-- The tokens of the file, in order; stops the run when there are none.
function accounts.read(path)
  local tokens = {}
  local file = path and io.open(path, "r")
  if not file then
    error("cannot read the token file '" .. tostring(path) .. "'")
  end
  for line in file:lines() do
    if #line > 0 then
      tokens[#tokens + 1] = line
    end
  end
  file:close()
  if #tokens == 0 then
    error("the token file '" .. path .. "' holds no token")
  end
  return tokens
end

-- Prints "wrk-result key=value ..." with the rate, the latency percentiles
-- (microseconds), the answers over 399 and the socket errors, then the extra
-- counts given (name -> number).
function accounts.report(summary, latency, extra)
  local seconds = summary.duration / 1000000
  local errors = summary.errors
  local line = string.format(
    "wrk-result requests=%d seconds=%.3f rps=%.1f p50_us=%d p99_us=%d non2xx=%d connect_errors=%d read_errors=%d write_errors=%d timeouts=%d",
    summary.requests, seconds, summary.requests / seconds, latency:percentile(50), latency:percentile(99),
    errors.status, errors.connect, errors.read, errors.write, errors.timeout)
  local names = {}
  for name in pairs(extra or {}) do
    names[#names + 1] = name
  end
  table.sort(names)
  for _, name in ipairs(names) do
    line = line .. string.format(" %s=%d", name, extra[name])
  end
  io.write(line .. "\n")
end

return accounts
