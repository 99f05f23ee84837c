// SHA-256, so the tune checksums need no outside tool.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

std::string sha256Hex(const std::vector<uint8_t>& data);

}  // namespace synth
