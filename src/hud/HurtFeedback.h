#pragma once
// The local player's wounds at the screen's edge: a red vignette that flashes when a hit lands
// and beats slowly while health is low. Plain data stepped by the canvas, so it is tested
// without a window.
namespace quarrow {

class HurtFeedback {
public:
    // data/hud.toml [HurtFeedback]
    float flashSeconds = 0.6f;        // a hit's flash fades over this long
    float flashAlpha = 0.55f;         // at the edge, for a hit of a quarter of the health or more
    float lowHealthFraction = 0.35f;  // of the full health, at or below which the edge beats
    float lowAlpha = 0.38f;           // the beat's strongest, at nearly no health
    float beatsPerSecond = 1.1f;

    // Once a frame with the player's health now. A drop is a hit; a rise (healing, a respawn)
    // is not. Dead (health 0 or less): nothing shows, the game-over screen speaks instead.
    void Update(float health, float maxHealth, float dt);
    // How red the edge is now, 0..1.
    float alpha() const;

private:
    float flash_ = 0.0f;  // 0..1 of flashAlpha, draining
    float low_ = 0.0f;    // 0..1: how far below the low mark health is
    float time_ = 0.0f;
    float lastHealth_ = -1.0f;
};

}  // namespace quarrow
