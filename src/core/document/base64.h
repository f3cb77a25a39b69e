// The standard Base64 codec (RFC 4648 alphabet, "=" padding, no line breaks).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

std::string bytesToBase64(std::span<const uint8_t> bytes);
// Accepts what a browser's atob accepts: optional padding and ASCII white space.
// Throws Error on any other character.
std::vector<uint8_t> base64ToBytes(std::string_view text);

}  // namespace tolva
