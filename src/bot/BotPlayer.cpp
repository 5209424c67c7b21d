/*
 * Plays one tick at a time: Feed takes a fresh view of the game, Play turns it into wishes on
 * hands_, and Emit sends them. Placing and shooting share the aim stick, the South button and the
 * shoulder buttons, so only one of them acts in a tick. The walk is chosen less often and kept in
 * walk_ in between; ChooseWalk tries escape, errand and hunt in that order. In the walking methods
 * an empty optional means "nothing to do, try the next", while a zero vector means "stand still on
 * purpose". Shopping leaves its store in storeGoal_, which Play needs before it presses buy.
 */
#include "bot/BotPlayer.h"

#include <algorithm>
#include <cmath>

#include "items/Shooting.h"
#include "platform/core/Engine.h"

namespace quarrow {
namespace {

constexpr float kStoreReach = 1.8f;  // from a store's centre: inside its buying area
constexpr float kStepLook = 1.2f;    // how far ahead an escape direction is tried
constexpr int kEscapeDirections = 16;
constexpr int kLookAhead = 8;        // path cells tried for a straight walk
constexpr long long kBuyPause = 20;  // ticks between two presses of the buy button

// Degrees count from +Z towards +X: 0 gives (0, 1) and 90 gives (1, 0).
glm::vec2 Direction(float degrees) {
    const float r = glm::radians(degrees);
    return {std::sin(r), std::cos(r)};
}

bool IsLauncher(const std::string& name) {
    return name == "Rocket Launcher" || name == "Grenade Launcher";
}

}  // namespace

BotPlayer::BotPlayer(Engine& engine, BotConfig config)
    : engine_(engine), config_(std::move(config)) {}

// Emit also runs when there is no game to play, since Rest only clears the wishes and the releases
// still have to be pushed.
void BotPlayer::Feed(InputState& input, long long tick) {
    const BotView v = LookAtGame(engine_, config_.view);
    if (v.playing)
        Play(v, tick);
    else
        hands_.Rest();
    hands_.Emit(input);
}

void BotPlayer::Play(const BotView& v, long long tick) {
    const BotGrid g(*v.grid);
    // Placing goes first and, when it returns true, has already set aim and trigger; a call to
    // Shoot after it would overwrite both and switch the weapon back.
    if (!Placing(v, g)) Shoot(v, g);
    if (tick >= nextDecision_) {
        walk_ = ChooseWalk(v, g, tick);
        nextDecision_ = tick + config_.decideEvery;
    }
    hands_.Walk(walk_);
    // Tap stands last in the condition because it has an effect: the button goes down only if all
    // the other tests hold, and the pause starts only if the press was accepted.
    if (v.inStore && storeGoal_ && glm::distance(v.at, *storeGoal_) < kStoreReach &&
        tick >= nextBuy_ && hands_.Tap(GamepadButton::West))
        nextBuy_ = tick + kBuyPause;
}

// Looks only at the guns named in the config, so a loaded launcher or grenade that is not in that
// list does not count as ammunition.
bool BotPlayer::OutOfAmmo(const BotView& v) const {
    for (const std::string& name : config_.guns) {
        const int i = v.WeaponIndex(name);
        if (i >= 0 && v.weapons[std::size_t(i)].unlocked && v.weapons[std::size_t(i)].ammo > 0)
            return false;
    }
    return true;
}

// With no zombie in view the result is 1e9, so callers' "far enough" tests pass without a special
// case.
float BotPlayer::NearestZombie(const BotView& v) const {
    float best = 1e9f;
    for (const auto& z : v.zombies) best = std::min(best, glm::distance(z.at, v.at));
    return best;
}

// ---------------------------------------------------------------- shooting

std::optional<BotPlayer::Target> BotPlayer::NearestVisible(const BotView& v, const BotGrid& g,
                                                           float range) const {
    std::optional<Target> best;
    for (const auto& z : v.zombies) {
        const float d = glm::distance(z.at, v.at);
        // The cheap distance tests come before the walk through the grid in ClearLine, so a sight
        // line is checked only for a zombie that would beat the best so far.
        if (d > range || (best && d >= best->distance)) continue;
        if (g.ClearLine(v.at, z.at, 0.0f)) best = Target{z.at, d};
    }
    return best;
}

// Goes from the most special choice to the plainest: launcher, grenade, a gun that reaches the
// target, any loaded gun, the knife, and last whatever is in hand. The order of config_.guns is
// the ranking, as the first gun that fits wins.
int BotPlayer::ChooseWeapon(const BotView& v, const std::optional<Target>& target) const {
    auto usable = [&](int i) {
        return i >= 0 && v.weapons[std::size_t(i)].unlocked && v.weapons[std::size_t(i)].ammo > 0;
    };
    if (target && target->distance >= config_.explosiveMinDistance) {
        int crowd = 0;
        // The target is at distance 0 from itself and so counts: with explosiveCrowd at 3, two
        // more zombies within 3 units of it are enough.
        for (const auto& z : v.zombies) crowd += glm::distance(z.at, target->at) < 3.0f ? 1 : 0;
        if (crowd >= config_.explosiveCrowd)
            for (const char* name : {"Rocket Launcher", "Grenade Launcher"})
                if (usable(v.WeaponIndex(name))) return v.WeaponIndex(name);
    }
    if (target && target->distance >= config_.grenadeRange.x &&
        target->distance <= config_.grenadeRange.y) {
        int crowd = 0;
        bool mega = false;
        for (const auto& z : v.zombies)
            if (glm::distance(z.at, target->at) < 2.5f) {
                crowd += 1;
                mega = mega || z.mega;
            }
        // A single mega zombie near the target is worth a grenade even without a crowd.
        if ((mega || crowd >= config_.explosiveCrowd) && usable(v.WeaponIndex("Grenade")))
            return v.WeaponIndex("Grenade");
    }
    int fallback = -1;
    for (const std::string& name : config_.guns) {
        const int i = v.WeaponIndex(name);
        if (!usable(i)) continue;
        // Remembers the best loaded gun even if the target is beyond its range, so that it is
        // already in hand when the target comes closer.
        if (fallback < 0) fallback = i;
        if (!target || target->distance <= v.weapons[std::size_t(i)].range) return i;
    }
    if (fallback >= 0) return fallback;
    const int knife = v.WeaponIndex("Knife");
    return knife >= 0 && v.weapons[std::size_t(knife)].unlocked ? knife : v.activeWeapon;
}

// Presses next or previous, whichever reaches the weapon in fewer presses (switching steps
// through the unlocked weapons only).
void BotPlayer::SwitchTo(const BotView& v, int weapon) {
    const int n = int(v.weapons.size());
    if (weapon == v.activeWeapon || n == 0) return;
    // Both loops walk the list round from the active weapon and count only unlocked entries, the
    // target included. With five weapons, 0, 1 and 3 unlocked, going from 0 to 3 costs two presses
    // forward (1, 3) but one backward (3), so the left shoulder is pressed. The bound n stops a
    // loop that never meets the weapon. Only one press is made per call; later ticks count again
    // from the new active weapon.
    int forward = 0, backward = 0;
    for (int a = v.activeWeapon; a != weapon && forward < n; a = (a + 1) % n)
        forward += v.weapons[std::size_t((a + 1) % n)].unlocked ? 1 : 0;
    for (int a = v.activeWeapon; a != weapon && backward < n; a = (a + n - 1) % n)
        backward += v.weapons[std::size_t((a + n - 1) % n)].unlocked ? 1 : 0;
    hands_.Tap(forward <= backward ? GamepadButton::RightShoulder : GamepadButton::LeftShoulder);
}

void BotPlayer::Shoot(const BotView& v, const BotGrid& g) {
    float reach = 0.0f;
    for (const auto& w : v.weapons)
        if (w.unlocked && (w.ammo > 0 || w.name == "Knife")) reach = std::max(reach, w.range);
    // The search reaches at least 8 units past explosiveMinDistance, so a crowd fit for a launcher
    // is found even when the ranges listed for the weapons are shorter.
    const auto target = NearestVisible(v, g, std::max(reach, config_.explosiveMinDistance + 8.0f));
    const int weapon = ChooseWeapon(v, target);
    SwitchTo(v, weapon);
    // A switch can take several ticks, and until the chosen weapon is the active one the trigger
    // stays up, or the old weapon would fire.
    const bool ready = weapon == v.activeWeapon && weapon >= 0 && weapon < int(v.weapons.size());
    // The trigger is held, not tapped, so it has to be let go explicitly once nothing is in sight.
    if (!target) {
        hands_.Aim(std::nullopt);
        hands_.Hold(GamepadButton::South, false);
        return;
    }
    hands_.Aim(target->at - v.at);
    const auto& w = v.weapons[std::size_t(std::clamp(weapon, 0, int(v.weapons.size()) - 1))];
    // Launchers and grenades carry no ray range: thrown at what they were chosen for.
    const bool inRange =
        IsLauncher(w.name) || w.name == "Grenade" || target->distance <= w.range + 0.2f;
    hands_.Hold(GamepadButton::South, ready && inRange);
}

// ---------------------------------------------------------------- walking

glm::vec2 BotPlayer::ChooseWalk(const BotView& v, const BotGrid& g, long long tick) {
    // Escape calls Errand to weigh its headings, and that writes errand_ too, so the name "escape"
    // must be set after the call.
    if (auto away = Escape(v, g)) {
        errand_ = "escape";
        return *away;
    }
    if (auto errand = Errand(v, g)) return *errand;
    if (auto hunt = Hunting(v, g, tick)) return *hunt;
    errand_.clear();
    return {0.0f, 0.0f};
}

// Among sixteen headings (and standing still while no zombie is too near), the one that keeps
// the most ground to run into before the zombies and the most distance from them.
std::optional<glm::vec2> BotPlayer::Escape(const BotView& v, const BotGrid& g) {
    // Low health widens both distances by half: a keep distance of 4 becomes 6, so the bot backs
    // off earlier.
    const float keepScale = v.health < config_.lowHealth ? 1.5f : 1.0f;
    std::vector<BotGrid::Cell> cells;
    bool tooNear = false, inDanger = false;
    for (const auto& z : v.zombies) {
        const float d = glm::distance(z.at, v.at);
        const float keep = (z.mega ? config_.megaKeepDistance : config_.keepDistance) * keepScale;
        tooNear = tooNear || d < keep;
        inDanger = inDanger || d < config_.dangerDistance * keepScale;
        cells.push_back(g.CellOf(z.at));
    }
    if (!inDanger || (!tooNear && OutOfAmmo(v))) return std::nullopt;  // out of ammo: shop
    // One flood from all the zombies' cells serves every heading tried below; only Territory is
    // worked out anew for each.
    const std::vector<int> zombieSteps = g.StepsFrom(cells, config_.territoryDepth + 2);
    auto score = [&](glm::vec2 p, int firstStep) {
        float nearest = 1e9f;
        for (const auto& z : v.zombies)
            nearest = std::min(nearest, glm::distance(z.at, p) - (z.mega ? 1.5f : 0.0f));
        // Room and distance are added on one scale: 50 cells of territory give 6 points, as much
        // as 6 units of distance. Distance beyond dangerDistance adds nothing, so among far
        // zombies the room decides. firstStep is 1 for a heading, since getting there already
        // costs a step, and 0 for standing still.
        const int room = g.Territory(g.CellOf(p), firstStep, zombieSteps, config_.territoryDepth);
        return float(room) * 0.12f + std::min(nearest, config_.dangerDistance) * 1.0f;
    };
    std::optional<glm::vec2> best;
    float bestScore = -1e9f;
    if (!tooNear) {
        best = glm::vec2(0.0f);
        bestScore = score(v.at, 0) + 0.5f;  // standing aims as well and wastes no ground
    }
    // The errand only tilts the choice here. Its pull is added in full for a heading straight at
    // it, not at all for one at right angles, and is subtracted for one straight away. At 0.12 a
    // cell, 0.6 outweighs 5 cells of room and 2.5 about 21.
    const auto errand = Errand(v, g);
    // With nothing left to shoot, the way to the store matters more than a little more room.
    const float pull = OutOfAmmo(v) ? 2.5f : 0.6f;
    for (int k = 0; k < kEscapeDirections; ++k) {
        const glm::vec2 d = Direction(360.0f * float(k) / float(kEscapeDirections));
        const glm::vec2 p = v.at + d * kStepLook;
        if (!g.ClearLine(v.at, p, config_.clearance)) continue;
        float s = score(p, 1);
        // The length test guards normalize: Shopping returns a zero vector when the bot already
        // stands at its store.
        if (errand && glm::length(*errand) > 0.0f) s += pull * glm::dot(d, glm::normalize(*errand));
        if (s > bestScore) {
            bestScore = s;
            best = d;
        }
    }
    // Empty if a zombie is too near and all sixteen headings are blocked; ChooseWalk then falls
    // through to the errand.
    return best;
}

std::optional<glm::vec2> BotPlayer::Errand(const BotView& v, const BotGrid& g) {
    // Power-ups first: they lie only for a while.
    std::optional<glm::vec2> powerup;
    // Starting from the reach instead of a huge number drops power-ups that are further away. The
    // distance is the flow field's, so one just behind a wall counts by the way round.
    float nearest = float(config_.powerupReach);
    for (const glm::vec2& p : v.powerups) {
        const float d = g.FieldDistance(g.CellOf(p));
        if (d <= nearest) {
            nearest = d;
            powerup = p;
        }
    }
    if (powerup) {
        errand_ = "powerup";
        return WalkTo(v, g, *powerup);
    }
    return Shopping(v, g);
}

std::optional<glm::vec2> BotPlayer::WalkTo(const BotView& v, const BotGrid& g, glm::vec2 goal) {
    BotGrid::Cell cell = g.CellOf(goal);
    // A goal may lie in a blocked cell; the path then leads to a free cell up to 2 away, which
    // NearestFree writes into cell, while goal itself stays as it was.
    if (!g.Free(cell) && !g.NearestFree(goal, 2, cell)) return std::nullopt;
    const std::vector<BotGrid::Cell> path = g.PathFromPlayer(cell);
    // Without a path the bot heads straight for the goal and reports nothing to do once it is
    // within 0.25.
    if (path.empty()) {
        const glm::vec2 to = goal - v.at;
        return glm::length(to) > 0.25f ? std::optional(glm::normalize(to)) : std::nullopt;
    }
    // The furthest cell of the path that a straight walk reaches without brushing a wall.
    glm::vec2 aim = g.Centre(path.front());
    const int look = std::min(int(path.size()), kLookAhead);
    // Goes from the far end back, so the first clear line found is the longest. If none is clear,
    // aim stays at the centre of the first path cell. The path's last cell is replaced by the
    // exact goal.
    for (int k = look - 1; k >= 0; --k) {
        const glm::vec2 c = k == int(path.size()) - 1 ? goal : g.Centre(path[std::size_t(k)]);
        if (g.ClearLine(v.at, c, config_.clearance)) {
            aim = c;
            break;
        }
    }
    const glm::vec2 to = aim - v.at;
    return glm::length(to) > 0.05f ? std::optional(glm::normalize(to)) : std::nullopt;
}

std::optional<glm::vec2> BotPlayer::Hunting(const BotView& v, const BotGrid& g, long long tick) {
    if (!v.zombies.empty()) {
        // Any zombie in view restarts the wait and forgets the round of spawners, so a later hunt
        // begins from scratch.
        lastSeenZombie_ = tick;
        visitedSpawners_.clear();
        return std::nullopt;
    }
    if (tick - lastSeenZombie_ < config_.huntAfter) return std::nullopt;
    std::optional<glm::vec2> goal;
    float best = PathfindingTypes::kUnreached;
    for (const glm::vec2& s : v.spawners) {
        // Coming within 2 units marks a spawner as visited, even if the bot was on its way to
        // another one.
        if (glm::distance(s, v.at) < 2.0f) visitedSpawners_.push_back(s);
        const bool visited = std::any_of(visitedSpawners_.begin(), visitedSpawners_.end(),
                                         [&](glm::vec2 p) { return glm::distance(p, s) < 0.5f; });
        BotGrid::Cell c;
        if (visited || !g.NearestFree(s, 1, c)) continue;
        // best starts at kUnreached and the test is strict, so a spawner the flow field does not
        // reach is never chosen.
        if (const float d = g.FieldDistance(c); d < best) {
            best = d;
            goal = s;
        }
    }
    if (!goal) {
        visitedSpawners_.clear();  // every one seen: round again
        return std::nullopt;
    }
    errand_ = "hunt";
    return WalkTo(v, g, *goal);
}

// ---------------------------------------------------------------- shopping

std::optional<glm::vec2> BotPlayer::Shopping(const BotView& v, const BotGrid& g) {
    // Cleared before any early return, so a store from an earlier decision cannot make Play press
    // buy after shopping was called off.
    storeGoal_.reset();
    // Zombies nearby put shopping off, unless there is nothing left to shoot with: then the store
    // is worth the risk.
    if (NearestZombie(v) < config_.storeSafeDistance && !OutOfAmmo(v)) return std::nullopt;
    auto nearestStore = [&](const std::string& weapon) -> std::optional<glm::vec2> {
        std::optional<glm::vec2> best;
        float bestDistance = PathfindingTypes::kUnreached;
        for (const auto& s : v.stores) {
            if (s.weapon != weapon) continue;
            BotGrid::Cell c;
            if (!g.NearestFree(s.at, 2, c)) continue;
            const float d = g.FieldDistance(c);
            if (d < bestDistance) {
                bestDistance = d;
                best = s.at;
            }
        }
        return best;
    };
    std::optional<glm::vec2> store;
    for (const std::string& name : config_.wishlist) {
        const int i = v.WeaponIndex(name);
        if (i < 0 || v.weapons[std::size_t(i)].unlocked) continue;
        // If the money is short, store stays empty and the ammunition loop below still gets its
        // turn.
        if (v.money >= v.weapons[std::size_t(i)].price) store = nearestStore(name);
        break;  // saves for the first wish before anything further down the list
    }
    for (const std::string& name : config_.guns) {
        if (store) break;
        const int i = v.WeaponIndex(name);
        if (i < 0 || !v.weapons[std::size_t(i)].unlocked) continue;
        const auto& w = v.weapons[std::size_t(i)];
        // With ammoLow at 0.5 and 30 rounds per purchase, the gun counts as low below 0.5 * 4 * 30
        // = 60 rounds.
        const float low = config_.ammoLow * 4.0f * float(w.ammoAmount);
        if (float(w.ammo) < low && v.money >= w.ammoPrice) store = nearestStore(name);
        break;  // ammunition for the best gun it owns
    }
    if (!store) return std::nullopt;
    storeGoal_ = store;
    errand_ = "store";
    // Stops at 1.4 units, well inside the 1.8 that Play asks for before it buys. The zero vector
    // holds the bot there; an empty result would let ChooseWalk go on to hunting.
    if (glm::distance(v.at, *store) < kStoreReach - 0.4f) return glm::vec2(0.0f);
    return WalkTo(v, g, *store);
}

// ---------------------------------------------------------------- placing

bool BotPlayer::TileTaken(const BotView& v, glm::vec2 at) const {
    // Compares with the snapped position where the item would land, not with the bot's own, and
    // allows half a unit either way on both axes.
    const glm::vec3 tile = Shooting::PlacementPosition({at.x, 0.0f, at.y});
    for (const glm::vec2& p : v.placedItems)
        if (std::abs(p.x - tile.x) < 0.5f && std::abs(p.y - tile.z) < 0.5f) return true;
    return false;
}

// Sentry guns go down where the bot stands; barricades only across a corridor, turned across
// it (a barricade faces the way its placer looks).
bool BotPlayer::Placing(const BotView& v, const BotGrid& g) {
    auto has = [&](const char* name) {
        const int i = v.WeaponIndex(name);
        return i >= 0 && v.weapons[std::size_t(i)].unlocked && v.weapons[std::size_t(i)].ammo > 0
                   ? i
                   : -1;
    };
    const float nearest = NearestZombie(v);
    const glm::vec3 tile3 = Shooting::PlacementPosition({v.at.x, 0.0f, v.at.y});
    const glm::vec2 tile{tile3.x, tile3.z};
    int weapon = -1;
    std::optional<glm::vec2> facing;
    // A sentry gun takes precedence: the barricade is looked at only while weapon is still -1.
    if (const int sentry = has("Sentry Gun"); sentry >= 0 && nearest > 3.0f && !TileTaken(v, v.at))
        weapon = sentry;
    if (const int barricade = has("Barricade");
        weapon < 0 && barricade >= 0 && nearest > 4.0f && !TileTaken(v, v.at)) {
        auto walled = [&](glm::vec2 d) {
            // In a corridor along X, the cells 1.5 to either side in Z are blocked and those 2
            // ahead and behind in X are free; facing then becomes (1, 0), along the corridor.
            return !g.Free(g.CellOf(tile + d * 1.5f)) && !g.Free(g.CellOf(tile - d * 1.5f));
        };
        auto open = [&](glm::vec2 d) {
            return g.Free(g.CellOf(tile + d * 2.0f)) && g.Free(g.CellOf(tile - d * 2.0f));
        };
        if (walled({0, 1}) && open({1, 0})) facing = glm::vec2(1, 0);
        if (walled({1, 0}) && open({0, 1})) facing = glm::vec2(0, 1);
        if (facing) weapon = barricade;
    }
    placingWeapon_ = weapon;
    if (weapon < 0) return false;
    SwitchTo(v, weapon);
    // Empty for a sentry gun, which centres the aim stick.
    hands_.Aim(facing);
    // South may still be down from shooting, and Tap refuses a button that is down. The hold is
    // therefore dropped first, and the tap gets through on a later tick, once the release has been
    // sent.
    hands_.Hold(GamepadButton::South, false);
    if (weapon == v.activeWeapon) hands_.Tap(GamepadButton::South);
    // True even while the weapon is still being switched, which keeps Shoot from choosing another
    // one in between.
    return true;
}

}  // namespace quarrow
