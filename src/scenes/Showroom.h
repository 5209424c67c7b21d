#pragma once
// The showroom (`quarrow --showroom`): every blocky model of the game on a turntable, with the
// lights, effects, sounds and interface widgets around them. It is the renderer's test scene
// and the art review. Models join it from the templates that build them:
//
//   RegisterShowroomModel(engine, "Zombie", "Enemy");  // shown as "Zombie", built by "Enemy"
#include <string>
#include <vector>

namespace quarrow {

class Engine;

constexpr int kShowroomScene = 2;

// Adds a model to the showroom; templateName must build an object with a BlockyModel (on it
// or a child). A name shown twice is replaced.
void RegisterShowroomModel(Engine& engine, std::string name, std::string templateName);

struct ShowroomEntry {
    std::string name;
    std::string templateName;
};
// What the showroom will show, in registration order.
std::vector<ShowroomEntry> ShowroomModels(Engine& engine);

// Registers the "Showroom" scene and its placeholder models (a character, a zombie, a wall block
// and a store kiosk).
void RegisterShowroom(Engine& engine);

}  // namespace quarrow
