#pragma once
// The lobby's pictures, rendered from the game's own models: a headshot of every costume (the
// texture HeadshotTexture names) and a picture of every map seen from above (the lobby panel's
// levelScreenshots). Asked once per menu scene; the renderer draws them (headless, nothing).
#include <string>
#include <vector>

#include "match/FixedMaps.h"
#include "match/LevelConfig.h"
#include "platform/model/OffscreenRenders.h"

namespace quarrow {

class Engine;

// Every costume of data/costumes.toml, built as the player wears it and framed on the head.
void RequestCostumeHeadshots(Engine& engine);

// The boxes of a fixed map from above: its floor, walls, spawners, stores and obstacles, in
// the looks of data/level.toml (on the map's own floor colour and wall tint).
std::vector<OffscreenBox> MapPictureBoxes(const LevelConfig& config, const FixedMap& map,
                                          const MapEntry& look);
// A level grid (the random map) the same way, on the random map's floor.
std::vector<OffscreenBox> GridPictureBoxes(const LevelConfig& config, const LevelGrid& grid);

// Asks for the picture of every map under textures[i] (textures[0] the random map, a sample
// of the generator's levels drawn from a fixed seed so every menu shows the same one).
void RequestMapPictures(Engine& engine, const LevelConfig& config,
                        const std::vector<FixedMap>& maps,
                        const std::vector<std::string>& textures);

}  // namespace quarrow
