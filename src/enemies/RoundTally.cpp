#include "enemies/RoundTally.h"

#include <memory>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace quarrow {

RoundTally& RoundTally::Of(Engine& engine) {
    if (RoundTally* t = engine.Get<RoundTally>()) return *t;
    return engine.Provide(std::make_unique<RoundTally>());
}

void RoundTally::Start(int round, bool fromItsStart) {
    counts_.clear();
    started_ = true;
    round_ = round;
    counting_ = fromItsStart;
    if (counting_) counts_[round_] = 0;
}

void RoundTally::BeginRound(int round) {
    if (!started_) return;
    // Final now: said at once, so that a game cut short still shows the rounds it had.
    if (counting_) Log::Infof("Enemies in round {}: {}", round_, counts_[round_]);
    round_ = round;
    counting_ = true;
    counts_[round_] = 0;  // a round without enemies still shows
}

void RoundTally::CountEnemy() {
    if (counting_) ++counts_[round_];
}

std::string RoundTally::Text() const {
    std::string text;
    for (const auto& [round, enemies] : counts_)
        text += fmt::format("{}{}:{}", text.empty() ? "" : " ", round, enemies);
    return text;
}

}  // namespace quarrow
