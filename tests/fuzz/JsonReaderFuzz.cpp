// Saved games, states and blueprints are streamed through the JSON reader: any
// bytes, and handlers that push, pop and refuse as the text tells them, must
// end in a result or a logged failure, never a crash.
#include "fuzz/FuzzTarget.h"
#include "t2d/utils/NestedJsonReader.h"

#include <deque>
#include <string>

namespace
{

// Steered by the strings it reads: "p..." pushes a child for the next value,
// "c..." hands the next container to a child, "x..." pops at once (against
// the rules), "e..." refuses; otherwise it pops when its value is complete.
class SteeredHandler : public t2d::utils::JsonHandler
{
public:
    explicit SteeredHandler(std::deque<SteeredHandler>& pool)
        : pool_(pool)
    {
    }

    std::string name() override { return "SteeredHandler"; }
    bool Null() override { return scalar(); }
    bool Bool(bool) override { return scalar(); }
    bool Int(int) override { return scalar(); }
    bool Uint(unsigned) override { return scalar(); }
    bool Int64(int64_t) override { return scalar(); }
    bool Uint64(uint64_t) override { return scalar(); }
    bool Double(double) override { return scalar(); }
    bool String(const char* text, size_t length, bool) override
    {
        switch (length > 0 ? text[0] : '\0') {
        case 'p':
            (*pushHandler)(&pool_.emplace_back(pool_));
            return true;
        case 'c':
            giveContainer_ = true;
            return true;
        case 'x':
            (*popHandler)();
            return true;
        case 'e':
            (*reportError)(std::string(text, length));
            return false;
        default:
            return scalar();
        }
    }
    bool StartObject() override { return start(); }
    bool StartArray() override { return start(); }
    bool EndObject(size_t) override { return end(); }
    bool EndArray(size_t) override { return end(); }
    bool childFinished(JsonHandler* child) override
    {
        if (child == containerChild_)
            (*popHandler)();
        return true;
    }
    // What it half built stays in the pool, which the target owns.
    void abandon() override { containerChild_ = nullptr; }

private:
    bool scalar()
    {
        if (depth_ == 0)
            (*popHandler)();
        return true;
    }
    bool start()
    {
        if (giveContainer_ && depth_ == 0) {
            giveContainer_ = false;
            containerChild_ = &pool_.emplace_back(pool_);
            (*pushHandler)(containerChild_);
            // The child owns the container it was given, up to its end.
            containerChild_->depth_ = 1;
            return true;
        }
        ++depth_;
        return true;
    }
    bool end()
    {
        if (--depth_ == 0)
            (*popHandler)();
        return true;
    }

    std::deque<SteeredHandler>& pool_;
    SteeredHandler* containerChild_ = nullptr;
    int depth_ = 0;
    bool giveContainer_ = false;
};

} // namespace

TESSEL_FUZZ_TARGET(JsonReader)
{
    fuzzsupport::QuietLog quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    // A deque never moves its elements, so pushed handlers stay where they are.
    std::deque<SteeredHandler> pool;
    SteeredHandler& root = pool.emplace_back(pool);
    t2d::utils::NestedJsonReader reader;
    reader.read(t2d::utils::DataSource(text.c_str(), "fuzz"), &root);
    return 0;
}
