// The storage of hex path searches: the nodes, the best nodes per hex and the
// open list. Its owner keeps one and hands it to every search, so after the
// first searches nothing is allocated; a new search invalidates the nodes of
// the last one (per-hex entries are dated by a generation counter, not cleared).
#pragma once

#include "gamerules/HexPathOpenList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace staticmodel
{
class World;
}

namespace gamerules
{

template <class Node> class HexPathContext
{
public:
    HexPathContext() = default;
    HexPathContext(const HexPathContext&) = delete;
    HexPathContext& operator=(const HexPathContext&) = delete;

    // The node a hex was reached with in the last search: the best one that may
    // stop there, else the best that may only pass; null when it was not reached.
    const Node* getPath(int32_t hexIndex) const
    {
        if (!isCurrent(hexIndex))
            return nullptr;
        const Slots& slots = slots_[static_cast<size_t>(hexIndex)];
        return slots.stop ? slots.stop : slots.pass;
    }
    // The hexes reached by the last search, without its start hex, ascending.
    const std::vector<int32_t>& getReachedHexes() const { return reached_; }
    // Nodes stored by the last search (expansions and the start).
    size_t getNodeCount() const { return nodeCount_; }

    // What one search has learnt of the steps out of one hex, by direction: the
    // mover's verdict (kUnknownStep until asked) and the step's cost. Both depend
    // on the two hexes and the query only, so a search asks each once.
    static constexpr uint8_t kUnknownStep = 0xFF;
    struct Steps {
        std::array<uint8_t, 6> verdicts;
        std::array<float, 6> costs;
        uint8_t costsKnown;
    };
    Steps& stepsFrom(int32_t hexIndex)
    {
        const auto index = static_cast<size_t>(hexIndex);
        if (stepStamps_[index] != generation_) {
            stepStamps_[index] = generation_;
            steps_[index].verdicts.fill(kUnknownStep);
            steps_[index].costsKnown = 0;
        }
        return steps_[index];
    }

    // Used by the searches.
    enum class Slot : uint8_t { Stop, Pass };
    void begin(int32_t hexCount)
    {
        const auto count = static_cast<size_t>(std::max(hexCount, 0));
        if (stamps_.size() < count) {
            stamps_.resize(count, 0);
            slots_.resize(count);
            stepStamps_.resize(count, 0);
            steps_.resize(count);
        }
        if (++generation_ == 0) {
            std::fill(stamps_.begin(), stamps_.end(), 0u);
            std::fill(stepStamps_.begin(), stepStamps_.end(), 0u);
            generation_ = 1;
        }
        for (auto& chunk : chunks_)
            chunk.clear();
        chunk_ = 0;
        nodeCount_ = 0;
        open_.clear();
        reached_.clear();
    }
    const Node* get(int32_t hexIndex, Slot slot) const
    {
        if (!isCurrent(hexIndex))
            return nullptr;
        const Slots& slots = slots_[static_cast<size_t>(hexIndex)];
        return slot == Slot::Stop ? slots.stop : slots.pass;
    }
    void set(int32_t hexIndex, Slot slot, const Node* node)
    {
        const auto index = static_cast<size_t>(hexIndex);
        if (stamps_[index] != generation_) {
            stamps_[index] = generation_;
            slots_[index] = Slots {};
            reached_.push_back(hexIndex);
        }
        (slot == Slot::Stop ? slots_[index].stop : slots_[index].pass) = node;
    }
    const Node* store(const Node& node)
    {
        if (chunk_ < chunks_.size() && chunks_[chunk_].size() == kChunk)
            ++chunk_;
        if (chunk_ == chunks_.size()) {
            chunks_.emplace_back();
            chunks_.back().reserve(kChunk);
        }
        ++nodeCount_;
        // Never grows past its reserve, so stored nodes keep their address.
        chunks_[chunk_].push_back(node);
        return &chunks_[chunk_].back();
    }
    // Among equal costs the entry added last is taken first.
    void push(int32_t hexIndex, Slot slot, float cost) { open_.push(cost, Entry { hexIndex, slot }); }
    bool pop(int32_t& hexIndex, Slot& slot)
    {
        Entry entry {};
        if (!open_.pop(entry))
            return false;
        hexIndex = entry.hex;
        slot = entry.slot;
        return true;
    }
    // Drops the start hex (set first) and orders the rest.
    void finish()
    {
        if (!reached_.empty())
            reached_.erase(reached_.begin());
        std::sort(reached_.begin(), reached_.end());
    }

private:
    static constexpr size_t kChunk = 1024;
    struct Slots {
        const Node* stop = nullptr;
        const Node* pass = nullptr;
    };
    struct Entry {
        int32_t hex;
        Slot slot;
    };
    bool isCurrent(int32_t hexIndex) const
    {
        return hexIndex >= 0 && static_cast<size_t>(hexIndex) < stamps_.size()
            && stamps_[static_cast<size_t>(hexIndex)] == generation_;
    }

    std::vector<uint32_t> stamps_;
    std::vector<Slots> slots_;
    uint32_t generation_ = 0;
    std::vector<std::vector<Node>> chunks_;
    size_t chunk_ = 0;
    size_t nodeCount_ = 0;
    HexPathOpenList<Entry> open_;
    std::vector<int32_t> reached_;
    std::vector<uint32_t> stepStamps_;
    std::vector<Steps> steps_;
};

} // namespace gamerules
