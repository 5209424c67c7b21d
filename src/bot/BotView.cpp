/*
 * Copies the state of the running game into a plain BotView for the bot to decide on. LookAtGame
 * first checks that there is a started game, a living local player and a filled grid, and returns
 * a view with playing false if one is lacking. It then reads the player and after that the world,
 * in that order, because the zombie filter measures from the player's position.
 */
#include "bot/BotView.h"

#include <cmath>

#include "enemies/EnemyHealth.h"
#include "enemies/EnemyPathfinding.h"
#include "items/BuyingInGame.h"
#include "items/ItemHooks.h"
#include "items/Shooting.h"
#include "items/WeaponStore.h"
#include "match/InGameManager.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Engine.h"

namespace quarrow {
namespace {

glm::vec2 Ground(const GameObject& o) {
    const glm::vec3 p = o.transform().position();
    return {p.x, p.z};
}

void LookAtSelf(GameObject& player, PlayerState& s, BotView& v) {
    v.at = Ground(player);
    v.health = s.PlayerHealth();
    v.money = s.Money();
    v.activeWeapon = s.ActiveWeapon();
    const Shooting* shooting = player.GetComponent<Shooting>();
    const BuyingInGame* buying = player.GetComponent<BuyingInGame>();
    // Without a Shooting component the weapon list stays empty, though position, health and money
    // are already filled in.
    if (!shooting) return;
    if (buying) v.ammoStorePriceMultiple = buying->ammoStorePriceMultiple;
    for (std::size_t i = 0; i < shooting->weaponManager.size(); ++i) {
        const Weapons& w = shooting->weaponManager[i];
        // One index i links three lists: the weapon manager, the player state's ammunition array
        // and the store entries. The last two may be shorter, so each is checked before it is
        // read, and ammunition or prices without an entry stay 0.
        BotView::Weapon out{w.name, w.unlocked, 0, w.range};
        if (int(i) < PlayerState::WeaponArrayLength) out.ammo = s.WeaponArray(int(i)).WeaponAmmo();
        if (buying && i < buying->storeEntries.size()) {
            const StoreEntry& e = buying->storeEntries[i];
            out.price = e.weaponPrice;
            out.ammoPrice = e.ammoPrice;
            out.ammoAmount = e.ammoAmount;
        }
        v.weapons.push_back(std::move(out));
    }
}

void LookAround(Engine& engine, glm::vec2 halfView, BotView& v) {
    // One pass over the world, not one per tag: a level holds thousands of objects. Each kind
    // keeps creation order, and weapon stores come before ammunition stores, barricades before
    // sentry guns.
    std::vector<BotView::Store> ammoStores;
    std::vector<glm::vec2> sentries;
    engine.ForEachObject([&](GameObject& object) {
        GameObject* o = &object;
        // The length bounds below come from the tags handled here: "Enemy" has 5 letters,
        // "WeaponStore" 11. A new tag outside that span would be skipped unless the bounds change
        // with it.
        const std::string& tag = o->tag;
        // Most of a level is walls and floor: the cheap test first.
        if (tag.size() < 5 || tag.size() > 11 || !o->activeInHierarchy()) return;
        if (tag == "Enemy") {
            EnemyHealth* health = o->GetComponent<EnemyHealth>();
            if (!health || health->IsDead()) return;
            // Only zombies are cut to the screen, by a rectangle around the player; stores,
            // spawners, power-ups and placed items are taken from the whole level.
            const glm::vec2 at = Ground(*o);
            if (std::abs(at.x - v.at.x) > halfView.x || std::abs(at.y - v.at.y) > halfView.y)
                return;
            v.zombies.push_back({at, o->name.find("Mega") != std::string::npos});
        } else if (tag == "Powerup") {
            v.powerups.push_back(Ground(*o));
        } else if (tag == "WeaponStore") {
            const WeaponStore* store = o->GetComponent<WeaponStore>();
            v.stores.push_back({Ground(*o), store ? store->weaponName : std::string()});
        } else if (tag == "AmmoStore") {
            ammoStores.push_back({Ground(*o), std::string()});
        } else if (tag == "Spawner") {
            v.spawners.push_back(Ground(*o));
        } else if (tag == "Barricade") {
            v.placedItems.push_back(Ground(*o));
        } else if (tag == "Sentry") {
            sentries.push_back(Ground(*o));
        }
    });
    v.stores.insert(v.stores.end(), ammoStores.begin(), ammoStores.end());
    v.placedItems.insert(v.placedItems.end(), sentries.begin(), sentries.end());
}

}  // namespace

// Returns the first match. Callers test for -1 before indexing, as a name from the config need not
// be in the list.
int BotView::WeaponIndex(const std::string& name) const {
    for (std::size_t i = 0; i < weapons.size(); ++i)
        if (weapons[i].name == name) return int(i);
    return -1;
}

BotView LookAtGame(Engine& engine, glm::vec2 halfView) {
    BotView v;
    InGameManager* manager = engine.FindComponent<InGameManager>();
    if (!manager || manager->gameOver || !manager->beganGame) return v;
    GameObject* player = manager->localPlayer.get();
    PlayerState* s = InGameManager::StateOf(player);
    if (!s || s->IsDead() || s->IsDying() || s->PlayerHealth() <= 0.0f) return v;
    // The grid is borrowed, not copied: the pointer belongs to the manager's object, so a view is
    // meant for the tick it was taken in.
    v.grid = manager->gameObject().GetComponent<EnemyPathfinding>();
    if (!v.grid || v.grid->obstacleMap.empty()) return v;
    // Set only after the checks above, so playing also promises a grid that is not null, which
    // BotPlayer relies on when it dereferences it.
    v.playing = true;
    LookAtSelf(*player, *s, v);
    LookAround(engine, halfView, v);
    v.inStore = ItemHooks::Of(engine).storeLine.shown;
    return v;
}

}  // namespace quarrow
