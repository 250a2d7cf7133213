// A compact JSON writer that formats straight into a fixed buffer and hands
// each full buffer to a drain (the state hash feeds it to XXH64). It writes
// exactly the bytes JsonWriter writes for the same calls: rapidjson's own
// integer and double conversions, its string escapes, its commas and colons,
// and, like JsonWriter, nothing at all for a NaN or an infinity. What it saves
// is JsonWriter's call per character and its level stack on the heap.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>
#include <rapidjson/rapidjson.h>

namespace state
{

// Drain: a callable taking (const char* data, size_t size).
template <class Drain> class DirectJsonWriter
{
public:
    explicit DirectJsonWriter(Drain drain)
        : drain_(drain)
    {
    }
    DirectJsonWriter(const DirectJsonWriter&) = delete;
    DirectJsonWriter& operator=(const DirectJsonWriter&) = delete;

    bool StartObject() { return open(false, '{'); }
    bool EndObject(rapidjson::SizeType = 0) { return close('}'); }
    bool StartArray() { return open(true, '['); }
    bool EndArray(rapidjson::SizeType = 0) { return close(']'); }

    bool Key(const char* text) { return String(text, static_cast<rapidjson::SizeType>(std::strlen(text))); }
    bool Key(const char* text, rapidjson::SizeType length) { return String(text, length); }

    bool Bool(bool value)
    {
        prefix();
        if (value)
            put("true", 4);
        else
            put("false", 5);
        return true;
    }

    bool Int(int value)
    {
        prefix();
        char* at = reserve(11);
        used_ += static_cast<size_t>(rapidjson::internal::i32toa(value, at) - at);
        return true;
    }

    bool Uint(unsigned value)
    {
        prefix();
        char* at = reserve(10);
        used_ += static_cast<size_t>(rapidjson::internal::u32toa(value, at) - at);
        return true;
    }

    bool Double(double value)
    {
        prefix();
        // JsonWriter refuses these and writes nothing after the separator.
        if (rapidjson::internal::Double(value).IsNanOrInf())
            return false;
        char* at = reserve(25);
        // A whole number of at most nine digits comes out of the conversion as
        // its digits and ".0"; written so directly (minus zero keeps its sign).
        if (value > -1e9 && value < 1e9 && value != 0.0) {
            const auto whole = static_cast<int32_t>(value);
            if (static_cast<double>(whole) == value) {
                char* end = rapidjson::internal::i32toa(whole, at);
                end[0] = '.';
                end[1] = '0';
                used_ += static_cast<size_t>(end + 2 - at);
                return true;
            }
        }
        used_ += static_cast<size_t>(rapidjson::internal::dtoa(value, at) - at);
        return true;
    }

    bool String(const char* text, rapidjson::SizeType length, bool = false)
    {
        prefix();
        put1('"');
        // Each byte in turn, in runs that fit the buffer escaped as \u00XX.
        constexpr size_t kRun = 1024;
        for (size_t from = 0; from < length; from += kRun) {
            const size_t count = std::min<size_t>(kRun, length - from);
            char* const start = reserve(count * 6);
            char* out = start;
            for (size_t i = from; i < from + count; ++i)
                out = escaped(static_cast<unsigned char>(text[i]), out);
            used_ += static_cast<size_t>(out - start);
        }
        put1('"');
        return true;
    }

    // A value already written as compact JSON (by a writer of this kind), put
    // after the separator as it stands.
    bool RawValue(const char* json, size_t length)
    {
        prefix();
        if (length > buffer_.size()) {
            Flush();
            drain_(json, length);
        } else {
            put(json, length);
        }
        return true;
    }

    // Hands over what is still buffered.
    void Flush()
    {
        if (used_)
            drain_(buffer_.data(), used_);
        used_ = 0;
    }

private:
    struct Level {
        bool inArray;
        uint32_t values;
    };
    static constexpr size_t kMaxDepth = 32;

    static char* escaped(unsigned char c, char* out)
    {
        char escape = 0;
        if (c < 0x20)
            escape = c == '\b' ? 'b'
                : c == '\t'    ? 't'
                : c == '\n'    ? 'n'
                : c == '\f'    ? 'f'
                : c == '\r'    ? 'r'
                               : 'u';
        else if (c == '"' || c == '\\')
            escape = static_cast<char>(c);
        if (!escape) {
            *out++ = static_cast<char>(c);
            return out;
        }
        *out++ = '\\';
        *out++ = escape;
        if (escape == 'u') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            *out++ = '0';
            *out++ = '0';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 0xF];
        }
        return out;
    }

    // The separator before a value, as JsonWriter puts it.
    void prefix()
    {
        if (depth_ == 0)
            return;
        Level& level = levels_[depth_ - 1];
        if (level.values > 0)
            put1(level.inArray || level.values % 2 == 0 ? ',' : ':');
        ++level.values;
    }

    bool open(bool inArray, char bracket)
    {
        prefix();
        // Deeper than any text written this way; refused rather than overrun.
        if (depth_ == kMaxDepth)
            return false;
        levels_[depth_++] = { inArray, 0 };
        put1(bracket);
        return true;
    }

    bool close(char bracket)
    {
        if (depth_ == 0)
            return false;
        --depth_;
        put1(bracket);
        if (depth_ == 0)
            Flush();
        return true;
    }

    char* reserve(size_t count)
    {
        if (buffer_.size() - used_ < count)
            Flush();
        return buffer_.data() + used_;
    }

    void put1(char c) { *reserve(1) = c, ++used_; }

    void put(const char* text, size_t count)
    {
        std::memcpy(reserve(count), text, count);
        used_ += count;
    }

    Drain drain_;
    std::array<char, 16384> buffer_ {};
    size_t used_ = 0;
    std::array<Level, kMaxDepth> levels_ {};
    size_t depth_ = 0;
};

} // namespace state
