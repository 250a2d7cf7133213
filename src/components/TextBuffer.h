// The output stream JsonWriter writes into: the text grows in a std::string
// that the caller takes by move, so a state of many megabytes is held once,
// never once in the writer's buffer and again in a copy of it. Characters go
// into a small chunk first and the chunk is appended to the text whenever it
// fills, so the per-character path is a pointer bump as with rapidjson's own
// StringBuffer, and the text's reserved but unwritten tail is never touched.
#pragma once

#include "components/JsonWriter.h"

#include <cstddef>
#include <memory>
#include <rapidjson/writer.h>
#include <string>

namespace state
{

class TextBuffer
{
public:
    using Ch = char;

    static constexpr size_t kChunkBytes = 16 * 1024;

    // chunkBytes: how much is gathered before it is appended to the text; a
    // request for more room than that grows the chunk.
    explicit TextBuffer(size_t chunkBytes = kChunkBytes);
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer();

    // Capacity for a text of this many bytes, so that it is not copied while
    // it grows; pages reserved and never written cost no memory.
    void reserve(size_t bytes) { text_.reserve(bytes); }

    void Put(char c)
    {
        if (next_ == end_) [[unlikely]]
            makeRoom(1);
        *next_++ = c;
    }
    // Only after makeRoom (PutReserve) has made room for c.
    void PutUnsafe(char c) { *next_++ = c; }
    void PutReserve(size_t count)
    {
        if (static_cast<size_t>(end_ - next_) < count) [[unlikely]]
            makeRoom(count);
    }
    // Room for count characters written straight at the pointer returned;
    // Pop gives back those not used. Numbers are formatted in place this way.
    char* Push(size_t count)
    {
        PutReserve(count);
        char* at = next_;
        next_ += count;
        return at;
    }
    void Pop(size_t count) { next_ -= count; }
    // The writer calls this at the end of its root value.
    void Flush() { spill(); }

    // The text so far, zero-terminated; valid until the next write or Clear.
    const char* GetString()
    {
        spill();
        return text_.c_str();
    }
    size_t GetSize() const { return text_.size() + static_cast<size_t>(next_ - chunk_.get()); }
    // Empties the text, keeping its capacity for the next one.
    void Clear()
    {
        text_.clear();
        next_ = chunk_.get();
        unwritable_ = false;
    }
    // Set by the writer when it refused a value (a NaN or an infinity): the text then lacks it and
    // is no longer valid JSON, so it must not be stored as a good document.
    void markUnwritableValue() { unwritable_ = true; }
    bool hasUnwritableValue() const { return unwritable_; }
    // The text written so far, moved out; the buffer is empty after it.
    std::string take();

private:
    void spill();
    void makeRoom(size_t count);

    std::string text_;
    std::unique_ptr<char[]> chunk_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    bool unwritable_ = false;
};

// rapidjson's Writer calls these unqualified; found by argument-dependent
// look-up, they are preferred to its generic templates.
inline void PutReserve(TextBuffer& stream, size_t count)
{
    stream.PutReserve(count);
}
inline void PutUnsafe(TextBuffer& stream, char c)
{
    stream.PutUnsafe(c);
}

} // namespace state

namespace rapidjson
{

// Numbers formatted straight into the chunk, as rapidjson's writer does for its
// own StringBuffer, instead of into a local array and then copied character by
// character through a pointer the compiler must reload after every store.
// Declared here, beside the stream, so that every file able to write with a
// JsonWriter sees them before it uses them.

template <> inline bool state::JsonWriter::WriteInt(int i)
{
    char* buffer = os_->Push(11);
    const char* end = internal::i32toa(i, buffer);
    os_->Pop(static_cast<size_t>(11 - (end - buffer)));
    return true;
}

template <> inline bool state::JsonWriter::WriteUint(unsigned u)
{
    char* buffer = os_->Push(10);
    const char* end = internal::u32toa(u, buffer);
    os_->Pop(static_cast<size_t>(10 - (end - buffer)));
    return true;
}

template <> inline bool state::JsonWriter::WriteInt64(int64_t i64)
{
    char* buffer = os_->Push(21);
    const char* end = internal::i64toa(i64, buffer);
    os_->Pop(static_cast<size_t>(21 - (end - buffer)));
    return true;
}

template <> inline bool state::JsonWriter::WriteUint64(uint64_t u64)
{
    char* buffer = os_->Push(20);
    const char* end = internal::u64toa(u64, buffer);
    os_->Pop(static_cast<size_t>(20 - (end - buffer)));
    return true;
}

// A NaN or an infinity is refused and writes nothing, as the generic writer
// does without kWriteNanAndInfFlag; the stream remembers it, as callers seldom
// look at each value's result.
template <> inline bool state::JsonWriter::WriteDouble(double d)
{
    if (internal::Double(d).IsNanOrInf()) {
        os_->markUnwritableValue();
        return false;
    }
    char* buffer = os_->Push(25);
    const char* end = internal::dtoa(d, buffer, maxDecimalPlaces_);
    os_->Pop(static_cast<size_t>(25 - (end - buffer)));
    return true;
}

} // namespace rapidjson
