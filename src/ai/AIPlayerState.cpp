/*
 * Turns the carried state into one line of space-separated words and numbers, and reads such a
 * line back. toText writes labels and values in a fixed order and fromText asks for them in that
 * same order, so a field added to one must be added to the other at the same place. Lists go out
 * as a count followed by their entries. Reading is all or nothing: a missing, misspelt or surplus
 * word gives an empty result, not a partly filled state.
 */
#include "ai/AIPlayerState.h"

#include <charconv>
#include <fmt/format.h>
#include <string_view>

namespace ai
{

namespace
{

constexpr const char* kAIStateVersion = "ai1";

// Reads the words of a saved line in turn; any word out of place fails the whole read.
class AIStateWords
{
public:
    explicit AIStateWords(const std::string& text)
        : text_(text)
    {
    }
    bool word(const char* expected)
    {
        const std::string_view next = take();
        return next == expected;
    }
    template <typename T> bool number(T& out)
    {
        const std::string_view next = take();
        if (next.empty())
            return false;
        // The number must use up the whole word: 12x stops at the x and fails, as does a minus
        // sign for an unsigned field or a value too large for T.
        const auto result = std::from_chars(next.data(), next.data() + next.size(), out);
        return result.ec == std::errc() && result.ptr == next.data() + next.size();
    }
    template <typename T> bool list(std::vector<T>& out)
    {
        size_t count = 0;
        // Never more entries than words left.
        if (!number(count) || count > text_.size())
            return false;
        // The check above caps the count at the text's length in characters, so a damaged count of
        // four billion fails instead of being allocated.
        out.resize(count);
        for (T& value : out)
            if (!number(value))
                return false;
        return true;
    }
    bool atEnd() const { return at_ >= text_.size(); }

private:
    // At the end of the text this gives an empty view, which matches no label and which number
    // refuses.
    std::string_view take()
    {
        while (at_ < text_.size() && text_[at_] == ' ')
            ++at_;
        const size_t start = at_;
        while (at_ < text_.size() && text_[at_] != ' ')
            ++at_;
        return std::string_view(text_).substr(start, at_ - start);
    }

    // Only a reference, so the text must outlive the reader.
    const std::string& text_;
    size_t at_ = 0;
};

template <typename T> void appendAIStateList(std::string& out, const std::vector<T>& values)
{
    out += fmt::format(" {}", values.size());
    for (const T& value : values)
        out += fmt::format(" {}", value);
}

} // namespace

std::string AIPlayerState::toText() const
{
    std::string out
        = fmt::format("{} seed {} random {} {} phasing {} elapsed {} resume {} fruitless {} wait {} {}",
            kAIStateVersion, seed, randomSeed, randomState, phasing ? 1 : 0, turnElapsed, resumePosition,
            fruitless, static_cast<int32_t>(wait), waitSteps);
    out += fmt::format(" queue {}", queueTurn);
    appendAIStateList(out, queue);
    // The count is of pairs: unit 7 with bits 1065353216 gives "luck 1 7 1065353216".
    out += fmt::format(" luck {}", luck.size());
    for (const auto& [unit, bits] : luck)
        out += fmt::format(" {} {}", unit, bits);
    out += " circled";
    appendAIStateList(out, circled);
    out += fmt::format(" morph {} {}", morphEntity, morphCount);
    return out;
}

std::optional<AIPlayerState> AIPlayerState::fromText(const std::string& text)
{
    AIPlayerState s;
    AIStateWords in(text);
    int32_t phasing = 0;
    int32_t wait = 0;
    size_t luckCount = 0;
    if (!in.word(kAIStateVersion) || !in.word("seed") || !in.number(s.seed) || !in.word("random")
        || !in.number(s.randomSeed) || !in.number(s.randomState) || !in.word("phasing") || !in.number(phasing)
        || !in.word("elapsed") || !in.number(s.turnElapsed) || !in.word("resume")
        || !in.number(s.resumePosition) || !in.word("fruitless") || !in.number(s.fruitless)
        || !in.word("wait") || !in.number(wait) || !in.number(s.waitSteps) || !in.word("queue")
        || !in.number(s.queueTurn) || !in.list(s.queue) || !in.word("luck") || !in.number(luckCount)
        || luckCount > text.size())
        return std::nullopt;
    // The upper limit for wait is the last value of Wait, so a new value there needs it raised
    // before the cast below can yield it.
    if (phasing < 0 || phasing > 1 || wait < 0 || wait > 2 || s.waitSteps < 0)
        return std::nullopt;
    s.phasing = phasing == 1;
    s.wait = static_cast<Wait>(wait);
    s.luck.resize(luckCount);
    for (auto& [unit, bits] : s.luck)
        if (!in.number(unit) || !in.number(bits))
            return std::nullopt;
    // Nothing may follow the last number, not even a space.
    if (!in.word("circled") || !in.list(s.circled) || !in.word("morph") || !in.number(s.morphEntity)
        || !in.number(s.morphCount) || !in.atEnd())
        return std::nullopt;
    return s;
}

} // namespace ai
