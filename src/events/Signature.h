// The argument-list word shared by event types and commands: the argument count in bits 25-28 and a
// two-bit type code per argument (u, i, f, s) from bit 23 downwards.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace scripting
{

using Signature = uint32_t;

enum class ArgumentKind : uint32_t { Unsigned = 0, Int = 1, Float = 2, String = 3 };

constexpr unsigned signatureArgumentCount(Signature signature)
{
    return (signature >> 25) & 15u;
}

constexpr ArgumentKind signatureArgument(Signature signature, unsigned k)
{
    return static_cast<ArgumentKind>((signature >> (23 - 2 * k)) & 3u);
}

// Builds the word from letters ("uus"); any letter other than u, i, f, s makes the word invalid (~0).
constexpr Signature makeSignature(const char* letters)
{
    Signature word = 0;
    unsigned count = 0;
    for (; letters[count] != '\0'; ++count) {
        uint32_t code = 0;
        switch (letters[count]) {
        case 'u':
            code = 0;
            break;
        case 'i':
            code = 1;
            break;
        case 'f':
            code = 2;
            break;
        case 's':
            code = 3;
            break;
        default:
            return ~Signature(0);
        }
        if (count >= 12)
            return ~Signature(0);
        word |= code << (23 - 2 * count);
    }
    return word | (Signature(count) << 25);
}

// The letters of a word, for messages and tests.
std::string signatureLetters(Signature signature);

// The argument kind of a callable's parameter type; strings may be taken by value or const reference.
template <class T> struct ArgumentKindOf;
template <> struct ArgumentKindOf<unsigned> {
    static constexpr ArgumentKind value = ArgumentKind::Unsigned;
};
template <> struct ArgumentKindOf<int> {
    static constexpr ArgumentKind value = ArgumentKind::Int;
};
template <> struct ArgumentKindOf<float> {
    static constexpr ArgumentKind value = ArgumentKind::Float;
};
template <> struct ArgumentKindOf<std::string> {
    static constexpr ArgumentKind value = ArgumentKind::String;
};

template <class... Args> constexpr Signature signatureOf()
{
    Signature word = Signature(sizeof...(Args)) << 25;
    unsigned k = 0;
    ((word |= static_cast<uint32_t>(ArgumentKindOf<std::remove_cvref_t<Args>>::value) << (23 - 2 * k++)),
        ...);
    return word;
}

} // namespace scripting
