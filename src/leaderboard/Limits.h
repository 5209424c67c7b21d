#pragma once
// What the service accepts from a client. A request outside these bounds is refused with a
// one-line reason; nothing of it is stored.
#include <cstddef>

namespace quarrow::leaderboard::limits {

// The whole upload form is about 2 KiB; a URL-encoded body past this is not a game client.
inline constexpr std::size_t kMaxBodyBytes = 8192;
// Names and device names: printable ASCII, so every board lines up and renders in any font.
inline constexpr std::size_t kMaxNameLength = 24;
inline constexpr std::size_t kMaxDeviceLength = 32;
// The longest list a client can ask for (its longest number column).
inline constexpr int kMaxRows = 100;
// A client's secret: 128 random bits as lowercase hex.
inline constexpr std::size_t kTokenLength = 32;

}  // namespace quarrow::leaderboard::limits
