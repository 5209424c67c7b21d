#include "netmodel/GameNetModel.h"

#include <filesystem>

#include "net/NetSession.h"
#include "netmodel/EnemyState.h"
#include "netmodel/Events.h"
#include "netmodel/ExplosivesState.h"
#include "netmodel/GameRules.h"
#include "netmodel/GlobalDataState.h"
#include "netmodel/ItemState.h"
#include "netmodel/LobbyState.h"
#include "netmodel/ObstacleState.h"
#include "netmodel/PlayerState.h"
#include "netmodel/PowerupState.h"
#include "netmodel/PrefabCatalog.h"
#include "netmodel/SpawnerState.h"
#include "platform/data/DataFile.h"

namespace quarrow {

namespace {

class Model final : public NetModel {
public:
    const StateType* FindStateType(int number) const override {
        switch (number) {
            case LobbyState::kNumber:
                return &LobbyState::Type();
            case ItemState::kNumber:
                return &ItemState::Type();
            case GlobalDataState::kNumber:
                return &GlobalDataState::Type();
            case EnemyState::kNumber:
                return &EnemyState::Type();
            case SpawnerState::kNumber:
                return &SpawnerState::Type();
            case ObstacleState::kNumber:
                return &ObstacleState::Type();
            case PowerupState::kNumber:
                return &PowerupState::Type();
            case PlayerState::kNumber:
                return &PlayerState::Type();
            case ExplosivesState::kNumber:
                return &ExplosivesState::Type();
            default:
                return nullptr;
        }
    }
    std::unique_ptr<NetEvent> MakeEvent(int number) const override {
        return quarrow::MakeEvent(number);
    }
    std::string_view PrefabTemplate(int id) const override {
        return PrefabCatalog::TemplateName(id);
    }
    int PrefabIdOf(std::string_view name) const override { return PrefabCatalog::IdOf(name); }
    // The level rows and placed items are read as a whole ("levelIsReady" means every row is
    // there; nPlacedItems counts the entries in use): they must not arrive out of order. A round
    // change must reach each peer before the enemies spawned after it, which travel reliably,
    // and the lobby's roster before the launch that takes it into the game.
    bool SendsReliably(const StateType& type) const override {
        return &type == &GlobalDataState::Type() || &type == &SpawnerState::Type() ||
               &type == &LobbyState::Type();
    }
    std::unique_ptr<SessionRules> MakeRules(NetSession& session) const override {
        return std::make_unique<GameRules>(session);
    }
};

}  // namespace

const NetModel& GameNetModel() {
    static const Model model;
    return model;
}

NetSession& InstallNetSession(Engine& engine, NetConfig config) {
    return engine.Provide(std::make_unique<NetSession>(engine, GameNetModel(), config));
}

NetSession& InstallNetSession(Engine& engine) {
    NetConfig config;
    const std::filesystem::path file = DataPath("net.toml");
    if (std::filesystem::exists(file)) {
        const DataTable root = DataFile::Load(file).root();
        if (root.Has("net")) config = LoadNetConfig(root.Table("net"));
    }
    return InstallNetSession(engine, config);
}

}  // namespace quarrow
