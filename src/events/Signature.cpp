/*
 * Turns a signature word back into its type letters, so the word built from "uus" reads "uus"
 * again.
 */
#include "events/Signature.h"

namespace scripting
{

std::string signatureLetters(Signature signature)
{
    static const char kLetters[4] = { 'u', 'i', 'f', 's' };
    std::string letters;
    unsigned count = signatureArgumentCount(signature);
    // The count field can say up to 15, but only twelve codes fit: the invalid word ~0 gives
    // twelve letters s.
    for (unsigned k = 0; k < count && k < 12; ++k)
        letters += kLetters[static_cast<uint32_t>(signatureArgument(signature, k))];
    return letters;
}

} // namespace scripting
