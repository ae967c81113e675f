/*
 * Checks Md5Digest against known digests, against itself when the input is split, and before it is
 * finished. An object takes one message: create, any number of update calls, finish, then toHex
 * for the lower-case text.
 */
#include "editor/app/update/Md5Digest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

struct Md5Case {
    const char* input;
    const char* digest;
};

// The test suite of the MD5 definition.
const Md5Case kMd5Cases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5Digest, MatchesTheDefinitionsVectors) {
    for (const Md5Case& c : kMd5Cases) {
        // A new object for each vector, since a digest carries state from one update to the next.
        std::unique_ptr<Md5Digest> d(Md5Digest::create());
        ASSERT_TRUE(d);
        ASSERT_TRUE(d->update(c.input, static_cast<unsigned>(std::strlen(c.input))));
        ASSERT_TRUE(d->finish());
        EXPECT_EQ(c.digest, d->toHex()) << c.input;
        // The count covers the input only, without the padding that MD5 adds, and can still be
        // read after finish.
        EXPECT_EQ(std::strlen(c.input), d->byteCount);
    }
}

TEST(Md5Digest, BlocksGiveTheSameDigestAsOneRun) {
    std::string data;
    for (int i = 0; i < 200000; ++i)
        data.push_back(static_cast<char>(i * 7));
    std::unique_ptr<Md5Digest> whole(Md5Digest::create());
    std::unique_ptr<Md5Digest> pieces(Md5Digest::create());
    ASSERT_TRUE(whole && pieces);
    whole->update(data.data(), static_cast<unsigned>(data.size()));
    // 200000 bytes make three pieces of 65536 and a last one of 3392, so a short final piece is
    // covered as well.
    for (size_t at = 0; at < data.size(); at += 65536) {
        size_t n = data.size() - at < 65536 ? data.size() - at : 65536;
        pieces->update(data.data() + at, static_cast<unsigned>(n));
    }
    ASSERT_TRUE(whole->finish() && pieces->finish());
    EXPECT_EQ(whole->toHex(), pieces->toHex());
    EXPECT_EQ(32u, whole->toHex().size());
}

TEST(Md5Digest, NoTextBeforeFinish) {
    std::unique_ptr<Md5Digest> d(Md5Digest::create());
    ASSERT_TRUE(d);
    // Asking too early gives an empty text, not a digest of the bytes so far.
    EXPECT_EQ("", d->toHex());
}

} // namespace
