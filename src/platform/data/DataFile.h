#pragma once
// Tuning values from TOML files under data/. Every accessor checks kind and presence; a problem
// throws DataError whose text names the file, the line and the key, and start-up stops on it.
//
//   DataFile f = DataFile::Load(DataPath("enemies.toml"));
//   float speed = f.root().Table("Zombie").Float("speed");
#include <glm/glm.hpp>
#include <toml.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarrow {

struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class DataTable {
public:
    DataTable(std::shared_ptr<const toml::value> file, const toml::value* value, std::string path)
        : file_(std::move(file)), value_(value), path_(std::move(path)) {}

    bool Has(std::string_view key) const;
    float Float(std::string_view key) const;  // ints are accepted too; nan and inf are not
    float Float(std::string_view key, float fallback) const;
    int Int(std::string_view key) const;
    int Int(std::string_view key, int fallback) const;
    bool Bool(std::string_view key) const;
    bool Bool(std::string_view key, bool fallback) const;
    std::string String(std::string_view key) const;
    std::string String(std::string_view key, std::string_view fallback) const;
    std::vector<float> Floats(std::string_view key) const;  // finite, as Float
    // Checked readers shared by every data file.
    float PositiveFloat(std::string_view key) const;     // > 0
    float NonNegativeFloat(std::string_view key) const;  // >= 0
    glm::vec2 Vec2(std::string_view key) const;          // [x, y]
    glm::vec3 Vec3(std::string_view key) const;          // [x, y, z]
    // "#rrggbb" or "#rrggbbaa" as seen on screen (sRGB), returned in linear light (what the
    // renderer lights and blends with).
    glm::vec4 Colour(std::string_view key) const;
    // The same colour as written, for the interface, which draws sRGB values as they are.
    glm::vec4 ScreenColour(std::string_view key) const;
    std::vector<glm::vec4> ScreenColours(std::string_view key) const;  // an array of them
    std::vector<int> Ints(std::string_view key) const;
    std::vector<std::string> Strings(std::string_view key) const;
    DataTable Table(std::string_view key) const;
    std::vector<DataTable> Tables(std::string_view key) const;  // an array of tables
    std::vector<std::string> Keys() const;

    // "file:line: key 'a.b'": where an error about this key should point.
    std::string Where(std::string_view key) const;
    // Throws a DataError about key with the reason.
    [[noreturn]] void Fail(std::string_view key, std::string_view reason) const;

private:
    const toml::value& At(std::string_view key) const;
    std::shared_ptr<const toml::value> file_;  // keeps the parsed file alive
    const toml::value* value_;
    std::string path_;  // dotted path of this table inside its file
};

class DataFile {
public:
    static DataFile Load(const std::filesystem::path& file);
    DataTable root() const { return DataTable(value_, value_.get(), ""); }

private:
    std::shared_ptr<const toml::value> value_;
};

// data/ beside the sources, or $QUARROW_DATA when set.
std::filesystem::path DataDir();
std::filesystem::path DataPath(std::string_view relative);

}  // namespace quarrow
