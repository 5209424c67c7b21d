/*
 * Loads TOML files and reads typed values from their tables, turning a missing key, a wrong kind
 * or a bad value into a DataError that names file, line and key path. Load goes through a cache of
 * parsed files. The typed readers fetch a value with At, check its kind and report through Fail,
 * which asks Where for the place. Readers for vectors and colours build on the simpler ones, so
 * they inherit those checks. Nested tables carry their path along, which lets an error deep in a
 * file name the full route to the key.
 */
#include "platform/data/DataFile.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/data/Colour.h"

namespace quarrow {
namespace {
std::string Location(const toml::value& v) {
    const toml::source_location loc = v.location();
    return fmt::format("{}:{}", loc.file_name(), loc.line());
}
// The root table has an empty path and adds no dot: "speed" stays "speed", while under "player" it
// becomes "player.speed".
std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}
const char* KindName(toml::value_t t) {
    switch (t) {
        case toml::value_t::boolean:
            return "true/false";
        case toml::value_t::integer:
            return "an integer";
        case toml::value_t::floating:
            return "a number";
        case toml::value_t::string:
            return "a text";
        case toml::value_t::array:
            return "an array";
        case toml::value_t::table:
            return "a table";
        // The TOML date and time types share one name, as no reader here accepts them.
        default:
            return "a date or time";
    }
}
}  // namespace

// A missing key has no place of its own, so the location is that of the enclosing table. The
// lookup avoids At on purpose: At fails on a missing key, Fail calls Where, and the two would
// recurse without end.
std::string DataTable::Where(std::string_view key) const {
    const toml::value& v = Has(key) ? value_->as_table().at(std::string(key)) : *value_;
    return fmt::format("{}: key '{}'", Location(v), Join(path_, key));
}

// Does not return, so readers use the value after a failed check without a branch of their own.
void DataTable::Fail(std::string_view key, std::string_view reason) const {
    throw DataError(fmt::format("{}: {}", Where(key), reason));
}

// False also when the value is not a table at all, so At then reports the key as missing instead
// of letting as_table throw.
bool DataTable::Has(std::string_view key) const {
    return value_->is_table() && value_->as_table().count(std::string(key)) > 0;
}

const toml::value& DataTable::At(std::string_view key) const {
    if (!Has(key)) Fail(key, "is missing");
    return value_->as_table().at(std::string(key));
}

float DataTable::Float(std::string_view key) const {
    const toml::value& v = At(key);
    // Whole numbers are accepted, so a file may write 3 for 3.0.
    if (v.is_integer()) return float(v.as_integer());
    if (!v.is_floating()) Fail(key, fmt::format("expected a number, found {}", KindName(v.type())));
    // TOML has nan and inf; no speed, size or time of the game is one, and past the float range
    // a value becomes inf too.
    const float f = float(v.as_floating());
    if (!std::isfinite(f))
        Fail(key, fmt::format("expected a finite number, found {}", v.as_floating()));
    return f;
}
float DataTable::Float(std::string_view key, float fallback) const {
    // The fallback covers a missing key alone; a value of the wrong kind still throws. The other
    // fallback overloads behave the same.
    return Has(key) ? Float(key) : fallback;
}

int DataTable::Int(std::string_view key) const {
    const toml::value& v = At(key);
    if (!v.is_integer())
        Fail(key, fmt::format("expected an integer, found {}", KindName(v.type())));
    const auto i = v.as_integer();
    // TOML integers have 64 bits, so the range is tested before the cast: 3000000000 is refused,
    // not wrapped.
    if (i < INT32_MIN || i > INT32_MAX) Fail(key, "is out of the 32-bit range");
    return int(i);
}
int DataTable::Int(std::string_view key, int fallback) const {
    return Has(key) ? Int(key) : fallback;
}

bool DataTable::Bool(std::string_view key) const {
    const toml::value& v = At(key);
    if (!v.is_boolean())
        Fail(key, fmt::format("expected true or false, found {}", KindName(v.type())));
    return v.as_boolean();
}
bool DataTable::Bool(std::string_view key, bool fallback) const {
    return Has(key) ? Bool(key) : fallback;
}

std::string DataTable::String(std::string_view key) const {
    const toml::value& v = At(key);
    if (!v.is_string()) Fail(key, fmt::format("expected a text, found {}", KindName(v.type())));
    return v.as_string().str;
}
std::string DataTable::String(std::string_view key, std::string_view fallback) const {
    return Has(key) ? String(key) : std::string(fallback);
}

// Integers and floats may be mixed in one array, and an empty array gives an empty vector.
std::vector<float> DataTable::Floats(std::string_view key) const {
    const toml::value& v = At(key);
    if (!v.is_array())
        Fail(key, fmt::format("expected an array of numbers, found {}", KindName(v.type())));
    std::vector<float> out;
    for (const toml::value& e : v.as_array()) {
        if (e.is_integer()) {
            out.push_back(float(e.as_integer()));
            continue;
        }
        // Every earlier element added one entry, so out.size() is the zero-based index of the
        // current one. The other array readers count the same way.
        if (!e.is_floating()) Fail(key, fmt::format("element {} is not a number", out.size()));
        const float f = float(e.as_floating());
        if (!std::isfinite(f))
            Fail(key, fmt::format("element {} is not a finite number ({})", out.size(),
                                  e.as_floating()));
        out.push_back(f);
    }
    return out;
}

float DataTable::PositiveFloat(std::string_view key) const {
    const float v = Float(key);
    // Float has already refused nan and inf, so just the sign and zero are left to check.
    if (!(v > 0.0f)) Fail(key, "must be above 0");
    return v;
}

float DataTable::NonNegativeFloat(std::string_view key) const {
    const float v = Float(key);
    if (!(v >= 0.0f)) Fail(key, "must be 0 or more");
    return v;
}

glm::vec2 DataTable::Vec2(std::string_view key) const {
    const std::vector<float> v = Floats(key);
    // Floats has checked the elements by now, so a bad element is reported ahead of a wrong count.
    if (v.size() != 2) Fail(key, fmt::format("expected 2 numbers, found {}", v.size()));
    return {v[0], v[1]};
}

glm::vec3 DataTable::Vec3(std::string_view key) const {
    const std::vector<float> v = Floats(key);
    if (v.size() != 3) Fail(key, fmt::format("expected 3 numbers, found {}", v.size()));
    return {v[0], v[1], v[2]};
}

glm::vec4 DataTable::Colour(std::string_view key) const {
    // The file holds screen values; this reader gives the linear ones that lighting and blending
    // need, with alpha as written.
    return ScreenToLinear(ScreenColour(key));
}

glm::vec4 DataTable::ScreenColour(std::string_view key) const {
    const std::optional<glm::vec4> c = ParseScreenColour(String(key));
    if (!c) Fail(key, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return *c;
}

std::vector<glm::vec4> DataTable::ScreenColours(std::string_view key) const {
    std::vector<glm::vec4> out;
    // The whole list is read as texts first, so an element of another kind fails before any colour
    // is parsed.
    for (const std::string& text : Strings(key)) {
        const std::optional<glm::vec4> c = ParseScreenColour(text);
        if (!c)
            Fail(key, fmt::format("element {} is not a colour \"#rrggbb\" or \"#rrggbbaa\"",
                                  out.size()));
        out.push_back(*c);
    }
    return out;
}

std::vector<int> DataTable::Ints(std::string_view key) const {
    const toml::value& v = At(key);
    if (!v.is_array())
        Fail(key, fmt::format("expected an array of integers, found {}", KindName(v.type())));
    std::vector<int> out;
    for (const toml::value& e : v.as_array()) {
        if (!e.is_integer()) Fail(key, fmt::format("element {} is not an integer", out.size()));
        out.push_back(int(e.as_integer()));
    }
    return out;
}

std::vector<std::string> DataTable::Strings(std::string_view key) const {
    const toml::value& v = At(key);
    if (!v.is_array())
        Fail(key, fmt::format("expected an array of texts, found {}", KindName(v.type())));
    std::vector<std::string> out;
    for (const toml::value& e : v.as_array()) {
        if (!e.is_string()) Fail(key, fmt::format("element {} is not a text", out.size()));
        out.push_back(e.as_string().str);
    }
    return out;
}

DataTable DataTable::Table(std::string_view key) const {
    const toml::value& v = At(key);
    if (!v.is_table()) Fail(key, fmt::format("expected a table, found {}", KindName(v.type())));
    // Built on the address of the nested value, not on a copy, so the parsed tree must stay alive
    // while the table is used.
    return DataTable(file_, &v, Join(path_, key));
}

std::vector<DataTable> DataTable::Tables(std::string_view key) const {
    const toml::value& v = At(key);
    if (!v.is_array())
        Fail(key, fmt::format("expected an array of tables, found {}", KindName(v.type())));
    std::vector<DataTable> out;
    for (const toml::value& e : v.as_array()) {
        if (!e.is_table()) Fail(key, fmt::format("element {} is not a table", out.size()));
        // The index goes into the path: the second table of "waves" under "level" is
        // "level.waves[1]", and errors inside it start from there.
        out.emplace_back(file_, &e, fmt::format("{}[{}]", Join(path_, key), out.size()));
    }
    return out;
}

std::vector<std::string> DataTable::Keys() const {
    std::vector<std::string> out;
    // A value that is not a table gives an empty list, not an error.
    if (value_->is_table())
        for (const auto& [k, v] : value_->as_table()) out.push_back(k);
    return out;
}

namespace {

// Parsing is what costs (a level change, and every test that builds a game, loads the same files
// again and again): a file whose bytes are the same as last time shares that parse, which no one
// can change.
std::shared_ptr<const toml::value> Parse(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::make_shared<toml::value>(toml::parse(file.string()));  // its own error
    // The file is read in full on each call, so a changed file is noticed by its bytes and not by
    // its time stamp. Only the parse is saved.
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    struct Parsed {
        std::string bytes;
        std::shared_ptr<const toml::value> value;
    };
    // Guards the cache. It is not held while parsing, so two threads may parse the same file at
    // once; the later one replaces the entry, and both results stay valid through their shared
    // pointers.
    static std::mutex mutex;
    static std::unordered_map<std::string, Parsed> cache;
    const std::string key = file.string();
    {
        std::lock_guard lock(mutex);
        // The key is the path as given, so one file reached by two spellings has two entries.
        if (auto it = cache.find(key); it != cache.end() && it->second.bytes == bytes)
            return it->second.value;
    }
    std::istringstream text(bytes);
    // Passing the path as the name makes source locations, and so the error texts, name the file
    // though the parser reads from a string. A syntax error throws here, before anything is
    // stored.
    auto value = std::make_shared<const toml::value>(toml::parse(text, key));
    constexpr std::size_t kMostFiles = 256;  // tests write many files of their own
    std::lock_guard lock(mutex);
    // Drops everything at once when a store finds 256 entries. Trees still in use live on through
    // their shared pointers; later loads just parse again.
    if (cache.size() >= kMostFiles) cache.clear();
    cache[key] = {std::move(bytes), value};
    return value;
}

}  // namespace

DataFile DataFile::Load(const std::filesystem::path& file) {
    DataFile f;
    // Syntax errors and runtime errors both leave as DataError with the path in front, so callers
    // have one type to catch.
    try {
        f.value_ = Parse(file);
    } catch (const toml::syntax_error& e) {
        // toml11's own text already names the file and line; keep its first lines.
        std::string what = e.what();
        throw DataError(fmt::format("{}: not valid TOML:\n{}", file.string(), what));
    } catch (const std::runtime_error& e) {
        throw DataError(fmt::format("{}: cannot be read ({})", file.string(), e.what()));
    }
    return f;
}

std::filesystem::path DataDir() {
    // The environment variable wins over the directory fixed at build time; unset and empty count
    // the same. It is read on each call.
    if (const char* env = std::getenv("QUARROW_DATA"); env && *env) return env;
    return QUARROW_DATA_DIR;
}

std::filesystem::path DataPath(std::string_view relative) {
    // An absolute argument replaces the data directory, as the path operator / does.
    return DataDir() / relative;
}

}  // namespace quarrow
