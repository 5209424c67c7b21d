/*
 * Converts between address text and ENet's host and port pair. Parsing splits at the last colon,
 * so text without one is taken as a bare port, and the host is resolved last.
 */
#include "net/EnetAddress.h"

#include <charconv>

namespace quarrow {

bool ParseEnetAddress(std::string_view text, ENetAddress& out, bool listening) {
    std::string_view host, port = text;
    if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    unsigned value = 0;
    // The number must use up the whole port text: "80x" and "" both fail.
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // Port 0 only to listen: the kernel chooses a free one.
    if (ec != std::errc() || end != port.data() + port.size() || value > 65535 ||
        (value == 0 && !listening))
        return false;
    out.port = enet_uint16(value);
    if (host.empty() || host == "*") {
        if (!listening) return false;
        out.host = ENET_HOST_ANY;
        return true;
    }
    // Resolving a name can block on a DNS lookup. out.port is already set if this fails.
    return enet_address_set_host(&out, std::string(host).c_str()) == 0;
}

std::string FormatEnetAddress(const ENetAddress& address) {
    char ip[64] = {};
    enet_address_get_host_ip(&address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(address.port);
}

}  // namespace quarrow
