#pragma once
// Which costumes a player has earned: every costume carries a list of requirements read from
// the statistics, all of which must be met. Evaluating one gives the lines its card shows, met
// or not, with the counts so far. Pure rules over the settings store, so the characters screen,
// the lobby and the tests share them.
#include <string>
#include <vector>

namespace quarrow {

class DataTable;
class SettingsStore;

struct UnlockRequirements {
    std::string name;  // a special rule ("allWeaponKills", "rateUs", ...) or a statistics key
    std::string requirementDescription;
    int requirementAmount = 0;
};

// One line of a costume card.
struct RequirementLine {
    std::string text;
    bool met = false;
    bool link = false;  // the rating link: clicking it opens the store page
};

// The thresholds of the two rules over several costumes.
struct UnlockThresholds {
    int doctorNumCharactersReq = 5;
    int doctorKillsReq = 100;
    int goldenKratmanKillsReq = 500;
};

// What an evaluation reads besides the store: the weapon list and the costume catalogue.
struct UnlockContext {
    const SettingsStore& store;
    const std::vector<std::string>& weapons;
    const std::vector<std::string>& costumes;
    UnlockThresholds thresholds;
};

struct CostumeVerdict {
    bool unlocked = false;
    std::vector<RequirementLine> lines;  // one per requirement, in order
};

inline constexpr const char* kRateLine = "Rate Quarrow";

// Evaluates one costume (its name picks its "Found" key). No requirements: unlocked, no lines.
CostumeVerdict TryUnlockCharacter(const std::string& costume,
                                  const std::vector<UnlockRequirements>& requirements,
                                  const UnlockContext& context);

// The authored rules of data/characters.toml.
struct CostumeRules {
    std::string name;
    std::vector<UnlockRequirements> requirements;
};
struct UnlockData {
    UnlockThresholds thresholds;
    std::string defaultCharacterTextEntry;
    std::string storePageUrl;  // the default of the "storePageUrl" setting
    std::vector<CostumeRules> costumes;
};
// Reads [CharacterRequirements] and every [[character]]; a negative amount, an unknown special
// name spelled like one, or a costume not in names throws DataError naming the key.
UnlockData LoadUnlockData(const DataTable& root, const std::vector<std::string>& names);

// The requirements of a costume, empty when the data names none.
const std::vector<UnlockRequirements>& RequirementsOf(const UnlockData& data,
                                                      const std::string& costume);

}  // namespace quarrow
