/*
 * Computes an MD5 digest over input that arrives in pieces. update gathers bytes in a 64-byte
 * buffer and passes each full block to transform, which mixes it into the four state words.
 * finalize pads the last block, adds the length and stores the digest, which hex_digest then
 * prints. The bit count does double duty: it is the length that goes into the last block and it
 * tells how far the buffer is filled.
 */
#include "online/MD5_Module.h"

#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

// Chooses bit by bit: y where x has a 1, z where it has a 0. With x 1100, y 1010 and z 0110 the
// result is 1010. G does the same with z as the chooser between x and y.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }
// n must be 1 to 31, since a shift by 32 is undefined; the steps below use 4 to 23. Rotating
// 0x80000001 by 4 gives 0x00000018.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Changes a in place; the other words are read only. The sums are meant to wrap at 32 bits, and b
// is added after the rotation.
template <uint32_t (*Fn)(uint32_t, uint32_t, uint32_t)>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
    a += Fn(b, c, d) + x + ac;
    a = Rotl(a, s) + b;
}

}  // namespace

MD5::MD5() { init(); }

// Also clears the finalized mark, so calling it again makes the object ready for a new digest.
void MD5::init() {
    finalized = 0;
    count[0] = count[1] = 0;
    state[0] = 0x67452301;
    state[1] = 0xefcdab89;
    state[2] = 0x98badcfe;
    state[3] = 0x10325476;
    std::memset(buffer, 0, sizeof buffer);
    std::memset(digest, 0, sizeof digest);
}

void MD5::update(const unsigned char* input, unsigned int length) {
    if (finalized) {
        std::cerr << "MD5::update:  Can't update a finalized digest!" << std::endl;
        return;
    }
    // Bytes waiting in the buffer. After 100 bytes the count is 800 bits; 800 >> 3 is 100, and its
    // low six bits give 36.
    unsigned int index = (count[0] >> 3) & 0x3F;
    // A sum smaller than what was added has wrapped, which is the carry into the high word. The
    // next line adds the three bits that the shift by 3 pushes out: a length of 0x20000000 adds 0
    // to the low word and 1 to the high one.
    if ((count[0] += (uint32_t(length) << 3)) < (uint32_t(length) << 3)) count[1]++;
    count[1] += (uint32_t(length) >> 29);
    const unsigned int space = 64 - index;
    unsigned int i = 0;
    // With 36 bytes waiting and 100 new ones, 28 complete the buffer, 64 are processed straight
    // from the input and 8 are kept for later.
    if (length >= space) {
        std::memcpy(buffer + index, input, space);
        transform(buffer);
        for (i = space; i + 63 < length; i += 64) transform(input + i);
        index = 0;
    }
    // The test also keeps memcpy from being called for an empty input, whose pointer may be null.
    if (length > i) std::memcpy(buffer + index, input + i, length - i);
}

void MD5::finalize() {
    if (finalized) {
        std::cerr << "MD5::finalize:  Already finalized this digest!" << std::endl;
        return;
    }
    static const unsigned char padding[64] = {0x80};
    unsigned char bits[8];
    // The length must be saved before the padding, because update counts the padding bytes too.
    encode(bits, count, 8);
    const unsigned int index = (count[0] >> 3) & 0x3f;
    // Pads up to byte 56 of a block, leaving 8 for the length, and by at least one byte: 55
    // waiting bytes get 1, but 56 get 64 and run into another block.
    const unsigned int padLen = index < 56 ? 56 - index : 120 - index;
    update(padding, padLen);
    update(bits, 8);
    encode(digest, state, 16);
    std::memset(buffer, 0, sizeof buffer);
    // Set last, since the two update calls above would be refused once the mark is up.
    finalized = 1;
}

char* MD5::hex_digest() {
    if (!finalized) {
        std::cerr << "MD5::hex_digest:  Can't get digest if you haven't " << "finalized the digest!" << std::endl;
        // Allocated even for the empty text, so the caller can use delete[] in both cases.
        char* leeg = new char[1];
        leeg[0] = '\0';
        return leeg;
    }
    char* s = new char[33];
    for (int i = 0; i < 16; ++i) std::snprintf(s + i * 2, 3, "%02x", digest[i]);
    s[32] = '\0';
    return s;
}

// Writes the low byte first whatever the machine's own byte order: 0x67452301 becomes 01 23 45 67.
// length is in bytes and must be a multiple of 4.
void MD5::encode(unsigned char* output, const uint32_t* input, unsigned int length) {
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4) {
        output[j] = static_cast<unsigned char>(input[i] & 0xff);
        output[j + 1] = static_cast<unsigned char>((input[i] >> 8) & 0xff);
        output[j + 2] = static_cast<unsigned char>((input[i] >> 16) & 0xff);
        output[j + 3] = static_cast<unsigned char>((input[i] >> 24) & 0xff);
    }
}

void MD5::decode(uint32_t* output, const unsigned char* input, unsigned int length) {
    // The casts come before the shifts, as a byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4)
        output[i] = uint32_t(input[j]) | (uint32_t(input[j + 1]) << 8) | (uint32_t(input[j + 2]) << 16) |
                    (uint32_t(input[j + 3]) << 24);
}

void MD5::transform(const unsigned char block[64]) {
    // Works on copies, as the old state is needed again at the end. In the steps the four words
    // change places, so four steps in a row update each of them once.
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], x[16];
    decode(x, block, 64);
    // Round 1
    Step<F>(a, b, c, d, x[0], 7, 0xd76aa478);   Step<F>(d, a, b, c, x[1], 12, 0xe8c7b756);
    Step<F>(c, d, a, b, x[2], 17, 0x242070db);  Step<F>(b, c, d, a, x[3], 22, 0xc1bdceee);
    Step<F>(a, b, c, d, x[4], 7, 0xf57c0faf);   Step<F>(d, a, b, c, x[5], 12, 0x4787c62a);
    Step<F>(c, d, a, b, x[6], 17, 0xa8304613);  Step<F>(b, c, d, a, x[7], 22, 0xfd469501);
    Step<F>(a, b, c, d, x[8], 7, 0x698098d8);   Step<F>(d, a, b, c, x[9], 12, 0x8b44f7af);
    Step<F>(c, d, a, b, x[10], 17, 0xffff5bb1); Step<F>(b, c, d, a, x[11], 22, 0x895cd7be);
    Step<F>(a, b, c, d, x[12], 7, 0x6b901122);  Step<F>(d, a, b, c, x[13], 12, 0xfd987193);
    Step<F>(c, d, a, b, x[14], 17, 0xa679438e); Step<F>(b, c, d, a, x[15], 22, 0x49b40821);
    // Round 2
    Step<G>(a, b, c, d, x[1], 5, 0xf61e2562);   Step<G>(d, a, b, c, x[6], 9, 0xc040b340);
    // From here the block's words are not taken in order: this round starts at 1 and goes 5
    // further each step, modulo 16. Round 3 starts at 5 and goes by 3, round 4 starts at 0 and
    // goes by 7.
    Step<G>(c, d, a, b, x[11], 14, 0x265e5a51); Step<G>(b, c, d, a, x[0], 20, 0xe9b6c7aa);
    Step<G>(a, b, c, d, x[5], 5, 0xd62f105d);   Step<G>(d, a, b, c, x[10], 9, 0x02441453);
    Step<G>(c, d, a, b, x[15], 14, 0xd8a1e681); Step<G>(b, c, d, a, x[4], 20, 0xe7d3fbc8);
    Step<G>(a, b, c, d, x[9], 5, 0x21e1cde6);   Step<G>(d, a, b, c, x[14], 9, 0xc33707d6);
    Step<G>(c, d, a, b, x[3], 14, 0xf4d50d87);  Step<G>(b, c, d, a, x[8], 20, 0x455a14ed);
    Step<G>(a, b, c, d, x[13], 5, 0xa9e3e905);  Step<G>(d, a, b, c, x[2], 9, 0xfcefa3f8);
    Step<G>(c, d, a, b, x[7], 14, 0x676f02d9);  Step<G>(b, c, d, a, x[12], 20, 0x8d2a4c8a);
    // Round 3
    Step<H>(a, b, c, d, x[5], 4, 0xfffa3942);   Step<H>(d, a, b, c, x[8], 11, 0x8771f681);
    Step<H>(c, d, a, b, x[11], 16, 0x6d9d6122); Step<H>(b, c, d, a, x[14], 23, 0xfde5380c);
    Step<H>(a, b, c, d, x[1], 4, 0xa4beea44);   Step<H>(d, a, b, c, x[4], 11, 0x4bdecfa9);
    Step<H>(c, d, a, b, x[7], 16, 0xf6bb4b60);  Step<H>(b, c, d, a, x[10], 23, 0xbebfbc70);
    Step<H>(a, b, c, d, x[13], 4, 0x289b7ec6);  Step<H>(d, a, b, c, x[0], 11, 0xeaa127fa);
    Step<H>(c, d, a, b, x[3], 16, 0xd4ef3085);  Step<H>(b, c, d, a, x[6], 23, 0x04881d05);
    Step<H>(a, b, c, d, x[9], 4, 0xd9d4d039);   Step<H>(d, a, b, c, x[12], 11, 0xe6db99e5);
    Step<H>(c, d, a, b, x[15], 16, 0x1fa27cf8); Step<H>(b, c, d, a, x[2], 23, 0xc4ac5665);
    // Round 4
    Step<I>(a, b, c, d, x[0], 6, 0xf4292244);   Step<I>(d, a, b, c, x[7], 10, 0x432aff97);
    Step<I>(c, d, a, b, x[14], 15, 0xab9423a7); Step<I>(b, c, d, a, x[5], 21, 0xfc93a039);
    Step<I>(a, b, c, d, x[12], 6, 0x655b59c3);  Step<I>(d, a, b, c, x[3], 10, 0x8f0ccc92);
    Step<I>(c, d, a, b, x[10], 15, 0xffeff47d); Step<I>(b, c, d, a, x[1], 21, 0x85845dd1);
    Step<I>(a, b, c, d, x[8], 6, 0x6fa87e4f);   Step<I>(d, a, b, c, x[15], 10, 0xfe2ce6e0);
    Step<I>(c, d, a, b, x[6], 15, 0xa3014314);  Step<I>(b, c, d, a, x[13], 21, 0x4e0811a1);
    Step<I>(a, b, c, d, x[4], 6, 0xf7537e82);   Step<I>(d, a, b, c, x[11], 10, 0xbd3af235);
    Step<I>(c, d, a, b, x[2], 15, 0x2ad7d2bb);  Step<I>(b, c, d, a, x[9], 21, 0xeb86d391);
    // Added to the old state, not put in its place, so that the digest depends on the earlier
    // blocks too.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}
