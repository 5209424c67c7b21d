/*
 * Turns a map's text grid into a FixedMap, then into scene objects. LoadFixedMap reads the file
 * and passes its text to ParseFixedMap, where a MapParser checks the grid, finds the start cell
 * and derives object positions and floor rectangles measured from that cell. BuildPremadeLevel
 * then makes an inactive root holding the floor and its own copy of the map. The objects follow
 * later, when PremadeLevel::Start calls BuildMapObjects. Errors in the text surface as a DataError
 * during parsing, before any scene object exists.
 */
#include "match/FixedMaps.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/data/DataFile.h"
#include "platform/model/BlockyModel.h"

namespace quarrow {
namespace {

// Splits at '\n' and drops one '\r' before it, so both kinds of line ending give the same rows. A
// newline at the very end adds no row: "ab\r\ncd\n" gives "ab" and "cd". A blank line elsewhere
// stays as an empty row, which CheckShape then rejects.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(begin, end - begin));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        begin = end + 1;
    }
    return lines;
}

// Names a character for an error message. Blanks and bytes outside visible ASCII would be
// unreadable in quotes, so they are put in words or hex; the cast keeps bytes from 0x80 up
// positive where char is signed.
std::string Shown(char ch) {
    if (ch >= '!' && ch <= '~') return fmt::format("'{}'", ch);
    if (ch == ' ') return "a space";
    if (ch == '\t') return "a tab";
    return fmt::format("the byte 0x{:02x}", static_cast<unsigned char>(ch));
}

// Parses one map. It owns the split rows but only refers to the file label, legend and grid, so
// those must outlive it. Rows and columns are counted from 0 inside and from 1 in messages.
class MapParser {
public:
    MapParser(std::string_view text, const std::string& file, const MapLegend& legend,
              const GridBounds& grid)
        : lines_(SplitLines(text)), file_(file), legend_(legend), grid_(grid) {}

    FixedMap Parse(std::string name) {
        FixedMap map;
        map.name = std::move(name);
        // The order matters: CheckShape makes lines_[0] and the legend lookups valid for the later
        // steps, and FindStart sets the origin that CellX and CellZ subtract.
        CheckShape();
        map.lines = int(lines_.size());
        map.columns = int(lines_[0].size());
        FindStart();
        CheckFit();
        CheckStartCorner();
        CheckVoidEdges();
        Place(map);
        Floor(map);
        // Place has filled the counts by now, keyed by template name. No single cell is to blame
        // for a missing spawner, so the error points at the first one.
        if (map.counts["Spawner"] == 0) Fail(1, 1, "the map has no spawner (legend: \"Spawner\")");
        return map;
    }

private:
    [[noreturn]] void Fail(int line, int column, std::string_view why) const {
        throw DataError(fmt::format("{}:{}:{}: {}", file_, line, column, why));
    }

    // Does no bounds check of its own: callers keep i and j inside the rows. CheckShape has
    // already made sure that the character there is in the legend.
    const LegendEntry& Entry(int i, int j) const { return legend_.at(lines_[i][j]); }

    void CheckShape() {
        if (lines_.empty() || lines_[0].empty()) Fail(1, 1, "the map is empty");
        const std::size_t width = lines_[0].size();
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const std::string& line = lines_[i];
            // Points at the first column where the lengths part. With a first row of 8, a row of 5
            // is reported at column 6 (the first missing character) and a row of 10 at column 9
            // (the first extra one).
            if (line.size() != width)
                Fail(int(i) + 1, int(std::min(line.size(), width)) + 1,
                     fmt::format("this row has {} characters but the first has {}: every row of "
                                 "a map must be equally long",
                                 line.size(), width));
            for (std::size_t j = 0; j < line.size(); ++j)
                if (!legend_.contains(line[j]))
                    Fail(int(i) + 1, int(j) + 1,
                         fmt::format("unknown character {}: it is not in the legend of "
                                     "data/level.toml [maps.legend]",
                                     Shown(line[j])));
        }
    }

    // Requires exactly one start cell, because the world origin hangs on it. The scan goes on
    // after the first find so that a second start is reported together with the place of the
    // first.
    void FindStart() {
        bool found = false;
        for (int i = 0; i < int(lines_.size()); ++i)
            for (int j = 0; j < int(lines_[i].size()); ++j) {
                if (Entry(i, j).kind != LegendEntry::Kind::Start) continue;
                if (found)
                    Fail(i + 1, j + 1,
                         fmt::format("a second player start: the first is at line {}, column {}",
                                     startLine_ + 1, startCol_ + 1));
                found = true;
                startLine_ = i;
                startCol_ = j;
            }
        if (!found) Fail(1, 1, "the map has no player start (legend: \"start\")");
    }

    // World cell of text cell (i, j): the start cell's low corner is the origin.
    int CellX(int j) const { return j - startCol_; }
    // Text lines run southwards while Z grows northwards, hence the reversed subtraction. With the
    // start at row 5, column 3, the cell at row 2, column 7 has X 4 and Z 3.
    int CellZ(int i) const { return startLine_ - i; }

    void CheckFit() const {
        for (int i = 0; i < int(lines_.size()); ++i)
            for (int j = 0; j < int(lines_[i].size()); ++j) {
                // Offsets from the grid's lowest corner, which must lie in 0 to cols - 1 and 0 to
                // rows - 1. With the default bounds a cell X of -50 gives 0 and 49 gives 99; 50
                // gives 100 and fails.
                const int gx = CellX(j) - grid_.topLeftX, gz = CellZ(i) - grid_.topLeftZ;
                if (gx < 0 || gx >= grid_.cols || gz < 0 || gz >= grid_.rows)
                    Fail(i + 1, j + 1,
                         fmt::format("the map is too large for the {} x {} pathfinding grid: "
                                     "with its start at the world origin this cell lies outside",
                                     grid_.cols, grid_.rows));
            }
    }

    void CheckStartCorner() const {
        // Players appear on the start cell's south-west corner, touching three more cells.
        const auto open = [&](int i, int j) {
            // A cell off the text counts as closed, so a start in the first column or on the last
            // line is refused.
            if (i < 0 || i >= int(lines_.size()) || j < 0 || j >= int(lines_[i].size()))
                return false;
            const LegendEntry::Kind k = Entry(i, j).kind;
            return k == LegendEntry::Kind::Floor || k == LegendEntry::Kind::Start;
        };
        if (!open(startLine_, startCol_ - 1) || !open(startLine_ + 1, startCol_) ||
            !open(startLine_ + 1, startCol_ - 1))
            Fail(startLine_ + 1, startCol_ + 1,
                 "the player start needs floor to its west, south and south-west: players "
                 "appear on the corner these cells share");
    }

    // Only walls and obstacles may border the void: anything else there could be walked off.
    void CheckVoidEdges() const {
        for (int i = 0; i < int(lines_.size()); ++i)
            for (int j = 0; j < int(lines_[i].size()); ++j) {
                const LegendEntry& e = Entry(i, j);
                // Void and blocking cells need no check of their own; each remaining cell looks at
                // its four side neighbours, not the diagonal ones.
                if (e.kind == LegendEntry::Kind::Void || e.blocks) continue;
                for (const auto& [di, dj] :
                     {std::pair(-1, 0), std::pair(1, 0), std::pair(0, -1), std::pair(0, 1)}) {
                    const int li = i + di, lj = j + dj;
                    if (li >= 0 && li < int(lines_.size()) && lj >= 0 &&
                        lj < int(lines_[li].size()) &&
                        Entry(li, lj).kind == LegendEntry::Kind::Void)
                        Fail(i + 1, j + 1,
                             fmt::format("{} borders the void at line {}, column {}: put a wall "
                                         "between them",
                                         Shown(lines_[i][j]), li + 1, lj + 1));
                }
            }
    }

    // Runs of ground on each line, merged with identical runs on the lines below.
    void Floor(FixedMap& map) const {
        // A rectangle of ground in text cells: end is one past the last column, while lastLine is
        // itself included.
        struct Run {
            int begin, end, firstLine, lastLine;
        };
        // open holds the rectangles that reach the previous line and may still grow; done holds
        // those that ended above it.
        std::vector<Run> open, done;
        for (int i = 0; i < int(lines_.size()); ++i) {
            std::vector<Run> runs;
            for (int j = 0; j < int(lines_[i].size());) {
                if (Entry(i, j).kind == LegendEntry::Kind::Void) {
                    ++j;
                    continue;
                }
                int k = j;
                while (k < int(lines_[i].size()) && Entry(i, k).kind != LegendEntry::Kind::Void)
                    ++k;
                runs.push_back({j, k, i, i});
                j = k;
            }
            // A run with the same columns as an open rectangle takes over its first line, so the
            // rectangle grows by one line. Any difference in begin or end starts a new one:
            // columns 0 to 5 on two lines, then 0 to 3 on the next, give two rectangles.
            for (Run& r : runs)
                for (const Run& o : open)
                    if (o.begin == r.begin && o.end == r.end) r.firstLine = o.firstLine;
            for (const Run& o : open) {
                const bool continued = std::any_of(runs.begin(), runs.end(), [&](const Run& r) {
                    return r.begin == o.begin && r.end == o.end;
                });
                if (!continued) done.push_back(o);
            }
            open = std::move(runs);
        }
        // Rectangles that touch the last line have no line below to close them, so they are added
        // here.
        done.insert(done.end(), open.begin(), open.end());
        // The last line is the southern one and gives the lower Z; the first line's north edge is
        // one above its cell. With the start at row 4, column 1, columns 0 to 2 on rows 1 and 2
        // become (-1, 2) to (2, 4).
        for (const Run& r : done)
            map.floor.push_back({{float(CellX(r.begin)), float(CellZ(r.lastLine))},
                                 {float(CellX(r.end)), float(CellZ(r.firstLine) + 1)}});
    }

    // Reads west to east, north to south, so the first unclaimed cell of an object is the
    // north-west corner of its footprint. Claim marks the rest, which keeps an object of several
    // cells from being placed again.
    void Place(FixedMap& map) {
        std::vector<std::string> claimed(lines_.size(), std::string(lines_[0].size(), '\0'));
        for (int i = 0; i < int(lines_.size()); ++i)
            for (int j = 0; j < int(lines_[i].size()); ++j) {
                const LegendEntry& e = Entry(i, j);
                if (e.kind != LegendEntry::Kind::Object || claimed[i][j]) continue;
                Claim(i, j, e, claimed);
                // Centre of the footprint: length runs east from the cell's west edge, width runs
                // south from its north edge. At cell X 3, Z 5, a length of 2 and width of 1 give x
                // = 4 and z = 5.5.
                const float x = float(CellX(j)) + float(e.length) * 0.5f;
                const float z = float(CellZ(i)) + 1.0f - float(e.width) * 0.5f;
                map.objects.push_back({e.templateName, {x, 0.0f, z}});
                ++map.counts[e.templateName];
            }
    }

    // A footprint of several cells is written as a whole block of its character.
    void Claim(int i, int j, const LegendEntry& e, std::vector<std::string>& claimed) const {
        const char ch = lines_[i][j];
        for (int di = 0; di < e.width; ++di)
            for (int dj = 0; dj < e.length; ++dj) {
                const int li = i + di, lj = j + dj;
                // Fails at the first cell that is off the map, holds another character or belongs
                // to an earlier block. For a footprint 2 long and 1 wide, "OOO" followed by
                // another character fails on that character: the third O starts a block it cannot
                // complete.
                if (li >= int(lines_.size()) || lj >= int(lines_[li].size()) ||
                    lines_[li][lj] != ch || claimed[li][lj])
                    Fail(li + 1, lj + 1,
                         fmt::format("{} stands for {}, {} cells wide and {} deep: its "
                                     "characters must fill whole blocks of that size",
                                     Shown(ch), e.templateName, e.length, e.width));
                claimed[li][lj] = 1;
            }
    }

    std::vector<std::string> lines_;
    const std::string& file_;
    const MapLegend& legend_;
    const GridBounds& grid_;
    int startLine_ = 0, startCol_ = 0;
};

}  // namespace

FixedMap ParseFixedMap(std::string_view text, const std::string& fileLabel, std::string name,
                       const MapLegend& legend, const GridBounds& grid) {
    return MapParser(text, fileLabel, legend, grid).Parse(std::move(name));
}

FixedMap LoadFixedMap(const std::filesystem::path& file, std::string name, const MapLegend& legend,
                      const GridBounds& grid) {
    // Binary mode keeps the bytes as stored on each platform; SplitLines deals with the line
    // endings.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(fmt::format("{}: cannot be read", file.string()));
    std::ostringstream text;
    text << in.rdbuf();
    return ParseFixedMap(text.str(), file.string(), std::move(name), legend, grid);
}

GameObject& BuildPremadeLevel(Engine& engine, const FixedMap& map, const MapEntry& look) {
    GameObject& root = engine.CreateObject(map.name);
    // Inactive before anything is added: nothing of it starts until this map is chosen.
    root.SetActive(false);
    GameObject& floor = engine.CreateObject("Floor");
    BlockyModel& model = floor.AddComponent<BlockyModel>();
    model.castsShadow = false;
    model.isStatic = true;
    for (const auto& [lo, hi] : map.floor) {
        const glm::vec2 size = hi - lo, centre = (hi + lo) * 0.5f;
        // The box is 0.1 high and centred at -1.05, which puts its top at Y = -1. A rectangle from
        // (-1, 2) to (2, 4) gives a size of 3 by 2 around (0.5, 3).
        model.AddBox({size.x, 0.1f, size.y}, {centre.x, -1.05f, centre.y}, look.floor);
    }
    floor.SetParent(&root, true);
    PremadeLevel& level = root.AddComponent<PremadeLevel>();
    level.map = map;
    level.wallTint = look.wallTint;
    return root;
}

void BuildMapObjects(GameObject& root, const FixedMap& map, const glm::vec4& wallTint) {
    Engine& engine = root.engine();
    for (const MapPlacement& p : map.objects) {
        GameObject* o = engine.Instantiate(p.templateName, p.position);
        // A template that yields no object is skipped and the rest of the map is still built.
        if (!o) continue;
        // The tint multiplies the model's own, so a wallTint of all ones leaves the walls as they
        // are. Other templates keep their colours.
        if (p.templateName == "Wall")
            if (BlockyModel* m = o->GetComponent<BlockyModel>()) m->tint *= wallTint;
        o->SetParent(&root, true);
    }
}

// The flag makes repeated starts harmless: without it a second call would add every object again.
void PremadeLevel::Start() {
    if (built) return;
    built = true;
    BuildMapObjects(gameObject(), map, wallTint);
}

}  // namespace quarrow
