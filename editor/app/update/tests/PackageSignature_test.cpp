/*
 * Checks that PackageSignature accepts a signature only for the exact bytes and the key it was
 * made with. The helper builds a checker from a modulus, feeds it the data and asks for the
 * verdict; the test then changes the data, key or signature one at a time.
 */
#include "editor/app/update/PackageSignature.h"

#include "UpdateTestSupport.h"
#include "editor/testsupport/TestData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

bool verifies(const std::string& data, const std::string& signature, const std::vector<unsigned char>& modulus) {
    RsaPublicKey key = {modulus.data(), static_cast<unsigned>(modulus.size()), 65537};
    std::unique_ptr<PackageSignature> check(PackageSignature::create(key));
    // A key that create refuses counts as not verified. The two accepted cases below show that
    // both test keys get past this point, so their refusals come from verify.
    if (!check)
        return false;
    // In two pieces, as blocks arrive.
    size_t half = data.size() / 2;
    check->update(data.data(), static_cast<unsigned>(half));
    check->update(data.data() + half, static_cast<unsigned>(data.size() - half));
    return check->verify(reinterpret_cast<const unsigned char*>(signature.data()),
                         static_cast<unsigned>(signature.size()));
}

TEST(PackageSignature, AcceptsOnlyTheKeysOwnSignatureOfTheseBytes) {
    std::vector<unsigned char> testKey = keyModulus("testkey.txt");
    std::vector<unsigned char> otherKey = keyModulus("otherkey.txt");
    // 256 bytes is a 2048-bit modulus; the signature has the same length.
    ASSERT_EQ(256u, testKey.size());
    std::string data = testDataBytes("signed.bin");
    std::string sig = testDataBytes("signed.bin.sig");
    std::string otherSig = testDataBytes("signed.bin.other.sig");
    ASSERT_FALSE(data.empty());
    ASSERT_EQ(256u, sig.size());

    EXPECT_TRUE(verifies(data, sig, testKey));
    EXPECT_TRUE(verifies(data, otherSig, otherKey));
    EXPECT_FALSE(verifies(data, otherSig, testKey)); // made with another key
    EXPECT_FALSE(verifies(data, sig, otherKey));
    EXPECT_FALSE(verifies(data + "x", sig, testKey)); // other bytes
    std::string flipped = sig;
    // Flips a single bit and keeps the length, so the length alone cannot give the refusal.
    flipped[100] = static_cast<char>(flipped[100] ^ 1);
    EXPECT_FALSE(verifies(data, flipped, testKey));
    EXPECT_FALSE(verifies(data, sig.substr(0, 255), testKey)); // too short
    EXPECT_FALSE(verifies(data, "", testKey));
    EXPECT_FALSE(verifies(data, sig + "x", testKey));
}

} // namespace
