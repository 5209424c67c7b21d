// libFuzzer target: the stored key-bindings text ("controls"), as the bindings panel loads it.
// The loaded table must hold what the text's first valid pair per name says, fill the rest
// from the defaults, save to a text that loads back to the same table, and be what the panel
// shows and stores again when it closes.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Key.h"
#include "platform/settings/MemorySettingsStore.h"
#include "player/BindingTable.h"
#include "player/ControlConfig.h"

namespace {

using quarrow::BindingTable;

bool IsKey(std::string_view name) {
    return quarrow::KeyFromName(name).has_value();
}

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The bindings the text sets: the first pair with a real key for each name, in text order.
std::vector<std::pair<std::string, std::string>> FirstValidPairs(std::string_view text) {
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < text.size();) {
        if (Blank(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !Blank(text[end])) ++end;
        pieces.emplace_back(text.substr(i, end - i));
        i = end;
    }
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        if (!IsKey(pieces[i + 1])) continue;
        bool seen = false;
        for (const auto& [name, key] : out) seen = seen || name == pieces[i];
        if (!seen) out.emplace_back(pieces[i], pieces[i + 1]);
    }
    return out;
}

// Every key's stored name is one piece of the text and names that key again.
void CheckKeyNames() {
    for (quarrow::Key key : quarrow::AllKeys()) {
        const std::string_view name = quarrow::KeyName(key);
        FUZZ_CHECK(!name.empty());
        for (char c : name) FUZZ_CHECK(!Blank(c));
        FUZZ_CHECK(quarrow::KeyFromName(name) == key);
    }
}

BindingTable Load(const std::string& text) {
    quarrow::MemorySettingsStore store;
    store.SetString("controls", text);
    return quarrow::Tools::loadControls(store);
}

void CheckTable(const BindingTable& table, const std::string& text) {
    const auto pairs = FirstValidPairs(text);
    FUZZ_CHECK(table.empty() == pairs.empty());
    if (table.empty()) return;
    // The text's bindings first, in its order, then the defaults it lacks.
    std::vector<std::pair<std::string, std::string>> expected = pairs;
    const BindingTable defaults = BindingTable::Defaults();
    for (const auto& [name, key] : defaults.entries()) {
        bool given = false;
        for (const auto& p : pairs) given = given || p.first == name;
        if (!given) expected.emplace_back(name, key);
    }
    FUZZ_CHECK(table.entries() == expected);
    for (const auto& [name, key] : table.entries()) FUZZ_CHECK(IsKey(key));
    FUZZ_CHECK(Load(table.Serialise()).entries() == table.entries());
}

// The panel shows the loaded table (the defaults when it is empty) and stores it on closing.
void CheckPanel(const BindingTable& table, const std::string& text) {
    quarrow::Engine engine;
    engine.settings().SetString("controls", text);
    quarrow::GameObject& object = engine.CreateObject("Controls");
    const quarrow::ControlConfig& panel = object.AddComponent<quarrow::ControlConfig>();
    engine.Step(1);
    const BindingTable& shown = table.empty() ? BindingTable::Defaults() : table;
    FUZZ_CHECK(panel.controls.entries() == shown.entries());
    FUZZ_CHECK(panel.rows.size() == 16);
    for (const auto& row : panel.rows)
        FUZZ_CHECK(row.label.text ==
                   std::string(quarrow::BindingLabel(row.binding)) + shown.Key(row.binding));
    engine.Destroy(object);
    engine.Step(1);
    FUZZ_CHECK(engine.settings().GetString("controls") == shown.Serialise());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quarrow::Log::SetPrintEnabled(false);
    static const bool keyNamesChecked = (CheckKeyNames(), true);
    (void)keyNamesChecked;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const BindingTable table = Load(text);
    CheckTable(table, text);
    CheckPanel(table, text);
    return 0;
}
