#ifndef EDITOR_APP_UPDATE_MD5DIGEST_H
#define EDITOR_APP_UPDATE_MD5DIGEST_H

#include <string>

// The MD5 digest of a stream of bytes, computed by the system's crypto
// provider as the bytes arrive. The update descriptor names the package's
// digest in this form; it guards against a damaged transfer, while the
// package's signature (PackageSignature) vouches for its origin.
class Md5Digest {
public:
    // A new digest, or none when the provider or the hash cannot be had.
    static Md5Digest* create();
    ~Md5Digest();
    Md5Digest(const Md5Digest&) = delete;
    Md5Digest& operator=(const Md5Digest&) = delete;

    bool update(const void* bytes, unsigned count);
    // Reads the 16-byte value; no update may follow.
    bool finish();
    // 32 lower-case hexadecimal digits, high nibble first; empty before finish.
    std::string toHex() const;

    unsigned char value[16];
    unsigned valueLength; // 16 after finish, else 0
    unsigned long long byteCount;

private:
    Md5Digest() : valueLength(0), byteCount(0), provider(nullptr), hash(nullptr) {}

    // The platform's provider and hash objects (CryptoAPI handles, or the
    // native side's digest context in `hash`).
    void* provider;
    void* hash;
};

#endif
