-- wrk: UpdateScore as any of the filled board's players, with fresh statistics each time.
--   wrk -c64 -d15s -s update_score.lua URL   (ENTRIES: how many the board holds)
local entries = tonumber(os.getenv("ENTRIES") or "100000")
local token = "beefbeefbeefbeefbeefbeefbeefbeef"
local fields = {"Highscore", "TotalScore", "TotalKills", "Deaths", "HighestRound",
                "RoundsSurvived", "GamesPlayed", "Pistol", "SMG", "Shotgun", "Kratman"}

wrk.method = "POST"
wrk.path = "/Quarrow/UpdateScore.php"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"

function request()
  local id = math.random(1, entries)
  local parts = {"ID=" .. id, "Name=Player" .. id}
  for _, f in ipairs(fields) do
    parts[#parts + 1] = f .. "=" .. math.random(0, 100000)
  end
  parts[#parts + 1] = "Device=Linux"
  parts[#parts + 1] = "Token=" .. token
  return wrk.format(nil, nil, nil, table.concat(parts, "&"))
end
