#pragma once
// The statements both storage engines run, written once. Every value is a numbered parameter;
// column names come from the fixed statistics list only.
#include <string>
#include <string_view>
#include <vector>

#include "leaderboard/UploadForm.h"

namespace quarrow::leaderboard::sql {

enum class Dialect { Sqlite, Postgres };

// The column that holds a statistic: "s_" and the field name in lower case ("s_highscore").
const std::string& Column(StatIndex stat);

// CREATE statements, safe to run on every start.
std::vector<std::string> Schema(Dialect d);

struct Statements {
    // Parameters are listed after each statement.
    std::string highestId;
    std::string addEntry;     // id, name, token hash
    std::string authorised;   // id, token hash
    std::string updateEntry;  // id, token hash, name, device, then one per statistic (or null)
    std::string banned;       // id
    std::string setBanned;    // id, 0 or 1
    std::string snapshot;     // id: id, name, device, banned, every statistic
    std::string ownedStats;   // id, token hash: every statistic, when the token is the owner's
    std::string entryCount;
    std::vector<std::string> top;   // per statistic; count: name, value
    std::vector<std::string> rank;  // per statistic; id: name, value, entries above
    std::string testHighestId;
    std::string testPut;     // id, name, score
    std::string testScores;  // id, name, score
    std::string testDelete;  // name
};

const Statements& For(Dialect d);

// An upload that writes only the statistics that changed, so only their indexes are touched.
// Parameters: id, name, device, then the changed statistics' values in the order given.
std::string UpdateChanged(Dialect d, const std::vector<StatIndex>& changed);

}  // namespace quarrow::leaderboard::sql
