// The model files' cipher: triple DES with three independent keys, one
// 8-byte block after the other, the plain text padded to whole blocks with
// p bytes of value p (1 to 8).
#pragma once

#include <cstdint>
#include <string>

namespace amtrain {

constexpr size_t kModelKeyBytes = 24;

// The key in a key file: "[Model]" section, "Key=" 48 hexadecimal digits.
// False when the file, the key or its digits are missing or malformed.
bool readModelKey(const std::string& path, unsigned char key[kModelKeyBytes]);

std::string encipher(const std::string& plain, const unsigned char key[kModelKeyBytes]);

// False when the length is not a whole number of blocks or the padding is
// not p bytes of value p (a last byte of 0 keeps the whole last block).
bool decipher(const std::string& cipher, const unsigned char key[kModelKeyBytes], std::string& plain);

// SHA-256 of `data` in lower-case hexadecimal.
std::string sha256Hex(const std::string& data);

}  // namespace amtrain
