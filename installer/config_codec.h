// The configuration cipher and compressor shared by the engine and the package builder.
//
// Cipher: ChaCha20 (RFC 8439) with a 256-bit key = SHA-256 of the file's key text and an
// all-zero nonce, behind a 4-byte tag "YYC1". Each enciphered file has its own key text (below),
// so no two files share a key stream. The key texts necessarily travel inside the engine: this
// keeps the wizard texts and scripts from casual reading, it is not a secret against the user.
//
// Compressor: a byte-oriented LZ77 of our own behind the tag "YYZ1" and the original size
// (4 bytes, little endian). Tokens: 0x00-0x7F literal run of (t + 1) bytes; 0x80-0xFF a match of
// (t - 0x80 + 3) bytes at the distance in the next two bytes (little endian, 1..65535).
// The decompressor checks every length and distance; a damaged input yields nullopt.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace installer {

// Key texts of the enciphered configuration files.
inline constexpr std::string_view kKeyGuiText = "yy-setup/GUItext.ini/1";
inline constexpr std::string_view kKeyComponents = "yy-setup/choosegment.ini/1";
inline constexpr std::string_view kKeyExcept = "yy-setup/Except.ini/1";

// The engine's resource "KEY" (type 250): its MD5 digest, as lowercase hex, is the password of
// the configuration archive.
inline constexpr unsigned char kKeyResource[3] = {0x59, 0x59, 0x6B};
std::string ConfigArchivePassword();

// The raw ChaCha20 block function and stream (exposed for the known-answer tests).
void ChaCha20Xor(const std::array<uint8_t, 32>& key, const std::array<uint8_t, 12>& nonce, uint32_t counter,
                 std::string& data);

std::string Encipher(std::string_view plain, std::string_view keyText);
std::optional<std::string> Decipher(std::string_view cipher, std::string_view keyText);

std::string Compress(std::string_view plain);
// maxSize bounds the declared output size (damaged or hostile data cannot claim gigabytes).
std::optional<std::string> Decompress(std::string_view packed, size_t maxSize = 256u << 20);

}  // namespace installer
