// Passes over one whole JSON value, however deeply nested, for the readers
// that skip the value of a key they do not know: pushed just before the
// value's first token, it pops itself after the value's last token, so its
// owner never mistakes a text inside the value for a key of its own.
#pragma once

#include "t2d/utils/JsonHandler.h"

namespace components
{

class ValueSkipper : public t2d::utils::JsonHandler
{
public:
    std::string name() override { return "ValueSkipper"; }
    // Pushes this skipper onto the reader of owner: the next value goes to it.
    void skipNextValue(t2d::utils::JsonHandler& owner)
    {
        depth_ = 0;
        (*owner.pushHandler)(this);
    }

    bool Null() override { return scalar(); }
    bool Bool(bool) override { return scalar(); }
    bool Int(int) override { return scalar(); }
    bool Uint(unsigned) override { return scalar(); }
    bool Int64(int64_t) override { return scalar(); }
    bool Uint64(uint64_t) override { return scalar(); }
    bool Double(double) override { return scalar(); }
    bool String(const char*, size_t, bool) override { return scalar(); }
    bool StartObject() override { return open(); }
    bool EndObject(size_t) override { return close(); }
    bool StartArray() override { return open(); }
    bool EndArray(size_t) override { return close(); }
    void abandon() override { depth_ = 0; }

private:
    bool scalar()
    {
        if (depth_ == 0)
            (*popHandler)();
        return true;
    }
    bool open()
    {
        ++depth_;
        return true;
    }
    bool close()
    {
        if (--depth_ <= 0)
            (*popHandler)();
        return true;
    }

    // Containers of the skipped value that are open.
    int depth_ = 0;
};

} // namespace components
