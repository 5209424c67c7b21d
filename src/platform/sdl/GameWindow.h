#pragma once
// Runs a world in a window: the real-time loop with input, rendering, the interface, sound and
// the window's own keys (F11 and Alt+Enter toggle fullscreen; F12 saves a screenshot in the profile
// folder; closing the window quits).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include <glm/glm.hpp>

namespace quarrow {

class Engine;

struct WindowRunOptions {
    std::optional<glm::ivec2> size;    // instead of the remembered size (and not remembered)
    std::filesystem::path screenshot;  // written after frame afterFrames, then the loop ends
    int afterFrames = 0;               // > 0: stop after this many frames
    // > 0 (with screenshot): the picture is of the first frame drawn once this many ticks have
    // run, then the loop ends; frames drawn before do not count.
    std::int64_t afterTicks = 0;
    std::int64_t maxTicks = -1;
    bool audio = true;
    // Frame times are kept and, at the end, their average and 1% low printed on stdout
    // (the first frameStatsWarmup frames, and those of a screen that hides the world, left out).
    bool frameStats = false;
    int frameStatsWarmup = 120;
    // Called once, after the first frame is on screen (development flags hook in here).
    std::function<void(Engine&)> afterFirstFrame;
    // When the process started, for the "first frame" line.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

enum WindowExit { kWindowOk = 0, kWindowNoDisplay = 3, kWindowScreenshotFailed = 4 };

// Opens the window and runs until it is closed (or the options say stop). Before the first tick
// the engine gets its InputState, Screen and (unless disabled) audio output. A missing display
// or OpenGL 3.3 is reported on stderr and returns kWindowNoDisplay.
int RunWindowed(Engine& engine, const WindowRunOptions& options);

}  // namespace quarrow
