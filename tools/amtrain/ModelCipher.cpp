/*
 * Reads the model key, enciphers and deciphers whole strings in memory with mbedTLS triple DES,
 * and computes hex digests. encipher and decipher undo each other when given the same key, and
 * each sets up and frees its own cipher context.
 */
#include "ModelCipher.h"

#include <mbedtls/des.h>
#include <mbedtls/sha256.h>

#include <cstdio>
#include <cstring>

#include "platform/Profile.h"

namespace amtrain {
namespace {

constexpr size_t kBlock = 8;

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// Two digits make one byte: "4f" gives 4 * 16 + 15 = 79. A bad digit stops the loop, so on false
// the key may already be partly overwritten.
bool readModelKey(const std::string& path, unsigned char key[kModelKeyBytes]) {
    std::string hex = plat::readProfileString(path, "Model", "Key", "");
    if (hex.size() != 2 * kModelKeyBytes)
        return false;
    for (size_t i = 0; i < kModelKeyBytes; ++i) {
        int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        key[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return true;
}

std::string encipher(const std::string& plain, const unsigned char key[kModelKeyBytes]) {
    // Padding is added even to whole blocks, so that decipher finds a count in the last byte: 10
    // bytes get 6 more, 16 bytes get 8 more, and empty text becomes one block.
    size_t pad = kBlock - plain.size() % kBlock;
    std::string padded = plain + std::string(pad, static_cast<char>(pad));
    std::string out(padded.size(), '\0');
    mbedtls_des3_context ctx;
    mbedtls_des3_init(&ctx);
    mbedtls_des3_set3key_enc(&ctx, key);
    for (size_t i = 0; i < padded.size(); i += kBlock)
        mbedtls_des3_crypt_ecb(&ctx, reinterpret_cast<const unsigned char*>(padded.data() + i),
                               reinterpret_cast<unsigned char*>(&out[i]));
    mbedtls_des3_free(&ctx);
    return out;
}

// plain is cleared first and set only at the end, so it is empty whenever the result is false.
bool decipher(const std::string& cipher, const unsigned char key[kModelKeyBytes], std::string& plain) {
    plain.clear();
    // Rejecting empty input also guarantees that out.back() below has a byte to read.
    if (cipher.empty() || cipher.size() % kBlock)
        return false;
    std::string out(cipher.size(), '\0');
    mbedtls_des3_context ctx;
    mbedtls_des3_init(&ctx);
    mbedtls_des3_set3key_dec(&ctx, key);
    for (size_t i = 0; i < cipher.size(); i += kBlock)
        mbedtls_des3_crypt_ecb(&ctx, reinterpret_cast<const unsigned char*>(cipher.data() + i),
                               reinterpret_cast<unsigned char*>(&out[i]));
    mbedtls_des3_free(&ctx);
    unsigned pad = static_cast<unsigned char>(out.back());
    if (pad > kBlock)
        return false;
    // The last byte states the length, and that many bytes at the end must repeat it: a last byte
    // of 3 needs 3, 3, 3.
    for (size_t i = 1; i <= pad; ++i)
        if (static_cast<unsigned char>(out[out.size() - i]) != pad)
            return false;
    out.resize(out.size() - pad);
    plain = std::move(out);
    return true;
}

std::string sha256Hex(const std::string& data) {
    unsigned char digest[32];
    // The final argument 0 selects SHA-256; 1 would select SHA-224.
    mbedtls_sha256_ret(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, 0);
    std::string hex;
    char two[3];
    for (unsigned char b : digest) {
        // The leading zero matters: byte 10 must give "0a" for the digest to have its 64 digits.
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

}  // namespace amtrain
