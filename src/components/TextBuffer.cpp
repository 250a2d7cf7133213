#include "components/TextBuffer.h"

#include <algorithm>
#include <utility>

namespace state
{

TextBuffer::TextBuffer(size_t chunkBytes)
    : chunk_(std::make_unique_for_overwrite<char[]>(std::max<size_t>(chunkBytes, 1)))
    , next_(chunk_.get())
    , end_(chunk_.get() + std::max<size_t>(chunkBytes, 1))
{
}

TextBuffer::~TextBuffer() = default;

void TextBuffer::spill()
{
    text_.append(chunk_.get(), static_cast<size_t>(next_ - chunk_.get()));
    next_ = chunk_.get();
}

void TextBuffer::makeRoom(size_t count)
{
    spill();
    if (static_cast<size_t>(end_ - next_) >= count)
        return;
    // A value longer than the chunk (a long string reserves six bytes for
    // each of its characters): the chunk grows to hold it and stays grown.
    const size_t bytes = std::max(count, 2 * static_cast<size_t>(end_ - chunk_.get()));
    chunk_ = std::make_unique_for_overwrite<char[]>(bytes);
    next_ = chunk_.get();
    end_ = next_ + bytes;
}

std::string TextBuffer::take()
{
    spill();
    return std::exchange(text_, std::string());
}

} // namespace state
