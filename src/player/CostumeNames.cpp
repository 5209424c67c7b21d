/*
 * Hands out one shared list, built on the first call and kept until the program ends, so the
 * returned reference stays valid between scenes.
 */
#include "player/CostumeNames.h"

namespace quarrow {

const std::vector<std::string>& CostumeNames() {
    static const std::vector<std::string> names = {
        "Kratman", "Kraty",        "Golden Kratman",  "Golden Kraty", "Doctor",
        "Rokrat",  "Sgt. Kratton", "Hazkrat Suitman", "Lumberjack",   "Ninja",
        "Sailor",  "Cop",          "Astronaut",       "Cosmonaut",    "Banker",
        "Swat",    "Gangsta",      "Mafia",           "Spetsnaz"};
    return names;
}

}  // namespace quarrow
