#pragma once
// --crowd N: a fixed scene to measure frames in. Once play has begun on the host, N zombies
// stand on the open cells a few steps around the local player and walk in on him. They do
// no harm: the scene is measured with the player alive and his lights on.
namespace quarrow {

class Engine;

void AddCrowd(Engine& engine, int count);

}  // namespace quarrow
