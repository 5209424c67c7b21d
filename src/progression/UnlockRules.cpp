/*
 * Decides whether a costume is unlocked and writes the text line for each of its requirements.
 * LoadUnlockData reads and checks the rules, RequirementsOf finds those of one costume, and
 * TryUnlockCharacter evaluates them against the settings store. Evaluation only reads the store,
 * so a verdict reflects the counts at the time of the call and has to be asked for again after
 * they change.
 */
#include "progression/UnlockRules.h"

#include <algorithm>
#include <cstdint>

#include "platform/data/DataFile.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/NumberFormat.h"

namespace quarrow {
namespace {

std::string Grouped(int n) {
    return ui::FormatNumber(std::int64_t(n));
}

// Counts names, not kills: with amount 100, stored kills of 250, 100 and 99 give 2. A name listed
// twice counts twice.
int CountAtLeast(const SettingsStore& store, const std::vector<std::string>& names, int amount) {
    return int(std::count_if(names.begin(), names.end(), [&](const std::string& n) {
        return store.GetInt(n + "Kills") >= amount;
    }));
}

// The description alone for a single deed, else with the threshold (and the count so far).
RequirementLine PlainLine(const UnlockRequirements& r, bool met, int stored) {
    // An amount of 0 or 1 adds nothing to the description. An amount of 500 with 120 stored adds
    // ": 120 / 500", and once met only ": 500".
    std::string text = r.requirementDescription;
    if (r.requirementAmount > 1)
        text += met ? ": " + Grouped(r.requirementAmount)
                    : ": " + Grouped(stored) + " / " + Grouped(r.requirementAmount);
    return {text, met};
}

// Tries the special names first, each with its own source of counts and its own wording; any other
// name is taken as a settings key. A new special name also belongs in IsSpecial, or the loader
// will insist on a description that is never shown.
RequirementLine Evaluate(const std::string& costume, const UnlockRequirements& r,
                         const UnlockContext& c) {
    const SettingsStore& s = c.store;
    const int a = r.requirementAmount;
    const UnlockThresholds& t = c.thresholds;
    if (r.name == "allWeaponKills") {
        // Two weapons may fall short, whichever they are: a list of 12 needs 10. With two weapons
        // or fewer the need is zero or below, and the rule is met at once.
        const int need = int(c.weapons.size()) - 2;
        const int have = CountAtLeast(s, c.weapons, a);
        const std::string text = "Get " + Grouped(a) + " Kills with Every Weapon";
        if (have >= need) return {text, true};
        return {text + ": " + std::to_string(have) + "/" + std::to_string(need), false};
    }
    if (r.name == "rateUs") {
        if (s.GetInt("rateUs") != 0) return {kRateLine, true};
        // The third value is set on this line alone, and only while the rating is outstanding.
        return {kRateLine, false, true};
    }
    if (r.name == "teamkills") {
        const int stored = s.GetInt("teamkills");
        if (stored >= a) return {"Team Kills: " + std::to_string(a), true};
        return {"Team Kills: " + std::to_string(stored) + " / " + std::to_string(a), false};
    }
    if (r.name == "multiCharacterKillsDoctor") {
        // Both numbers come from the shared thresholds, so the requirement's own amount has no
        // effect here.
        const int have = CountAtLeast(s, c.costumes, t.doctorKillsReq);
        const std::string text = "Get " + std::to_string(t.doctorKillsReq) + " kills with " +
                                 std::to_string(t.doctorNumCharactersReq) + " different characters";
        if (have >= t.doctorNumCharactersReq) return {text, true};
        return {text + ": " + std::to_string(have) + "/" + std::to_string(t.doctorNumCharactersReq),
                false};
    }
    if (r.name == "multiCharacterKillsGB") {
        // One costume may fall short: a catalogue of 20 needs 19. The kill count again comes from
        // the thresholds, not from the requirement.
        const int need = int(c.costumes.size()) - 1;
        const int have = CountAtLeast(s, c.costumes, t.goldenKratmanKillsReq);
        const std::string text =
            "Get " + Grouped(t.goldenKratmanKillsReq) + " kills with every character";
        if (have >= need) return {text, true};
        return {text + ": " + std::to_string(have) + "/" + std::to_string(need), false};
    }
    if (r.name == "Found") {
        // The description alone, whatever the amount: a costume is found or it is not.
        return {r.requirementDescription, s.GetInt(costume + "Found") == 1};
    }
    // The requirement's name is the key itself, so a misspelt one is not noticed here; it just
    // reads whatever the store returns for that key.
    const int stored = s.GetInt(r.name);
    return PlainLine(r, stored >= a, stored);
}

// Must list the same names that Evaluate handles itself, since the loader uses it to tell which
// requirements need a description.
bool IsSpecial(const std::string& name) {
    for (const char* special : {"allWeaponKills", "rateUs", "teamkills",
                                "multiCharacterKillsDoctor", "multiCharacterKillsGB", "Found"})
        if (name == special) return true;
    return false;
}

}  // namespace

CostumeVerdict TryUnlockCharacter(const std::string& costume,
                                  const std::vector<UnlockRequirements>& requirements,
                                  const UnlockContext& context) {
    CostumeVerdict v;
    int met = 0;
    for (const UnlockRequirements& r : requirements) {
        // Every requirement is evaluated even after one has failed, because each needs its line,
        // in the order of the data.
        v.lines.push_back(Evaluate(costume, r, context));
        if (v.lines.back().met) ++met;
    }
    // All must be met. An empty list gives 0 == 0, so a costume without requirements is unlocked.
    v.unlocked = met == int(requirements.size());
    return v;
}

// Reads the shared thresholds and texts first, then one rule set per character entry. Problems are
// reported through Fail on the table concerned, with the key at fault. Names is the costume
// catalogue that each entry is checked against.
UnlockData LoadUnlockData(const DataTable& root, const std::vector<std::string>& names) {
    UnlockData d;
    const DataTable t = root.Table("CharacterRequirements");
    for (const char* key : {"doctorNumCharactersReq", "doctorKillsReq", "goldenKratmanKillsReq"})
        if (t.Int(key) < 0) t.Fail(key, "must not be negative");
    d.thresholds = {t.Int("doctorNumCharactersReq"), t.Int("doctorKillsReq"),
                    t.Int("goldenKratmanKillsReq")};
    d.defaultCharacterTextEntry = t.String("defaultCharacterTextEntry");
    d.storePageUrl = t.String("storePageUrl");
    for (const DataTable& c : root.Tables("character")) {
        CostumeRules rules;
        rules.name = c.String("name");
        if (std::find(names.begin(), names.end(), rules.name) == names.end())
            c.Fail("name", "is not a costume of the catalogue");
        // A character may leave out its requirements; the empty list then makes it unlocked from
        // the start.
        const std::vector<DataTable> listed =
            c.Has("requirements") ? c.Tables("requirements") : std::vector<DataTable>{};
        for (const DataTable& r : listed) {
            // The description defaults to empty here so that the check below can decide whether
            // this kind of requirement needs one.
            UnlockRequirements u{r.String("name"), r.String("description", ""), r.Int("amount")};
            if (u.requirementAmount < 0) r.Fail("amount", "must not be negative");
            // Only the special rules write their own lines; the others show the description.
            const bool ownLine = IsSpecial(u.name) && u.name != "Found";
            if (!ownLine && u.requirementDescription.empty())
                r.Fail("description", "this requirement shows its description");
            rules.requirements.push_back(std::move(u));
        }
        d.costumes.push_back(std::move(rules));
    }
    return d;
}

const std::vector<UnlockRequirements>& RequirementsOf(const UnlockData& data,
                                                      const std::string& costume) {
    // The result is a reference, so the empty list has to outlive the call. A costume without an
    // entry gets it and therefore counts as unlocked. Otherwise the reference points into data and
    // is valid only as long as data is kept unchanged.
    static const std::vector<UnlockRequirements> none;
    for (const CostumeRules& c : data.costumes)
        if (c.name == costume) return c.requirements;
    return none;
}

}  // namespace quarrow
