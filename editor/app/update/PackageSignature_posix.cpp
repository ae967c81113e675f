/*
 * Checks an RSA signature over a SHA-256 hash with libcrypto. The key is built from its raw
 * numbers and the digest started in create, update feeds the digest, and verify closes it and
 * tests the result against the signature. Closing the digest uses it up, so neither update nor a
 * second verify can follow.
 */
#include "editor/app/update/PackageSignature.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

// The native side's crypto provider is the system's libcrypto: the key
// becomes an EVP key, the hash an EVP digest whose result is checked with
// the key's public operation.

PackageSignature* PackageSignature::create(const RsaPublicKey& key) {
    BIGNUM* n = BN_bin2bn(key.modulus, static_cast<int>(key.modulusLength), nullptr);
    BIGNUM* e = BN_new();
    OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
    OSSL_PARAM* params = nullptr;
    EVP_PKEY_CTX* fromData = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* pkey = nullptr;
    EVP_MD_CTX* digest = EVP_MD_CTX_new();
    // The chain stops at the first failure, so each step can rely on those before it; params and
    // pkey stay null when their step is not reached.
    bool ok = n && e && build && fromData && digest && BN_set_word(e, key.exponent) == 1 &&
              OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, n) == 1 &&
              OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, e) == 1 &&
              (params = OSSL_PARAM_BLD_to_param(build)) != nullptr && EVP_PKEY_fromdata_init(fromData) == 1 &&
              EVP_PKEY_fromdata(fromData, &pkey, EVP_PKEY_PUBLIC_KEY, params) == 1 &&
              EVP_DigestInit_ex(digest, EVP_sha256(), nullptr) == 1;
    // The building parts are released on success and failure alike, since the finished key does
    // not depend on them. The free functions accept null, which covers a chain that stopped early.
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(build);
    EVP_PKEY_CTX_free(fromData);
    BN_free(e);
    BN_free(n);
    if (!ok) {
        EVP_MD_CTX_free(digest);
        EVP_PKEY_free(pkey);
        return nullptr;
    }
    PackageSignature* s = new PackageSignature;
    s->key = pkey;
    s->hash = digest;
    s->modulusLength = key.modulusLength;
    return s;
}

PackageSignature::~PackageSignature() {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(hash));
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key));
}

bool PackageSignature::update(const void* bytes, unsigned count) {
    return EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(hash), bytes, count) == 1;
}

bool PackageSignature::verify(const unsigned char* signature, unsigned length) {
    // With a 256-byte modulus only a signature of 256 bytes goes on; a wrong length is refused
    // before the digest is closed.
    if (length != modulusLength || length == 0)
        return false;
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned sumLength = 0;
    if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(hash), sum, &sumLength) != 1)
        return false;
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(static_cast<EVP_PKEY*>(key), nullptr);
    // EVP_PKEY_verify answers 0 for a mismatch and may answer a negative number for an error, so
    // only a comparison with 1 means a match.
    bool ok = context && EVP_PKEY_verify_init(context) == 1 &&
              EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1 &&
              EVP_PKEY_CTX_set_signature_md(context, EVP_sha256()) == 1 &&
              EVP_PKEY_verify(context, signature, length, sum, sumLength) == 1;
    EVP_PKEY_CTX_free(context);
    return ok;
}
