/*
 * Maps template ids to names and back through one table.
 */
#include "netmodel/PrefabCatalog.h"

#include <array>

namespace quarrow {

namespace {
// The empty entry 0 lets an id index directly. Names land by row position, so the list must stay
// in id order without gaps.
constexpr std::array<std::string_view, PrefabCatalog::Count + 1> kNames = {
    "",
#define QUARROW_PREFAB_NAME(id, name) #name,
    QUARROW_PREFABS(QUARROW_PREFAB_NAME)
#undef QUARROW_PREFAB_NAME
};
}  // namespace

std::string_view PrefabCatalog::TemplateName(int id) {
    return id >= 1 && id <= Count ? kNames[std::size_t(id)] : std::string_view();
}

int PrefabCatalog::IdOf(std::string_view templateName) {
    for (int id = 1; id <= Count; ++id)
        if (kNames[std::size_t(id)] == templateName) return id;
    return 0;
}

}  // namespace quarrow
