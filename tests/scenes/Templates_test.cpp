// The game's object templates as registered together at start-up.
#include <gtest/gtest.h>

#include "enemies/EnemyConfig.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataFile.h"
#include "platform/model/WorldMarkers.h"
#include "scenes/Scenes.h"

namespace quarrow {
namespace {

// Every folder's templates register without a clash, and the one blood pool (left by zombies and
// players alike) is the one data/enemies.toml describes.
TEST(GameTemplates, RegisterOnceEachAndTheBloodPoolComesFromTheData) {
    Log::SetPrintEnabled(false);
    Engine engine;
    LogCapture log;
    ASSERT_NO_THROW(RegisterScenes(engine));
    EXPECT_FALSE(log.ContainsSubstring("registered twice"));
    const BloodPoolData data = LoadEnemyConfig(DataPath("enemies.toml")).bloodPool;
    GameObject* pool = engine.Instantiate("BloodPool");
    ASSERT_NE(pool, nullptr);
    const Decal* decal = pool->GetComponent<Decal>();
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->size, data.size);
    EXPECT_EQ(decal->colour, data.colour);
    Log::SetPrintEnabled(true);
}

}  // namespace
}  // namespace quarrow
