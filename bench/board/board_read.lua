-- wrk script for board reads: GET of the path given on wrk's command line,
-- or, with AROUND=N in the environment, of the board around a player drawn
-- at random from P1..PN (the players seed_board.py makes). Prints the
-- latency's percentiles in ms and the count of answers that were not 200.
local around = tonumber(os.getenv("AROUND") or "")
local threads = {}
bad = 0

setup = function(thread)
  table.insert(threads, thread)
end

init = function()
  math.randomseed(os.time() + math.floor(os.clock() * 1e6))
end

request = function()
  if around then
    return wrk.format("GET", "/api/board?mode=normal&period=all&around=P" .. math.random(1, around))
  end
  return wrk.format("GET", wrk.path)
end

response = function(status)
  if status ~= 200 then bad = bad + 1 end
end

done = function(summary, latency, requests)
  local notOk = 0
  for _, thread in ipairs(threads) do notOk = notOk + thread:get("bad") end
  local seconds = summary.duration / 1e6
  io.write(string.format("requests %d in %.1f s (%.0f/s), not 200: %d, socket errors: %d\n", summary.requests,
                         seconds, summary.requests / seconds, notOk,
                         summary.errors.connect + summary.errors.read + summary.errors.write +
                           summary.errors.timeout))
  io.write(string.format("latency ms: p50 %.2f  p95 %.2f  p99 %.2f  max %.2f\n", latency:percentile(50) / 1000,
                         latency:percentile(95) / 1000, latency:percentile(99) / 1000, latency.max / 1000))
end
