#include "kynnetclient/KynLoginSecret.h"

#include "kynutil/KynTextHelpers.h"

// The digest's own routines (below) are marked as superseded by the provider interface; they stay in the
// library, and they are what this needs.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <sys/random.h>

#include <vector>

void KynLoginSecret::Set(const std::u16string& password)
{
    // The kernel's generator, not the crypto library's: the library's is made and seeded at its first use,
    // which cost the login request's frame some 3.6 M instructions before the request left. Sixteen bytes
    // come whole from getrandom once the pool is ready, which it is long before a login.
    if (getrandom(mSalt.data(), mSalt.size(), 0) != static_cast<ssize_t>(mSalt.size()))
    {
        // Without a random salt the hash still never holds the clear text; the salt only spoils precomputed
        // tables.
        mSalt.fill(0x5A);
    }
    mDigest = Hash(password);
    mSet = true;
}

void KynLoginSecret::Clear()
{
    OPENSSL_cleanse(mDigest.data(), mDigest.size());
    mSet = false;
}

bool KynLoginSecret::Matches(const std::u16string& text) const
{
    if (!mSet)
    {
        return false;
    }
    const std::array<uint8_t, 32> digest = Hash(text);
    return CRYPTO_memcmp(digest.data(), mDigest.data(), digest.size()) == 0;
}

std::array<uint8_t, 32> KynLoginSecret::Hash(const std::u16string& text) const
{
    // Only the Latin letters fold, so the comparison does not depend on the process's locale.
    std::u16string lower = ToLowerAsciiW(text);
    std::vector<uint8_t> folded;
    folded.reserve(lower.size() * 2);
    for (char16_t unit : lower)
    {
        folded.push_back(static_cast<uint8_t>(unit));
        folded.push_back(static_cast<uint8_t>(unit >> 8));
    }
    OPENSSL_cleanse(lower.data(), lower.size() * sizeof(char16_t));
    // SHA-256 straight from its routines: the provider interface's first fetch of a digest loads and sets
    // up the library's providers, 5.7 M instructions in the login request's frame for this one digest.
    std::array<uint8_t, 32> digest{};
    SHA256_CTX context;
    SHA256_Init(&context);
    SHA256_Update(&context, mSalt.data(), mSalt.size());
    SHA256_Update(&context, folded.data(), folded.size());
    SHA256_Final(digest.data(), &context);
    OPENSSL_cleanse(&context, sizeof(context));
    OPENSSL_cleanse(folded.data(), folded.size());
    return digest;
}
