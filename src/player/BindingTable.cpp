/*
 * Keeps key bindings as an ordered list of name and key pairs and moves them to and from one
 * settings string. The built-in table supplies the default keys and the panel labels, and Key
 * falls back to it. Loading checks the stored pairs one by one and then fills the gaps, so a
 * non-empty result holds every default name; saving writes the entries back as the same
 * blank-separated text.
 */
#include "player/BindingTable.h"

#include <algorithm>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/input/Key.h"
#include "platform/settings/SettingsStore.h"

namespace quarrow {
namespace {
struct DefaultBinding {
    std::string_view name, key, label;
};
// The order here is the order of Defaults() and of the names that loading appends.
constexpr DefaultBinding kDefaults[] = {
    {"leftP1", "A", "Move Left: "},
    {"rightP1", "D", "Move Right: "},
    {"upP1", "W", "Move Up: "},
    {"downP1", "S", "Move Down: "},
    {"leftP2", "LeftArrow", "Move Left: "},
    {"rightP2", "RightArrow", "Move Right: "},
    {"upP2", "UpArrow", "Move Up: "},
    {"downP2", "DownArrow", "Move Down: "},
    {"shootP1", "Space", "Shoot: "},
    {"nextP1", "B", "Next Weapon: "},
    {"buyP1", "C", "Buy Item: "},
    {"shootP2", "Slash", "Shoot: "},
    {"nextP2", "Period", "Next Weapon: "},
    {"buyP2", "M", "Buy Item: "},
    {"previousP1", "V", "Previous Weapon: "},
    {"previousP2", "Comma", "Previous Weapon: "},
};
const DefaultBinding* FindDefault(std::string_view name) {
    for (const auto& d : kDefaults)
        if (d.name == name) return &d;
    return nullptr;
}
}  // namespace

BindingTable BindingTable::Defaults() {
    BindingTable t;
    for (const auto& d : kDefaults) t.entries_.emplace_back(d.name, d.key);
    return t;
}

bool BindingTable::Has(std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e.first == name; });
}

std::string BindingTable::Key(std::string_view name) const {
    for (const auto& [n, k] : entries_)
        if (n == name) return k;
    const DefaultBinding* d = FindDefault(name);
    return d ? std::string(d->key) : std::string();
}

void BindingTable::Set(std::string_view name, std::string_view key) {
    for (auto& [n, k] : entries_)
        if (n == name) {
            // Overwriting in place keeps the entry's position, and so the order of the serialised
            // text.
            k = key;
            return;
        }
    entries_.emplace_back(name, key);
}

std::string BindingTable::Serialise() const {
    std::string out;
    // Blanks are the only separator, so a name or key containing one would come back as two pieces
    // on loading.
    for (const auto& [n, k] : entries_) out += n + " " + k + " ";
    return out;
}

std::string_view BindingLabel(std::string_view name) {
    const DefaultBinding* d = FindDefault(name);
    return d ? d->label : std::string_view();
}

BindingTable Tools::loadControls(const SettingsStore& store, const KeyNameCheck& isKey) {
    std::istringstream in(store.GetString("controls"));
    std::vector<std::string> pieces;
    for (std::string piece; in >> piece;) pieces.push_back(piece);
    BindingTable table;
    // The bound stops before a lone last piece: with five pieces, i takes 0 and 2, and piece 4 is
    // left over.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        const std::string& name = pieces[i];
        const std::string& key = pieces[i + 1];
        // A refused key leaves its name unbound, so a later valid pair for the same name is still
        // accepted.
        if (!isKey(key)) {
            Log::Warningf("Stored controls: \"{}\" is not a key; {} keeps its default", key, name);
        } else if (table.Has(name)) {
            Log::Warningf("Stored controls: {} is bound twice; the first binding is kept", name);
        } else {
            table.Set(name, key);
        }
    }
    if (pieces.size() % 2 == 1)
        Log::Warningf("Stored controls: the last piece \"{}\" has no key; dropped", pieces.back());
    // Returned before the defaults are filled in, so that a caller can tell "nothing usable
    // stored" from a loaded table.
    if (table.empty()) return table;
    for (const auto& d : kDefaults)
        if (!table.Has(d.name)) table.Set(d.name, d.key);
    return table;
}

BindingTable Tools::loadControls(const SettingsStore& store) {
    return loadControls(store, [](std::string_view name) { return KeyFromName(name).has_value(); });
}

void Tools::SaveControls(SettingsStore& store, const BindingTable& table) {
    store.SetString("controls", table.Serialise());
}

}  // namespace quarrow
