#pragma once
// Text in UTF-8 (our strings), UTF-16 little-endian (the cipher's plaintext and salt) and Base64
// (the stored form of cipher bytes). Broken sequences become U+FFFD, as a text decoder does.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TextEncoding {
std::string DecodeUtf8(std::span<const uint8_t> bytes);  // valid UTF-8, no byte-order mark kept
std::string ToValidUtf8(std::string_view text);          // the same text with broken sequences replaced
std::vector<uint8_t> Utf8ToUtf16LE(std::string_view text);
std::string Utf16LEToUtf8(std::span<const uint8_t> bytes);
std::string ToBase64(std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> FromBase64(std::string_view text);  // nothing when not Base64
}  // namespace TextEncoding
