#pragma once
// The nineteen costume names, as the catalogue and the statistics keys spell them (costume name
// + "Kills", + "Found"), in their default catalogue order.
#include <string>
#include <vector>

namespace quarrow {

const std::vector<std::string>& CostumeNames();

}  // namespace quarrow
