// The newest records of one kind that the game log keeps in memory (the file keeps them
// all): a ring whose slots are all made with it, so a game that goes on for ever holds the
// same memory from the moment the ring is first full. Read like a vector, oldest first.
#pragma once

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace replay
{

template <typename Record> class GameLogRing
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        using pointer = const Record*;
        using reference = const Record&;

        const_iterator() = default;
        const_iterator(const GameLogRing* ring, size_t index)
            : ring_(ring)
            , index_(index)
        {
        }
        reference operator*() const { return (*ring_)[index_]; }
        pointer operator->() const { return &(*ring_)[index_]; }
        reference operator[](difference_type offset) const { return *(*this + offset); }
        const_iterator& operator++()
        {
            ++index_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        const_iterator& operator--()
        {
            --index_;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator before = *this;
            --index_;
            return before;
        }
        const_iterator& operator+=(difference_type offset)
        {
            index_ = static_cast<size_t>(static_cast<difference_type>(index_) + offset);
            return *this;
        }
        const_iterator& operator-=(difference_type offset) { return *this += -offset; }
        friend const_iterator operator+(const_iterator at, difference_type offset) { return at += offset; }
        friend const_iterator operator+(difference_type offset, const_iterator at) { return at += offset; }
        friend const_iterator operator-(const_iterator at, difference_type offset) { return at -= offset; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.index_ == b.index_;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b)
        {
            return a.index_ <=> b.index_;
        }

    private:
        const GameLogRing* ring_ = nullptr;
        size_t index_ = 0;
    };

    using iterator = const_iterator;
    using value_type = Record;
    using size_type = size_t;
    using reference = const Record&;
    using const_reference = const Record&;

    explicit GameLogRing(size_t capacity)
        : slots_(capacity)
    {
    }

    // Past the capacity the oldest record makes room; its slot is reused.
    void push(Record record)
    {
        if (slots_.empty())
            return;
        if (size_ < slots_.size()) {
            slots_[(start_ + size_) % slots_.size()] = std::move(record);
            ++size_;
            return;
        }
        slots_[start_] = std::move(record);
        start_ = (start_ + 1) % slots_.size();
    }
    // The slots stay; the records in them are let go.
    void clear()
    {
        for (Record& slot : slots_)
            slot = Record {};
        start_ = 0;
        size_ = 0;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return slots_.size(); }
    // 0 is the oldest kept.
    const Record& operator[](size_t index) const { return slots_[(start_ + index) % slots_.size()]; }
    const Record& front() const { return (*this)[0]; }
    const Record& back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

    // A copy of the records, oldest first, for whoever keeps them past the next ones.
    operator std::vector<Record>() const { return std::vector<Record>(begin(), end()); }
    friend bool operator==(const GameLogRing& a, const GameLogRing& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i]))
                return false;
        return true;
    }

private:
    std::vector<Record> slots_;
    size_t start_ = 0;
    size_t size_ = 0;
};

} // namespace replay
