#pragma once
// Key bindings: binding name -> key name, in insertion order. Two sets exist (P1 and P2, for two
// players at one keyboard); the game reads the P1 set.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarrow {

class SettingsStore;

class BindingTable {
public:
    // The sixteen default bindings, in their stored order.
    static BindingTable Defaults();

    // The key bound to name; for a name the table lacks, the default key (or "" for a name that
    // has no default either), so a damaged table never leaves a player without controls.
    std::string Key(std::string_view name) const;
    bool Has(std::string_view name) const;
    // Replaces the key of an existing binding in place, or appends a new one.
    void Set(std::string_view name, std::string_view key);
    bool empty() const { return entries_.empty(); }
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

    // "name key " for every entry, in order: the text ends with a blank.
    std::string Serialise() const;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// The label under which the bindings panel shows a binding ("Shoot: "), or "" when unknown.
std::string_view BindingLabel(std::string_view name);

namespace Tools {
// Decides whether a text names a key of the keyboard.
using KeyNameCheck = std::function<bool(std::string_view)>;

// Reads the "controls" text: pieces split at blanks, empty pieces dropped, taken two at a time.
// Pairs naming an unknown key, a binding name a second time, or a lone last piece are dropped and
// logged; names missing after a non-empty load are filled from the defaults. Nothing stored
// gives an empty table.
BindingTable loadControls(const SettingsStore& store, const KeyNameCheck& isKey);
// The same, with key names checked against the engine's key table (platform/input/Key.h).
BindingTable loadControls(const SettingsStore& store);
void SaveControls(SettingsStore& store, const BindingTable& table);
}  // namespace Tools

}  // namespace quarrow
