-- wrk: RetrieveAttribute for a random ranked statistic and list length.
local stats = {"Highscore", "TotalKills", "HighestRound", "GamesPlayed", "Deaths", "RoundsSurvived"}
local lengths = {10, 25, 100}

wrk.method = "POST"
wrk.path = "/Quarrow/RetrieveAttribute.php"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"

function request()
  local body = "VariableName=" .. stats[math.random(#stats)] ..
               "&NumToDisplay=" .. lengths[math.random(#lengths)]
  return wrk.format(nil, nil, nil, body)
end
