/*
 * Checks the MD5 class against published digests, with input given in one piece or in several, and
 * its behaviour when calls come in the wrong order. The order it needs is update as often as
 * wanted, finalize once, then hex_digest.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "online/MD5_Module.h"

namespace {

// Hashes the input in pieces of the given lengths and then whatever remains. The lengths together
// must not exceed the input, because the remainder is unsigned and would wrap to a huge count.
std::string Digest(const std::string& input, const std::vector<unsigned int>& stukken = {}) {
    MD5 md5;
    unsigned int pos = 0;
    for (unsigned int n : stukken) {
        md5.update(reinterpret_cast<const unsigned char*>(input.data()) + pos, n);
        pos += n;
    }
    // With no pieces this is the whole input; for an empty input it is an update of 0 bytes.
    md5.update(reinterpret_cast<const unsigned char*>(input.data()) + pos, unsigned(input.size()) - pos);
    md5.finalize();
    // hex_digest hands over an array that the caller must delete, hence the `char[]` pointer.
    std::unique_ptr<char[]> hex(md5.hex_digest());
    return hex.get();
}

}  // namespace

// The test suite of RFC 1321, appendix A.5.
TEST(MD5, Rfc1321TestSuite) {
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, digest] : suite) EXPECT_EQ(Digest(input), digest) << '"' << input << '"';
}

// Pieces of any size give the digest of the whole; lengths around the
// padding boundary (55, 56, 63, 64, 65 bytes) agree with one piece.
TEST(MD5, PiecesAndPaddingBoundaries) {
    for (unsigned int lengte : {55u, 56u, 63u, 64u, 65u, 200u}) {
        const std::string input(lengte, 'q');
        const std::string heel = Digest(input);
        EXPECT_EQ(heel.size(), 32u);
        EXPECT_EQ(Digest(input, {1}), heel);
        // For 55 bytes the pieces are 27, 1 and the remaining 27.
        EXPECT_EQ(Digest(input, {lengte / 2, 1}), heel);
        if (lengte >= 129) {
            // 1 + 63 fills a 64-byte block exactly, 64 is a block by itself and 1 starts the next;
            // 200 leaves 71. The sum of 129 explains the condition above.
            EXPECT_EQ(Digest(input, {1, 63, 64, 1}), heel);
        }
    }
    // One million "a" (the usual long vector) in 1000-byte pieces.
    MD5 md5;
    const std::string duizend(1000, 'a');
    for (int i = 0; i < 1000; ++i) md5.update(reinterpret_cast<const unsigned char*>(duizend.data()), 1000);
    md5.finalize();
    std::unique_ptr<char[]> hex(md5.hex_digest());
    EXPECT_STREQ(hex.get(), "7707d6ae4e027c70eea2a935c2296f21");
}

// Before finalize the digest is an empty string. After it, a further update or finalize changes
// nothing, so the result is still that of "abc".
TEST(MD5, MisuseIsIgnored) {
    MD5 vroeg;
    std::unique_ptr<char[]> leeg(vroeg.hex_digest());
    EXPECT_STREQ(leeg.get(), "");
    MD5 md5;
    md5.update(reinterpret_cast<const unsigned char*>("abc"), 3);
    md5.finalize();
    md5.update(reinterpret_cast<const unsigned char*>("x"), 1);
    md5.finalize();
    std::unique_ptr<char[]> hex(md5.hex_digest());
    EXPECT_STREQ(hex.get(), "900150983cd24fb0d6963f7d28e17f72");
}
