#pragma once
// The characters screen: a card per costume with its portrait, its name and the lines of its
// unlock requirements, met or not. Its start decides which costumes are unlocked (the lobby's
// costume arrows read the catalogue it fills): the requirements come from data/characters.toml.
// A costume still locked has its unmet lines and its name in the locked colour and a lock icon.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "frontend/HubScreen.h"
#include "platform/core/Component.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"
#include "progression/UnlockRules.h"

namespace quarrow {

class CharacterCatalogue;
class DataTable;
class Menu;
class Stats;

// One costume card.
struct CharacterDisplay {
    std::string objectName;  // the costume's name + " Display"
    ui::Image portrait;
    ui::Text characterNameTMP;
    std::vector<ui::Text> characterVLG;  // the requirement lines
    ui::Button rateLink;                 // shown in place of an unmet rating line
    bool lockIcon = false;               // shown while locked
};

class CharacterRequirements : public Component, public ui::Drawable, public HubScreen {
public:
    // --- scene data
    Menu* menuScript = nullptr;                // the locked colour, the reload
    CharacterCatalogue* characters = nullptr;  // filled with the rules, evaluated at start
    std::vector<std::string> weapons;          // the weapon list, for "allWeaponKills"
    UnlockData data;                           // data/characters.toml
    glm::vec4 linkColor{0.45f, 0.75f, 1.0f, 1.0f};
    Stats* statsScript = nullptr;  // opens the store page
    // The widgets.
    ui::Panel panel;
    ui::Text title, summary;
    ui::Button backButton;
    struct CardRow {
        std::vector<std::size_t> cards;  // indices into cards
    };
    ui::List<CardRow> charactersHLG;

    // --- running state (reset with the menu scene)
    std::vector<CharacterDisplay> cards;  // in catalogue order

    // data/characters.toml's root.
    void Configure(const DataTable& root, const std::vector<std::string>& costumeNames);

    void Start() override;  // evaluates every costume and builds its card
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 30; }

    // The rating link: stores "rateUs", opens the store page, reloads the menu.
    void OpenStorePage();
    // Development only.
    void CheatUnlockCharacters();

    void SetOpen(bool open) override;
    bool IsOpen() const override { return panel.shown; }
    void Navigate(const NavIntents& intents) override;
    void Unselect() override { navigation_.Unselect(); }

private:
    void LayOut();
    CharacterDisplay BuildCard(std::size_t k);
    void AddLine(CharacterDisplay& card, const RequirementLine& line);
    void LayOutRows();
    void RequestPortraits();
    glm::vec4 LockedColour() const;

    MenuNavigation navigation_;
};

}  // namespace quarrow
