/*
 * Turns the player's stored statistics into a tabbed screen of texts, weapon bars and a bar chart.
 * The constructor lays out the fixed widgets, and Start then reads the settings store once into
 * lists of ready-made texts and chart bars. Each frame DrawUI draws the page chosen by
 * tabs.activeButton, which header clicks and sideways navigation both set. The draw functions
 * place the list texts as they go, so those texts carry no position of their own before that.
 * Texts keep the values read at start, while the weapon bars ask the store again on every draw.
 */
#include "frontend/StatsScreen.h"

#include <imgui.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Painter.h"
#include "progression/GameHistory.h"
#include "session/CharacterCatalogue.h"

namespace quarrow {
namespace {

// The label already ends in a colon and a space, so the number is appended directly. The key is
// both the settings key that is read and the name under which Find returns the text.
struct Labelled {
    const char* label;
    const char* key;
};

// The totals and the rounds, in two columns.
constexpr Labelled kTotals[] = {
    {"Total Score: ", "totalScore"},
    {"Highscore: ", "highestScore"},
    {"Zombie Kills: ", "totalKills"},
    {"Mega Zombie Kills: ", "totalMegaKills"},
    {"Most Kills: ", "highestKills"},
    {"Deaths: ", "totalDeaths"},
    {"Games Played: ", "gamesPlayed"},
    {"Money Spent: ", "moneySpent"},
    {"Players Respawned: ", "playersRespawned"},
    {"Health Regenerated: ", "regenHealth"},
    {"Team Kills: ", "teamkills"},
    {"Random Maps Played: ", "randomMapsPlayed"},
    {"Rounds Survived: ", "roundsSurvived"},
    {"Day Rounds Survived: ", "roundsSurvivedDay"},
    {"Night Rounds Survived: ", "roundsSurvivedNight"},
    {"Co-op Rounds Survived: ", "roundsSurvivedCoop"},
    {"Easy Rounds Survived: ", "roundsSurvivedEasy"},
    {"Normal Rounds Survived: ", "roundsSurvivedNormal"},
    {"Hard Rounds Survived: ", "roundsSurvivedHard"},
    {"Nightmare Rounds Survived: ", "roundsSurvivedNightmare"},
    {"Highest Round: ", "highestRound"},
    {"Highest Co-op Round: ", "highestRoundCoop"},
    {"Highest Day Round: ", "highestRoundDay"},
    {"Highest Night Round: ", "highestRoundNight"},
    {"Highest Easy Round: ", "highestRoundEasy"},
    {"Highest Normal Round: ", "highestRoundNormal"},
    {"Highest Hard Round: ", "highestRoundHard"},
    {"Highest Nightmare Round: ", "highestRoundNightmare"},
};
// The 28 totals split into exactly two columns of 14. One more entry would open a third column and
// narrow them all.
constexpr int kTotalsPerColumn = 14;

// Order matters: DrawWeapons gives a bar to the first kBarredWeapons entries and plain text to the
// rest. A new weapon goes before the barricades line, and the count rises with it. The keys are
// exact, including the space in "Grenade LauncherKills".
constexpr Labelled kWeaponKills[] = {
    {"Pistol: ", "PistolKills"},
    {"SMG: ", "SMGKills"},
    {"Shotgun: ", "ShotgunKills"},
    {"Rifle: ", "RifleKills"},
    {"LMG: ", "LMGKills"},
    {"Knife: ", "KnifeKills"},
    {"Grenade: ", "GrenadeKills"},
    {"Grenade Launcher: ", "Grenade LauncherKills"},
    {"Mine: ", "MineKills"},
    {"Rocket Launcher: ", "Rocket LauncherKills"},
    {"Sentry Gun: ", "sentryGunKills"},
    {"Barricades Placed: ", "barricadesPlaced"},
    {"Projectile Kills: ", "projectileKills"},
    {"Explosive Kills: ", "explosiveKills"},
};

constexpr std::size_t kBarredWeapons = 11;  // the weapons and the sentry gun: their kills

// In the order of the Tab enum, since LayOut labels tab i with entry i. The difficulty names below
// likewise run parallel to difficultyColours.
constexpr const char* kTabNames[] = {"Overview", "Weapons", "Maps", "Characters", "Recent Games"};
constexpr const char* kDifficultyNames[] = {"Easy", "Normal", "Hard", "Nightmare"};

std::string Grouped(int n) {
    return ui::FormatNumber(std::int64_t(n));
}

// Leaves the rectangle unset; the draw functions set it, and the font size again, on each draw.
ui::Text Line(std::string text, float size = 28) {
    ui::Text t;
    t.text = std::move(text);
    t.fontSize = size;
    return t;
}

// "Ruins: 7", or "Ruins: -" when nothing is recorded yet.
std::string RowText(const std::string& label, int value) {
    // Takes the bare name and adds the colon itself, unlike the labels in the tables above.
    return value == 0 ? label + ": -" : label + ": " + Grouped(value);
}

}  // namespace

// ---------------------------------------------------------------- tabs

void StatsPanel::SetActiveButton(int input) {
    activeButton = input;
    // Only as many flags as holders already has are written, so LayOut sizes it before its first
    // call here. The index is not checked: the callers in this file pass 0 to kTabs - 1.
    for (std::size_t i = 0; i < holders.size(); ++i) holders[i] = int(i) == input;
}

void StatsPanel::Update() {
    // The title colours are derived from activeButton here, not in SetActiveButton, so a newly
    // chosen tab changes colour at the next Update.
    headerGradients.resize(headerButtons.size());
    for (std::size_t i = 0; i < headerButtons.size(); ++i) {
        headerGradients[i] = int(i) == activeButton ? 1 : 0;
        headerButtons[i].colour = headerGradients[i] ? glm::vec4(0.94f, 0.6f, 0.16f, 1.0f)
                                                     : glm::vec4(0.23f, 0.25f, 0.32f, 1.0f);
    }
}

// ---------------------------------------------------------------- the screen

Stats::Stats() {
    LayOut();
}

void Stats::LayOut() {
    using ui::RectLayout;
    panel.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {1700, 1050});
    panel.Hide();
    title.rect = RectLayout::At({0.5f, 0}, {0, 18}, {1200, 70});
    title.text = "Statistics";
    title.fontSize = 56;
    title.bold = true;
    title.horizontal = ui::Align::Centre;
    tabs.headerButtons.resize(kTabs);
    tabs.holders.assign(kTabs, false);
    // The row is centred: five tabs of 290 and four gaps of 16 make 1514, so the tab centres run
    // from -612 to 612 in steps of 306.
    const float tabWidth = 290, gap = 16, total = float(kTabs) * tabWidth + float(kTabs - 1) * gap;
    for (int i = 0; i < kTabs; ++i) {
        ui::Button& b = tabs.headerButtons[std::size_t(i)];
        b.rect = RectLayout::At({0.5f, 0}, {-total / 2 + tabWidth / 2 + i * (tabWidth + gap), 100},
                                {tabWidth, 62});
        b.label = kTabNames[i];
        b.fontSize = 30;
        // This handler, like those below, captures this; a copied Stats would still act on the
        // original.
        b.onClick = [this, i] { tabs.SetActiveButton(i); };
    }
    tabs.SetActiveButton(0);
    // Colours the titles now, so they are right even if a draw comes before the first Update.
    tabs.Update();
    chartCaption.rect = RectLayout::At({0, 0}, {90, 190}, {1520, 40});
    chartCaption.fontSize = 26;
    chartCaption.colour = {0.78f, 0.82f, 0.9f, 1.0f};
    chartEmpty.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {1200, 60});
    chartEmpty.text = "Play a game and it shows here";
    chartEmpty.fontSize = 34;
    chartEmpty.horizontal = ui::Align::Centre;
    chartEmpty.colour = {0.7f, 0.74f, 0.82f, 1.0f};
    backButton.rect = RectLayout::At({0.5f, 1}, {0, -22}, {300, 72});
    backButton.label = "Back";
    backButton.onClick = [this] {
        if (onBack) onBack();
    };
    rateUsPanel.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {760, 300});
    rateUsPanel.Hide();
    rateUsText.rect = RectLayout::At({0.5f, 0}, {0, 40}, {680, 110});
    rateUsText.text = "Enjoying Quarrow? A rating on its store page helps a lot.";
    rateUsText.fontSize = 32;
    rateUsText.wrap = true;
    rateUsText.horizontal = ui::Align::Centre;
    rateUsButton.rect = RectLayout::At({0.5f, 1}, {-170, -36}, {300, 76});
    rateUsButton.label = "Rate Quarrow";
    rateUsButton.colour = {0.94f, 0.6f, 0.16f, 1.0f};
    rateUsButton.onClick = [this] { RateUs(); };
    rateUsLaterButton.rect = RectLayout::At({0.5f, 1}, {170, -36}, {300, 76});
    rateUsLaterButton.label = "Not now";
    rateUsLaterButton.onClick = [this] { rateUsPanel.Hide(); };
    // Back is the only entry, so left and right are free to change tabs. Adding kTabs before the
    // remainder keeps it from going negative: from tab 0, a step of -1 gives 4, and from tab 4 a
    // step of 1 gives 0.
    navigation_.Clear();
    navigation_.Add({.button = &backButton, .onSideways = [this](int d) {
                         tabs.SetActiveButton((tabs.activeButton + d + kTabs) % kTabs);
                     }});
}

void Stats::Start() {
    Fill();
}

void Stats::RateUs() {
    SettingsStore& store = engine().settings();
    if (openPage) openPage(StorePageUrl(store, storePageUrl));
    // Recorded whether or not an opener was set to show the page.
    store.SetInt("rateUs", 1);
    Log::Info("User rated app");
    rateUsPanel.Hide();
}

void Stats::CheatUnlockPlayers() {
    // Changes the flags in the catalogue's memory only. The costume choice below is what goes into
    // the settings, and it is written even without a catalogue.
    if (menuScript)
        for (Character& c : menuScript->characters) c.unlocked = true;
    engine().settings().SetInt("playerCostume", 0);
    Log::Info("Unlocked all characters");
}

void Stats::ResetUnlockedGKraty() {
    engine().settings().SetInt("unlockGKraty", 0);
}

// Rebuilds every list from the store, clearing first so that a second call does not double the
// rows. Table order is kept because drawing goes by index. Refilling invalidates pointers that
// Find returned earlier.
void Stats::Fill() {
    const SettingsStore& s = engine().settings();
    overview.clear();
    weaponTexts.clear();
    for (const Labelled& l : kTotals)
        overview.push_back({l.key, Line(l.label + Grouped(s.GetInt(l.key)))});
    for (const Labelled& l : kWeaponKills)
        weaponTexts.push_back({l.key, Line(l.label + Grouped(s.GetInt(l.key)))});
    FillRows();
    recentGames.clear();
    for (const PlayedGame& g : RecentGames(s))
        recentGames.push_back({g.map, g.round, g.difficulty, g.time == 1});
    Log::Infof("Statistics: {} games played, {} in the chart of recent games",
               s.GetInt("gamesPlayed"), recentGames.size());
    int best = 0;
    for (const ChartBar& b : recentGames) best = std::max(best, b.round);
    // Rounds 4, 9 and 6 give "Round reached in your last 3 games, oldest first", then "best 9".
    // With no games the caption is empty and DrawChart shows chartEmpty instead.
    chartCaption.text = recentGames.empty()
                            ? ""
                            : "Round reached in your last " + std::to_string(recentGames.size()) +
                                  (recentGames.size() == 1 ? " game" : " games") +
                                  ", oldest first   \u00b7   best " + Grouped(best);
}

// Each map pushes its day row and then its night row, and the paired layout in DrawColumns relies
// on that alternation. A map "Ruins" reads "RuinsBest" and "RuinsBestNight", and its rows are
// found as "Ruins" and "Ruins Night". Character rows read the name followed by "Kills".
void Stats::FillRows() {
    const SettingsStore& s = engine().settings();
    mapVLG.clear();
    for (const std::string& m : maps) {
        mapVLG.push_back({m, Line(RowText(m, s.GetInt(m + "Best")))});
        StatText night{m + " Night", Line(RowText(m + " Night", s.GetInt(m + "BestNight")))};
        night.text.colour = nightMapColor;
        mapVLG.push_back(std::move(night));
    }
    characterVLG.clear();
    if (menuScript)
        for (const Character& c : menuScript->characters)
            characterVLG.push_back({c.name, Line(RowText(c.name, s.GetInt(c.name + "Kills")))});
}

// The first match wins, in the order totals, weapons, maps, characters. The totals and weapons go
// by settings key, the other two by row name. The pointer lasts only until the lists are next
// filled.
const ui::Text* Stats::Find(std::string_view key) const {
    for (const std::vector<StatText>* list : {&overview, &weaponTexts, &mapVLG, &characterVLG})
        for (const StatText& t : *list)
            if (t.key == key) return &t.text;
    return nullptr;
}

// Opening does not refill anything; the rows stay as Start left them.
void Stats::SetOpen(bool open) {
    panel.SetShown(open);
    if (open) navigation_.Apply({});
}

void Stats::Navigate(const NavIntents& intents) {
    // Back is handled first and ends the call, so the same input cannot also move the selection or
    // change the tab.
    if (intents.back) {
        if (onBack) onBack();
        return;
    }
    navigation_.Apply(intents);
}

// ---------------------------------------------------------------- drawing

void Stats::DrawColumns(ui::Painter& p, std::vector<StatText>& texts, int perColumn, bool pairs) {
    // Rounds up, so 28 texts at 14 per column give 2 columns and 29 would give 3. At least one
    // column is kept because the width is divided by this number, and an empty list would make it
    // 0.
    const int columns = pairs ? 2 : std::max(1, (int(texts.size()) + perColumn - 1) / perColumn);
    const float width = 1520.0f / float(columns);
    // Fits perColumn rows into 720 units but caps each at 54: 14 rows get about 51.4, 13 get 54.
    // With pairs, perColumn affects only this height, not where a row wraps.
    const float rowHeight = std::min(54.0f, 720.0f / float(perColumn));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ui::Text& t = texts[i].text;
        // Pairs: each map's day row beside its night row.
        const int column = pairs ? int(i) % 2 : int(i) / perColumn;
        // With pairs, index 5 lands in column 1, row 2. Without them, index 15 at 14 per column
        // lands in column 1, row 1.
        const int row = pairs ? int(i) / 2 : int(i) % perColumn;
        t.rect = ui::RectLayout::At({0, 0}, {90 + column * width, 196 + row * rowHeight},
                                    {width - 20, rowHeight});
        t.fontSize = std::min(30.0f, rowHeight * 0.62f);
        p.Draw(t);
    }
}

void Stats::DrawWeapons(ui::Painter& p) {
    // The kills of each weapon as bars against the best one; the totals below them plain.
    const SettingsStore& s = engine().settings();
    // Starts at 1 so that the division below is valid when no weapon has a kill yet.
    int most = 1;
    for (std::size_t i = 0; i < kBarredWeapons && i < weaponTexts.size(); ++i)
        most = std::max(most, s.GetInt(weaponTexts[i].key));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < weaponTexts.size(); ++i) {
        ui::Text& t = weaponTexts[i].text;
        const float y = 192 + float(i) * 50;
        t.rect = ui::RectLayout::At({0, 0}, {90, y}, {520, 48});
        t.fontSize = 28;
        p.Draw(t);
        if (i >= kBarredWeapons) continue;
        // The draw list works in screen pixels while p.Draw takes layout rectangles, so the track
        // is resolved first. The offset of 12 centres the 24-high bar on the 48-high text.
        const ui::Rect track = p.Resolve(ui::RectLayout::At({0, 0}, {560, y + 12}, {1040, 24}));
        const float r = 6 * p.scale();
        dl->AddRectFilled({track.min.x, track.min.y}, {track.max.x, track.max.y},
                          IM_COL32(255, 255, 255, 18), r);
        const int kills = s.GetInt(weaponTexts[i].key);
        // Without kills the faint track stays visible and empty.
        if (kills <= 0) continue;
        // The best weapon fills the track and the others are in proportion: 50 kills against a
        // best of 200 cover a quarter of it.
        const float w = track.size().x * float(kills) / float(most);
        // The corner colours go clockwise from the top left, so the bar shades from left to right.
        dl->AddRectFilledMultiColor({track.min.x, track.min.y}, {track.min.x + w, track.max.y},
                                    IM_COL32(255, 196, 80, 255), IM_COL32(240, 130, 40, 255),
                                    IM_COL32(240, 130, 40, 255), IM_COL32(255, 196, 80, 255));
    }
}

void Stats::DrawCostumes(ui::Painter& p) {
    // Each costume's kills beside its portrait (the characters screen's pictures).
    constexpr int kPerColumn = 10;
    // Fills downwards, ten to a column: index 12 is column 1, row 2, at x 850 and y 332.
    for (std::size_t i = 0; i < characterVLG.size(); ++i) {
        const float x = 90 + float(int(i) / kPerColumn) * 760;
        const float y = 192 + float(int(i) % kPerColumn) * 70;
        ui::Image face;
        face.texture = HeadshotTexture(characterVLG[i].key);
        face.placeholder = {0.2f, 0.23f, 0.3f, 1.0f};
        face.rounding = 8;
        face.rect = ui::RectLayout::At({0, 0}, {x, y + 4}, {58, 58});
        p.Draw(face);
        ui::Text& t = characterVLG[i].text;
        t.rect = ui::RectLayout::At({0, 0}, {x + 76, y}, {660, 66});
        t.fontSize = 30;
        p.Draw(t);
    }
}

void Stats::DrawChart(ui::Painter& p) {
    if (recentGames.empty()) {
        p.Draw(chartEmpty);
        return;
    }
    p.Draw(chartCaption);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ui::Rect area = p.Resolve(ui::RectLayout::At({0, 0}, {150, 250}, {1440, 560}));
    const float s = p.scale();
    int top = 5;
    for (const ChartBar& b : recentGames) top = std::max(top, b.round);
    // Rounds the scale up to a multiple of 5, so the five steps of the grid fall on whole rounds:
    // a best of 12 gives 15, labelled 0, 3, 6, 9, 12, 15. The starting value of 5 keeps a low best
    // from giving a scale of 0.
    top = (top + 4) / 5 * 5;
    // Grid lines every fifth of the way, labelled with their round.
    ImFont* font = p.Font(22 * s, false);
    for (int i = 0; i <= 5; ++i) {
        const float y = area.max.y - area.size().y * float(i) / 5.0f;
        dl->AddLine({area.min.x, y}, {area.max.x, y}, IM_COL32(255, 255, 255, i ? 28 : 90), s);
        const std::string label = std::to_string(top * i / 5);
        const ImVec2 size = font->CalcTextSizeA(22 * s, 1e9f, 0, label.c_str());
        dl->AddText(font, 22 * s, {area.min.x - size.x - 14 * s, y - size.y / 2},
                    IM_COL32(200, 206, 220, 255), label.c_str());
    }
    // Divided by the greatest number of games, not the current one, so bars keep their width and
    // fill from the left as games are added. The list must not exceed kMaxGames or bars would pass
    // the right edge.
    const float slot = area.size().x / float(kMaxGames);
    const float barWidth = slot * 0.62f;
    for (std::size_t i = 0; i < recentGames.size(); ++i) {
        const ChartBar& b = recentGames[i];
        const float x = area.min.x + slot * (float(i) + 0.5f);
        // Round 9 on a scale of 15 takes 336 of the area's 560 units.
        const float h = area.size().y * float(b.round) / float(top);
        // The clamp keeps a stored difficulty outside 0 to 3 within the colours; difficultyColours
        // must hold at least four, which the key below needs too.
        const glm::vec4 c = difficultyColours[std::size_t(std::clamp(b.difficulty, 0, 3))];
        // Night bars fade to a darker shade at the foot; for day games both colours are equal and
        // the bar is flat.
        const glm::vec4 dim = b.night ? glm::vec4(glm::vec3(c) * 0.55f, 1.0f) : c;
        dl->AddRectFilledMultiColor({x - barWidth / 2, area.max.y - h},
                                    {x + barWidth / 2, area.max.y}, ui::Col(c), ui::Col(c),
                                    ui::Col(dim), ui::Col(dim));
        if (b.night)  // a moon over the night games
            dl->AddCircleFilled({x, area.max.y - h - 12 * s}, 6 * s, IM_COL32(210, 220, 255, 255));
        const std::string round = std::to_string(b.round);
        ImFont* bold = p.Font(24 * s, true);
        const ImVec2 rs = bold->CalcTextSizeA(24 * s, 1e9f, 0, round.c_str());
        // The moon reaches 18 units above the bar (centre at 12, radius 6), so a night label sits
        // 22 above it and clears the moon by 4.
        const float labelY = area.max.y - h - rs.y - (b.night ? 22 : 4) * s;
        dl->AddText(bold, 24 * s, {x - rs.x / 2, labelY}, IM_COL32(255, 255, 255, 255),
                    round.c_str());
        // Only the first six characters are shown, to suit the narrow slot; shorter names stay
        // whole.
        const std::string map = b.map.substr(0, 6);
        const ImVec2 ms = font->CalcTextSizeA(18 * s, 1e9f, 0, map.c_str());
        dl->AddText(font, 18 * s, {x - ms.x / 2, area.max.y + 8 * s}, IM_COL32(190, 196, 210, 255),
                    map.c_str());
    }
    // The key: the difficulties' colours and the moon of the night games.
    float lx = area.min.x;
    // Far enough down to clear the map names, which start 8 units below the area at size 18.
    const float ly = area.max.y + 48 * s;
    for (int d = 0; d < 4; ++d) {
        dl->AddRectFilled({lx, ly}, {lx + 26 * s, ly + 26 * s},
                          ui::Col(difficultyColours[std::size_t(d)]), 4 * s);
        dl->AddText(font, 24 * s, {lx + 36 * s, ly}, IM_COL32(220, 226, 236, 255),
                    kDifficultyNames[d]);
        lx += 230 * s;
    }
    dl->AddCircleFilled({lx + 13 * s, ly + 13 * s}, 8 * s, IM_COL32(210, 220, 255, 255));
    dl->AddText(font, 24 * s, {lx + 36 * s, ly}, IM_COL32(220, 226, 236, 255), "Night");
}

void Stats::DrawUI(ui::Painter& p) {
    // A panel that does not begin must not be ended, hence the early return. It also skips the
    // rating panel, which therefore appears only while the statistics panel is shown.
    if (!p.BeginPanel(panel)) return;
    p.Draw(title);
    for (ui::Button& b : tabs.headerButtons) p.Draw(b);
    switch (tabs.activeButton) {
        case kOverview:
            DrawColumns(p, overview, kTotalsPerColumn);
            break;
        case kWeapons:
            DrawWeapons(p);
            break;
        case kMaps:
            // Here 13 sets the row height for the paired rows, one per map.
            DrawColumns(p, mapVLG, 13, true);
            break;
        case kCharacters:
            DrawCostumes(p);
            break;
        default:
            DrawChart(p);
    }
    p.Draw(backButton);
    p.EndPanel();
    // Begun after the statistics panel has ended, so the two are separate panels and not nested.
    if (!p.BeginPanel(rateUsPanel)) return;
    p.Draw(rateUsText);
    p.Draw(rateUsButton);
    p.Draw(rateUsLaterButton);
    p.EndPanel();
}

}  // namespace quarrow
