#pragma once
// The items' object templates, from data/items.toml: the placed items "Sentry_Gun" and
// "Barricade" (networked, created by the host), the explosives "Grenade", "Launched_Grenade",
// "Rocket", "Mine" and "Bonus_Grenade" (local objects on every peer). Also joins the weapons to
// the player template, the pick-up behaviour to the enemies' power-up drops, and sets the hooks
// through which enemies hurt placed items and the match manager turns a new barricade.
namespace quarrow {

class Engine;

// Call after RegisterPlayerTemplate; a second call does nothing. A bad data file throws
// DataError (start-up stops).
void RegisterItemTemplates(Engine& engine);

}  // namespace quarrow
