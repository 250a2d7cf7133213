/*
 * Runs one DES operation per call, in either direction, through a shared routine that builds its
 * own OpenSSL library context and tears it down again. The output is assigned only after the final
 * block succeeds, so a failure leaves it empty.
 */
#include "platform/LegacyCipher.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace platform
{

namespace
{

constexpr size_t kDesKeyBytes = 8;

// A library context with the legacy provider (single DES) and the default one
// (padding, the cipher framework), freed with the call.
class LegacyCipherContext
{
public:
    LegacyCipherContext()
        : context_(OSSL_LIB_CTX_new())
    {
        if (!context_)
            return;
        // Loading a provider explicitly turns off OpenSSL's automatic use of the default one, so
        // both are loaded by name.
        legacy_ = OSSL_PROVIDER_load(context_, "legacy");
        base_ = OSSL_PROVIDER_load(context_, "default");
        if (legacy_ && base_)
            cipher_ = EVP_CIPHER_fetch(context_, "DES-ECB", nullptr);
    }
    ~LegacyCipherContext()
    {
        // Released in reverse order of creation: the cipher came from a provider, and the
        // providers live in the context.
        EVP_CIPHER_free(cipher_);
        if (base_)
            OSSL_PROVIDER_unload(base_);
        if (legacy_)
            OSSL_PROVIDER_unload(legacy_);
        OSSL_LIB_CTX_free(context_);
    }
    LegacyCipherContext(const LegacyCipherContext&) = delete;
    LegacyCipherContext& operator=(const LegacyCipherContext&) = delete;

    EVP_CIPHER* cipher() const { return cipher_; }

private:
    OSSL_LIB_CTX* context_ = nullptr;
    OSSL_PROVIDER* legacy_ = nullptr;
    OSSL_PROVIDER* base_ = nullptr;
    EVP_CIPHER* cipher_ = nullptr;
};

LegacyCipher::Result runLegacyDes(
    const std::string& key, const std::string& data, std::string& out, bool encipher)
{
    // Cleared before the data is read, so out must not be the same string as key or data.
    out.clear();
    LegacyCipherContext context;
    if (!context.cipher())
        return LegacyCipher::Result::Unavailable;
    unsigned char keyBytes[kDesKeyBytes] = {};
    std::memcpy(keyBytes, key.data(), std::min(key.size(), kDesKeyBytes));
    // Declared after the library context and therefore freed before it.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher(
        EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // EVP lengths are ints; the margin of 16 keeps the padded size within one as well.
    if (!cipher || data.size() > static_cast<size_t>(INT32_MAX) - 16
        || EVP_CipherInit_ex2(cipher.get(), context.cipher(), keyBytes, nullptr, encipher ? 1 : 0, nullptr)
            != 1)
        return LegacyCipher::Result::Failed;
    // Padding adds 1 to 8 bytes: 5 bytes encipher to 8, and 8 bytes to 16.
    std::string result(data.size() + 16, '\0');
    int written = 0;
    int last = 0;
    auto* target = reinterpret_cast<unsigned char*>(result.data());
    // When deciphering, the final step checks and strips the padding. A wrong key usually fails
    // there, but can fit by chance.
    if (EVP_CipherUpdate(cipher.get(), target, &written, reinterpret_cast<const unsigned char*>(data.data()),
            static_cast<int>(data.size()))
            != 1
        || EVP_CipherFinal_ex(cipher.get(), target + written, &last) != 1)
        return LegacyCipher::Result::Failed;
    result.resize(static_cast<size_t>(written + last));
    out = std::move(result);
    return LegacyCipher::Result::Done;
}

} // namespace

LegacyCipher::Result LegacyCipher::decipher(const std::string& key, const std::string& data, std::string& out)
{
    return runLegacyDes(key, data, out, false);
}

LegacyCipher::Result LegacyCipher::encipher(const std::string& key, const std::string& data, std::string& out)
{
    return runLegacyDes(key, data, out, true);
}

} // namespace platform
