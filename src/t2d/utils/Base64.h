// Base64 text for the bits that saved games and data files carry as text: side
// terrain of hexes, fog-of-war bits of sides, embedded particle textures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace t2d::utils
{

// Decodes base64 text (white space skipped); false for any other character.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out);
// Decodes the text up to its first "=" or character outside the base64
// alphabet; what came before it still counts.
void decodeBase64Prefix(const std::string& text, std::vector<uint8_t>& out);
// Standard base64 (RFC 4648 alphabet) with "=" padding.
std::string encodeBase64(const uint8_t* data, size_t size);

} // namespace t2d::utils
