/*
 * Computes the MD5 digest through CryptoAPI, holding two handles for the object's life: the
 * provider context and the hash made in it.
 */
#include "editor/app/update/Md5Digest.h"

#include <windows.h>
#include <wincrypt.h>

Md5Digest* Md5Digest::create() {
    HCRYPTPROV provider = 0;
    // CRYPT_VERIFYCONTEXT asks for a context without a stored key container, which hashing does
    // not need.
    if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_MACHINE_KEYSET))
        return nullptr;
    HCRYPTHASH hash = 0;
    if (!CryptCreateHash(provider, CALG_MD5, 0, 0, &hash)) {
        CryptReleaseContext(provider, 0);
        return nullptr;
    }
    Md5Digest* d = new Md5Digest;
    d->provider = reinterpret_cast<void*>(provider);
    d->hash = reinterpret_cast<void*>(hash);
    return d;
}

Md5Digest::~Md5Digest() {
    // The hash lives inside the provider context, so it has to go first.
    CryptDestroyHash(reinterpret_cast<HCRYPTHASH>(hash));
    CryptReleaseContext(reinterpret_cast<HCRYPTPROV>(provider), 0);
}

bool Md5Digest::update(const void* bytes, unsigned count) {
    if (!CryptHashData(reinterpret_cast<HCRYPTHASH>(hash), static_cast<const BYTE*>(bytes), count, 0))
        return false;
    byteCount += count;
    return true;
}

bool Md5Digest::finish() {
    // Passes in the room in value and comes back as the number of bytes written.
    DWORD length = sizeof value;
    if (!CryptGetHashParam(reinterpret_cast<HCRYPTHASH>(hash), HP_HASHVAL, value, &length, 0) ||
        length != sizeof value)
        return false;
    valueLength = length;
    return true;
}
