#pragma once
// The shared-data entity as the level maker sees it. On the network this is GlobalData (the
// replicated virtualLevelArray and levelIsReady); tests and single-process tools use a plain
// object. The entity that implements it outlives the level maker's use of it, or is unset with
// LevelMaker::AddDataScript(nullptr) before it goes.
#include <string>
#include <vector>

namespace quarrow {

class LevelSource {
public:
    virtual ~LevelSource() = default;
    // Host: publishes the level's rows and marks them ready; 1 (and nothing written) when the
    // level has more rows than the shared state holds, else 0.
    virtual int SyncLevel(const std::vector<std::string>& level) = 0;
    // Elements 0 to rows - 1 of the shared rows, in order.
    virtual std::vector<std::string> GetLevelState(int rows) const = 0;
    // The shared rows hold a complete level that peers may load.
    virtual bool LevelIsReady() const = 0;
    // Host: one more peer has built the shared level.
    virtual void AddPlayerLoadedIn() = 0;
};

}  // namespace quarrow
