/*
 * Checks an RSA signature over a SHA-256 hash through CryptoAPI. The key is repacked into the
 * provider's import format, the bytes are hashed as update receives them, and verify hands hash,
 * key and signature to the provider. Key and signature arrive big-endian and are both turned round
 * on the way in.
 */
#include "editor/app/update/PackageSignature.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

namespace {

// The key as the provider imports it: a PUBLICKEYBLOB, whose modulus is
// little-endian.
std::vector<BYTE> publicKeyBlob(const RsaPublicKey& key) {
    // Header, key description and modulus lie directly behind one another: 8 + 12 + 256 = 276
    // bytes for a 256-byte modulus.
    std::vector<BYTE> blob(sizeof(BLOBHEADER) + sizeof(RSAPUBKEY) + key.modulusLength);
    BLOBHEADER* header = reinterpret_cast<BLOBHEADER*>(blob.data());
    header->bType = PUBLICKEYBLOB;
    header->bVersion = CUR_BLOB_VERSION;
    header->reserved = 0;
    header->aiKeyAlg = CALG_RSA_SIGN;
    RSAPUBKEY* rsa = reinterpret_cast<RSAPUBKEY*>(blob.data() + sizeof(BLOBHEADER));
    rsa->magic = 0x31415352; // "RSA1"
    rsa->bitlen = key.modulusLength * 8;
    rsa->pubexp = key.exponent;
    BYTE* modulus = blob.data() + sizeof(BLOBHEADER) + sizeof(RSAPUBKEY);
    // Copies from the last byte to the first: 01 02 03 becomes 03 02 01.
    for (unsigned i = 0; i < key.modulusLength; ++i)
        modulus[i] = key.modulus[key.modulusLength - 1 - i];
    return blob;
}

} // namespace

PackageSignature* PackageSignature::create(const RsaPublicKey& key) {
    HCRYPTPROV provider = 0;
    // The provider type matters: PROV_RSA_AES offers SHA-256, which PROV_RSA_FULL does not.
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
        return nullptr;
    std::vector<BYTE> blob = publicKeyBlob(key);
    HCRYPTKEY imported = 0;
    if (!CryptImportKey(provider, blob.data(), static_cast<DWORD>(blob.size()), 0, 0, &imported)) {
        CryptReleaseContext(provider, 0);
        return nullptr;
    }
    HCRYPTHASH hash = 0;
    if (!CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash)) {
        // Each failure releases what was made so far, newest first, because key and hash belong to
        // the provider context.
        CryptDestroyKey(imported);
        CryptReleaseContext(provider, 0);
        return nullptr;
    }
    PackageSignature* s = new PackageSignature;
    s->provider = reinterpret_cast<void*>(provider);
    s->key = reinterpret_cast<void*>(imported);
    s->hash = reinterpret_cast<void*>(hash);
    s->modulusLength = key.modulusLength;
    return s;
}

PackageSignature::~PackageSignature() {
    CryptDestroyHash(reinterpret_cast<HCRYPTHASH>(hash));
    CryptDestroyKey(reinterpret_cast<HCRYPTKEY>(key));
    CryptReleaseContext(reinterpret_cast<HCRYPTPROV>(provider), 0);
}

bool PackageSignature::update(const void* bytes, unsigned count) {
    return CryptHashData(reinterpret_cast<HCRYPTHASH>(hash), static_cast<const BYTE*>(bytes), count, 0) != 0;
}

bool PackageSignature::verify(const unsigned char* signature, unsigned length) {
    if (length != modulusLength || length == 0)
        return false;
    // The provider takes the signature little-endian.
    std::vector<BYTE> reversed(signature, signature + length);
    // Swaps the ends inwards over half the length; in an odd length the middle byte stays where it
    // is.
    for (unsigned i = 0; i < length / 2; ++i) {
        BYTE t = reversed[i];
        reversed[i] = reversed[length - 1 - i];
        reversed[length - 1 - i] = t;
    }
    // Verifying finishes the hash object, so no more bytes can be added afterwards. Flags of 0
    // select the PKCS #1 v1.5 padding.
    return CryptVerifySignatureW(reinterpret_cast<HCRYPTHASH>(hash), reversed.data(), length,
                                 reinterpret_cast<HCRYPTKEY>(key), nullptr, 0) != 0;
}
