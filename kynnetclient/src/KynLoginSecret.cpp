#include "kynnetclient/KynLoginSecret.h"

#include "kynutil/KynTextHelpers.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

void KynLoginSecret::Set(const std::u16string& password)
{
    if (RAND_bytes(mSalt.data(), static_cast<int>(mSalt.size())) != 1)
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
    std::array<uint8_t, 32> digest{};
    unsigned int length = 0;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    EVP_DigestUpdate(context, mSalt.data(), mSalt.size());
    EVP_DigestUpdate(context, folded.data(), folded.size());
    EVP_DigestFinal_ex(context, digest.data(), &length);
    EVP_MD_CTX_free(context);
    OPENSSL_cleanse(folded.data(), folded.size());
    return digest;
}
