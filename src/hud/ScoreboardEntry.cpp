/*
 * Lays out a scoreboard row as four columns and fills in a player's figures. Template sets the
 * look; Fill replaces just the strings, so a copied template keeps its layout.
 */
#include "hud/ScoreboardEntry.h"

#include "platform/ui/NumberFormat.h"

namespace quarrow {
namespace {
// The columns, as fractions of the row: name on the left, numbers to the right.
ui::Text Column(float from, float to, ui::Align align) {
    ui::Text t;
    t.rect.anchorMin = {from, 0.0f};
    t.rect.anchorMax = {to, 1.0f};
    // The anchors alone set the extent, so columns scale with the row: in a row 1000 wide, the
    // name runs from 30 to 460, where the score column begins.
    t.rect.size = {0.0f, 0.0f};
    t.horizontal = align;
    t.fontSize = 34.0f;
    return t;
}
}  // namespace

ScoreboardEntry ScoreboardEntry::Template() {
    ScoreboardEntry e;
    e.player = Column(0.03f, 0.46f, ui::Align::Start);
    e.player.bold = true;
    e.score = Column(0.46f, 0.66f, ui::Align::End);
    e.kills = Column(0.66f, 0.82f, ui::Align::End);
    e.deaths = Column(0.82f, 0.97f, ui::Align::End);
    return e;
}

void ScoreboardEntry::Fill(const std::string& username, int scoreValue, int numKills,
                           int numDeaths) {
    player.text = username;
    score.text = ui::FormatNumber(std::int64_t(scoreValue));
    kills.text = ui::FormatNumber(std::int64_t(numKills));
    deaths.text = ui::FormatNumber(std::int64_t(numDeaths));
}

}  // namespace quarrow
