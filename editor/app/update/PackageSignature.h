#ifndef EDITOR_APP_UPDATE_PACKAGESIGNATURE_H
#define EDITOR_APP_UPDATE_PACKAGESIGNATURE_H

#include <cstdint>

// An RSA public key: the modulus as big-endian bytes and the public
// exponent.
struct RsaPublicKey {
    const unsigned char* modulus;
    unsigned modulusLength;
    std::uint32_t exponent;
};

// Checks the detached signature of an update package: an RSA signature
// (PKCS #1 v1.5) over the SHA-256 hash of the package's bytes, made with the
// maker's private key and checked against its public key built into the
// program. The descriptor and the package travel over plain HTTP, so only
// the signature tells the maker's package from anyone else's.
//
// The hash is computed by the system's crypto provider as the bytes arrive.
class PackageSignature {
public:
    // A new check, or none when the provider is missing or refuses the key.
    static PackageSignature* create(const RsaPublicKey& key);
    ~PackageSignature();
    PackageSignature(const PackageSignature&) = delete;
    PackageSignature& operator=(const PackageSignature&) = delete;

    bool update(const void* bytes, unsigned count);
    // True only when `signature` (big-endian, exactly as long as the key's
    // modulus) signs the bytes passed to update. Called once.
    bool verify(const unsigned char* signature, unsigned length);

private:
    PackageSignature() : provider(nullptr), key(nullptr), hash(nullptr), modulusLength(0) {}

    // The platform's provider, key and hash objects.
    void* provider;
    void* key;
    void* hash;
    unsigned modulusLength;
};

#endif
