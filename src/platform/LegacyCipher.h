// Single DES over OpenSSL's libcrypto, for the one-time import of an older
// version's enciphered scores file: ECB mode, PKCS#7 padding, the first eight key
// bytes (a shorter key is filled with zero bytes). Single DES lives in OpenSSL's
// legacy provider, which is loaded into a library context of the call's own, so
// nothing else in the process sees legacy algorithms.
#pragma once

#include <string>

namespace platform
{

class LegacyCipher
{
public:
    enum class Result {
        Done,
        // The data does not decipher under the key (or could not be enciphered).
        Failed,
        // The legacy provider cannot be loaded here.
        Unavailable,
    };

    static Result decipher(const std::string& key, const std::string& data, std::string& out);
    static Result encipher(const std::string& key, const std::string& data, std::string& out);
};

} // namespace platform
