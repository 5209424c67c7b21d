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
// How far above the highest identity in use a new one may be. A client takes the number after
// GetID's answer, so it needs 1; anything far beyond is an attempt to push GetID's answer to the
// top of the range, after which no client could take a new identity.
inline constexpr int kMaxIdentityLead = 100;

}  // namespace quarrow::leaderboard::limits
