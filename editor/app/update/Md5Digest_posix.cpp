/*
 * Computes the MD5 digest with libcrypto: one context is set up by create, fed by update, read out
 * by finish and freed with the object.
 */
#include "editor/app/update/Md5Digest.h"

#include <openssl/evp.h>

// The native side's crypto provider is the system's libcrypto.

Md5Digest* Md5Digest::create() {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context)
        return nullptr;
    if (EVP_DigestInit_ex(context, EVP_md5(), nullptr) != 1) {
        EVP_MD_CTX_free(context);
        return nullptr;
    }
    // The object owns the context from here on; provider stays null.
    Md5Digest* d = new Md5Digest;
    d->hash = context;
    return d;
}

Md5Digest::~Md5Digest() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(hash)); }

bool Md5Digest::update(const void* bytes, unsigned count) {
    if (EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(hash), bytes, count) != 1)
        return false;
    byteCount += count;
    return true;
}

bool Md5Digest::finish() {
    unsigned length = 0;
    // valueLength is set only after success, so toHex stays empty when this fails.
    if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(hash), value, &length) != 1 || length != sizeof value)
        return false;
    valueLength = length;
    return true;
}
