#pragma once

// MD5: the message digest of RFC 1321 over input that may come in pieces.
// Construct, update any number of times, finalize once, then hex_digest.
// Misuse (update or finalize after finalize, hex_digest before it) writes a
// line on the standard error stream and is otherwise ignored.

#include <cstdint>

class MD5 {
public:
    MD5();
    void init();
    void update(const unsigned char* input, unsigned int length);
    void finalize();
    // 32 lowercase hexadecimal digits and a NUL, in a buffer the caller
    // frees with delete[]; before finalize an empty text.
    char* hex_digest();

private:
    void transform(const unsigned char block[64]);
    static void encode(unsigned char* output, const uint32_t* input, unsigned int length);
    static void decode(uint32_t* output, const unsigned char* input, unsigned int length);

    uint32_t state[4];
    uint32_t count[2];  // bits, low word first
    unsigned char buffer[64];
    unsigned char digest[16];
    unsigned char finalized;
};
