#pragma once
// Addresses as the transports and the relay take them: "port", ":port", "*:port" (every
// interface, only to listen) or "host:port", where host is an IPv4 address or a name.
#include <enet/enet.h>

#include <string>
#include <string_view>

namespace quarrow {

bool ParseEnetAddress(std::string_view text, ENetAddress& out, bool listening);
std::string FormatEnetAddress(const ENetAddress& address);  // "ip:port"

}  // namespace quarrow
