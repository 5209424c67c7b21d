/*
 * Builds and draws the costume cards, and writes each costume's unlock verdict back into the
 * shared catalogue. Configure loads the rules and places the fixed widgets, so it has to run
 * before Start, which evaluates the costumes, builds the cards, arranges them in rows and requests
 * their portraits. DrawUI only paints that result, so a changed setting shows once Start has run
 * again; the rating link gets there by restarting the menu scene.
 */
#include "frontend/CharactersScreen.h"

#include <imgui.h>

#include <algorithm>

#include "frontend/Menu.h"
#include "frontend/StatsScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/model/BlockyModel.h"
#include "platform/model/OffscreenRenders.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Painter.h"
#include "platform/ui/TextureRegistry.h"
#include "session/CharacterCatalogue.h"

namespace quarrow {
namespace {

constexpr int kCardsPerRow = 7;
constexpr float kCardWidth = 222.0f, kCardHeight = 262.0f, kCardGap = 14.0f;
constexpr float kPortraitSize = 132.0f;
const glm::vec4 kCardColour{0.17f, 0.21f, 0.30f, 0.95f};
const glm::vec4 kLockedCardColour{0.12f, 0.13f, 0.16f, 0.9f};
const glm::vec4 kPortraitBack{0.20f, 0.23f, 0.30f, 1.0f};
const glm::vec4 kMetColour{0.86f, 0.90f, 0.96f, 1.0f};

// A padlock: a rounded body and its shackle, drawn where the icon's rectangle is.
void DrawPadlock(ImDrawList* dl, const ui::Rect& r, ImU32 colour) {
    const float w = r.size().x, h = r.size().y;
    const ImVec2 bodyMin{r.min.x + w * 0.12f, r.min.y + h * 0.45f};
    const ImVec2 bodyMax{r.max.x - w * 0.12f, r.max.y};
    // The shadow goes first, so that the body covers all of it but a two-pixel edge to the right
    // and below.
    dl->AddRectFilled({bodyMin.x + 2, bodyMin.y + 2}, {bodyMax.x + 2, bodyMax.y + 2},
                      IM_COL32(0, 0, 0, 140), w * 0.12f);
    // Screen y grows downwards, so the angles from pi to two pi trace the upper half of the
    // circle, the shackle's bow.
    dl->PathArcTo({r.centre().x, r.min.y + h * 0.42f}, w * 0.26f, 3.14159f, 6.28318f, 16);
    dl->PathStroke(colour, 0, w * 0.12f);
    dl->AddRectFilled(bodyMin, bodyMax, colour, w * 0.12f);
    dl->AddCircleFilled({r.centre().x, bodyMin.y + (bodyMax.y - bodyMin.y) * 0.45f}, w * 0.08f,
                        IM_COL32(20, 22, 28, 255));
}

// The costume's portrait: its head and shoulders, from the model the game dresses the player in
// (the same picture the lobby shows under the same texture name).
void RequestPortrait(Engine& engine, const std::string& costume, const std::string& texture) {
    if (ui::TextureRegistry::Of(engine).Find(texture)) return;  // drawn at an earlier menu start
    GameObject* rig = engine.Instantiate("Showroom " + costume);
    if (!rig) return;
    GameObject& merged = engine.CreateObject("Portrait " + costume);
    BlockyModel& all = merged.AddComponent<BlockyModel>();
    // Walks the whole rig with an explicit stack, since a costume's parts and boxes may sit on any
    // descendant, and gathers them into one model because the portrait is rendered from a single
    // one.
    std::vector<GameObject*> open{rig};
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        for (GameObject* child : o->children()) open.push_back(child);
        if (const BlockyModel* m = o->GetComponent<BlockyModel>()) {
            for (const ModelPart& p : m->parts) all.parts.push_back(p);
            for (const ModelBox& b : m->boxes) all.boxes.push_back(b);
        }
    }
    // The portrait is set up from the merged model, so the temporary objects are destroyed only
    // afterwards.
    OffscreenRenders::Of(engine).Request(OffscreenRenders::Portrait(all, nullptr, texture, 256));
    engine.Destroy(merged);
    engine.Destroy(*rig);
}

}  // namespace

void CharacterRequirements::Configure(const DataTable& root,
                                      const std::vector<std::string>& costumeNames) {
    data = LoadUnlockData(root, costumeNames);
    LayOut();
}

// Places the widgets that do not depend on the catalogue. Navigation holds just the back button
// until LayOutRows rebuilds it with the cards' links.
void CharacterRequirements::LayOut() {
    using ui::RectLayout;
    panel.rect = RectLayout::At({0.5f, 0.5f}, {0, 0}, {1700, 1050});
    panel.Hide();
    title.rect = RectLayout::At({0.5f, 0}, {0, 18}, {1200, 70});
    title.text = "Characters";
    title.fontSize = 56;
    title.bold = true;
    title.horizontal = ui::Align::Centre;
    summary.rect = RectLayout::At({0.5f, 0}, {0, 86}, {1400, 40});
    summary.fontSize = 26;
    summary.horizontal = ui::Align::Centre;
    summary.colour = {0.78f, 0.82f, 0.9f, 1.0f};
    // Seven cards and six gaps: 7 * 222 + 6 * 14 = 1638, which fits the 1700 wide panel.
    const float width = kCardsPerRow * kCardWidth + (kCardsPerRow - 1) * kCardGap;
    charactersHLG.rect = RectLayout::At({0.5f, 0}, {0, 140}, {width, 3 * kCardHeight + 2 * 12});
    charactersHLG.rowHeight = kCardHeight;
    charactersHLG.spacing = 12;
    backButton.rect = RectLayout::At({0.5f, 1}, {0, -22}, {300, 72});
    backButton.label = "Back";
    // onBack is looked up at the click, so it may be assigned after the layout; the captured
    // pointer needs this component to stay where it is.
    backButton.onClick = [this] {
        if (onBack) onBack();
    };
    navigation_.Clear();
    navigation_.Add({.button = &backButton});
}

// The locked colour is the menu's fifth; without a menu, or with a shorter palette, a fixed grey
// stands in.
glm::vec4 CharacterRequirements::LockedColour() const {
    if (menuScript && menuScript->UIColors.size() > 4) return menuScript->UIColors[4];
    return {0.48f, 0.5f, 0.55f, 1.0f};
}

// Without a catalogue the count is zero: the summary reads "0 of 0" and only the back button can
// be navigated to.
void CharacterRequirements::Start() {
    SettingsStore& store = engine().settings();
    cards.clear();
    int unlockedCount = 0;
    const std::size_t count = characters ? characters->characters.size() : 0;
    if (characters) {
        // The authored rules join the catalogue the lobby reads.
        for (Character& c : characters->characters)
            c.unlockRequirements = RequirementsOf(data, c.name);
    }
    for (std::size_t k = 0; k < count; ++k) {
        cards.push_back(BuildCard(k));
        const Character& c = characters->characters[k];
        // BuildCard has just refreshed this flag, so the count reflects the present settings.
        if (c.unlocked) ++unlockedCount;
        if (c.unlocked && c.name == "Golden Kraty") store.SetInt("unlockGKraty", 1);
    }
    summary.text =
        std::to_string(unlockedCount) + " of " + std::to_string(count) + " characters unlocked";
    // Comes after the last push_back: navigation keeps pointers to buttons inside the cards, and a
    // growing vector would move them.
    LayOutRows();
    RequestPortraits();
}

// Evaluates costume k against the settings, stores the verdict in the catalogue and returns the
// card without positions, which LayOutRows fills in.
CharacterDisplay CharacterRequirements::BuildCard(std::size_t k) {
    Character& c = characters->characters[k];
    std::vector<std::string> costumes = characters->Names();
    const UnlockContext context{engine().settings(), weapons, costumes, data.thresholds};
    const CostumeVerdict verdict = TryUnlockCharacter(c.name, c.unlockRequirements, context);
    c.unlocked = verdict.unlocked;

    CharacterDisplay card;
    card.objectName = c.name + " Display";
    card.portrait.texture = c.headshot;
    card.portrait.placeholder = kPortraitBack;
    card.portrait.rounding = 10;
    card.characterNameTMP.text = c.name;
    card.characterNameTMP.bold = true;
    card.characterNameTMP.fontSize = 27;
    card.characterNameTMP.horizontal = ui::Align::Centre;
    for (const RequirementLine& line : verdict.lines) AddLine(card, line);
    // A costume without requirements still gets one line, the default text, shown as met.
    if (c.unlockRequirements.empty()) AddLine(card, {data.defaultCharacterTextEntry, true});
    if (!verdict.unlocked) {
        card.characterNameTMP.colour = LockedColour();
        card.lockIcon = true;
        card.portrait.tint = {0.45f, 0.45f, 0.5f, 1.0f};
    }
    return card;
}

void CharacterRequirements::AddLine(CharacterDisplay& card, const RequirementLine& line) {
    // A link line becomes the card's button instead of text. There is one such button per card, so
    // a second link line would replace the first.
    if (line.link) {
        card.rateLink.label = line.text;
        card.rateLink.labelColour = linkColor;
        card.rateLink.colour = {0.12f, 0.17f, 0.27f, 1.0f};
        card.rateLink.fontSize = 22;
        card.rateLink.onClick = [this] { OpenStorePage(); };
        card.rateLink.shown = true;
        return;
    }
    ui::Text& t = card.characterVLG.emplace_back();
    t.text = line.text;
    t.fontSize = 19;
    t.wrap = true;
    t.horizontal = ui::Align::Centre;
    t.vertical = ui::Align::Start;
    t.colour = line.met ? kMetColour : LockedColour();
}

// Gives the cards their places and rebuilds navigation in the same order, back button last.
// Positions are relative to the card's row, so y starts afresh for every card.
void CharacterRequirements::LayOutRows() {
    using ui::RectLayout;
    charactersHLG.Clear();
    navigation_.Clear();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Index 0 opens the first row, so rows.back() below is valid; eight cards make a row of
        // seven and a row of one.
        if (i % kCardsPerRow == 0) charactersHLG.Add();
        CharacterDisplay& card = cards[i];
        // Card 9 is column 2 of the second row: x = 2 * (222 + 14) = 472.
        const float x = float(i % kCardsPerRow) * (kCardWidth + kCardGap);
        card.portrait.rect = RectLayout::At({0, 0}, {x + (kCardWidth - kPortraitSize) / 2, 12},
                                            {kPortraitSize, kPortraitSize});
        card.characterNameTMP.rect = RectLayout::At({0, 0}, {x + 6, 150}, {kCardWidth - 12, 34});
        float y = 188;
        for (ui::Text& line : card.characterVLG) {
            // Lines wrap at the card's width: each takes the rows its length needs.
            const int rows = std::max(1, int((line.text.size() + 23) / 24));
            // Forty characters make (40 + 23) / 24 = 2 rows: the line is 48 high and the next one
            // starts 52 further down.
            line.rect = RectLayout::At({0, 0}, {x + 10, y}, {kCardWidth - 20, 22.0f * rows + 4});
            y += 22.0f * float(rows) + 8;
        }
        card.rateLink.rect = RectLayout::At({0, 0}, {x + 36, y + 2}, {kCardWidth - 72, 40});
        // A set onClick marks a card that has a rating link; DrawUI uses the same test, so what
        // can be selected is also drawn.
        if (card.rateLink.onClick) navigation_.Add({.button = &card.rateLink});
        charactersHLG.rows.back().cards.push_back(i);
    }
    navigation_.Add({.button = &backButton});
}

void CharacterRequirements::RequestPortraits() {
    if (!characters) return;
    for (const Character& c : characters->characters) RequestPortrait(engine(), c.name, c.headshot);
}

void CharacterRequirements::OpenStorePage() {
    // Stored before the restart, so that the new evaluation reads it, and stored even when there
    // is no statsScript to open the page.
    engine().settings().SetInt("rateUs", 1);
    if (statsScript) statsScript->RateUs();
    // The menu again: every costume is evaluated anew, the rating now met.
    if (menuScript) menuScript->RestartScene();
}

// Passes the request to the catalogue; the cards already built are not touched here.
void CharacterRequirements::CheatUnlockCharacters() {
    if (characters) characters->CheatUnlockCharacters();
}

void CharacterRequirements::SetOpen(bool open) {
    panel.SetShown(open);
    if (open) navigation_.Apply({});
}

void CharacterRequirements::Navigate(const NavIntents& intents) {
    // Back wins over anything else in the same intents, so leaving the screen cannot also press a
    // button.
    if (intents.back) {
        if (onBack) onBack();
        return;
    }
    navigation_.Apply(intents);
}

void CharacterRequirements::DrawUI(ui::Painter& p) {
    if (!p.BeginPanel(panel)) return;
    p.Draw(title);
    p.Draw(summary);
    const glm::vec4 locked = LockedColour();
    // The list supplies each row's origin, which is why the cards' rectangles hold no row offset.
    p.DrawList(charactersHLG, [&](CardRow& row, std::size_t, ui::Painter& q) {
        for (std::size_t i = 0; i < row.cards.size(); ++i) {
            CharacterDisplay& card = cards[row.cards[i]];
            // Has to match the column step in LayOutRows, or the background would part from the
            // portrait and text on it.
            const float x = float(i) * (kCardWidth + kCardGap);
            ui::Image back;
            back.rect = ui::RectLayout::At({0, 0}, {x, 0}, {kCardWidth, kCardHeight});
            back.placeholder = card.lockIcon ? kLockedCardColour : kCardColour;
            back.rounding = 14;
            q.Draw(back);
            q.Draw(card.portrait);
            q.Draw(card.characterNameTMP);
            for (const ui::Text& line : card.characterVLG) q.Draw(line);
            if (card.rateLink.onClick) {
                q.Draw(card.rateLink);
                // The underline bypasses the painter and goes straight to the draw list, so its
                // rectangle is resolved to the screen first and its insets and thickness are
                // scaled by hand.
                const ui::Rect r = q.Resolve(card.rateLink.rect);
                const float under = r.max.y - 7 * q.scale();
                ImGui::GetWindowDrawList()->AddLine({r.min.x + 30 * q.scale(), under},
                                                    {r.max.x - 30 * q.scale(), under},
                                                    ui::Col(linkColor), 2 * q.scale());
            }
            if (card.lockIcon) {
                // A copy, so the portrait itself stays put. The icon starts at (92, 84) within the
                // 132 unit portrait and, being 44 by 52, reaches 4 units past its lower right
                // corner.
                ui::RectLayout icon = card.portrait.rect;
                icon.position += glm::vec2(kPortraitSize - 40, kPortraitSize - 48);
                icon.size = {44, 52};
                DrawPadlock(ImGui::GetWindowDrawList(), q.Resolve(icon), ui::Col(locked));
            }
        }
    });
    p.Draw(backButton);
    p.EndPanel();
}

}  // namespace quarrow
