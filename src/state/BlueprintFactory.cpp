/*
 * Reads a blueprint by handing its parts to other handlers: "components" goes to the entity
 * factory and "figure" to a copier that turns the parsed events back into text. Only the
 * "children" map is read here, with a flag and a pending index as the state between calls. A
 * pushed handler receives the events until it pops itself, and childFinished then collects the
 * copier's text.
 */
#include "state/BlueprintFactory.h"

#include "state/EntityFactory.h"
#include "t2d/utils/TextUtils.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

namespace
{

// Copies one JSON value, whatever its shape, back to text, and pops itself at its end.
class ValueCopier : public t2d::utils::JsonHandler
{
public:
    ValueCopier()
        : writer_(buffer_)
    {
    }

    std::string text() const { return std::string(buffer_.GetString(), buffer_.GetSize()); }

    std::string name() override { return "BlueprintFactory figure"; }
    bool Null() override { return done(writer_.Null()); }
    bool Bool(bool value) override { return done(writer_.Bool(value)); }
    bool Int(int value) override { return done(writer_.Int(value)); }
    bool Uint(unsigned value) override { return done(writer_.Uint(value)); }
    bool Int64(int64_t value) override { return done(writer_.Int64(value)); }
    bool Uint64(uint64_t value) override { return done(writer_.Uint64(value)); }
    bool Double(double value) override { return done(writer_.Double(value)); }
    // Object keys come through here too; the writer tells key from value by its position in the
    // object and sets the colon or comma itself.
    bool String(const char* text, size_t length, bool) override
    {
        return done(writer_.String(text, static_cast<rapidjson::SizeType>(length), true));
    }
    bool StartObject() override
    {
        ++depth_;
        return writer_.StartObject();
    }
    bool EndObject(size_t) override
    {
        --depth_;
        return done(writer_.EndObject());
    }
    bool StartArray() override
    {
        ++depth_;
        return writer_.StartArray();
    }
    bool EndArray(size_t) override
    {
        --depth_;
        return done(writer_.EndArray());
    }

private:
    // Pops once the value is complete. For {"a":[1]} the depth runs 1, 2, 1, 0, so only the last
    // brace pops, while a bare number pops at once. The writer call is the argument and so runs
    // first, which means the text is whole before the pop.
    bool done(bool ok)
    {
        if (depth_ == 0)
            (*popHandler)();
        return ok;
    }

    // Must stay declared before writer_, which is constructed on it.
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_;
    int depth_ = 0;
};

} // namespace

BlueprintFactory::BlueprintFactory(state::EntityFactory& entityFactory)
    : entityFactory_(entityFactory)
{
}

std::string BlueprintFactory::name()
{
    return "BlueprintFactory";
}

bool BlueprintFactory::String(const char* text, size_t length, bool)
{
    std::string_view value(text, length);
    // Tested before the key names, so that a child blueprint called "figure" is not taken for a
    // key.
    if (inChildren_) {
        if (!awaitingIndex_) {
            // The leading decimal digits; none gives 0.
            int index = 0;
            t2d::utils::parseInt(index, std::string(value));
            // Index and name arrive in turn: for "3": "turret" the first call stores 3 and the
            // second adds the pair and clears the index. If an index is repeated, emplace keeps
            // the first name.
            awaitingIndex_ = index;
        } else {
            children_.emplace(*awaitingIndex_, std::string(value));
            awaitingIndex_.reset();
        }
        return true;
    }
    if (value == "components") {
        (*pushHandler)(&entityFactory_);
        return true;
    }
    if (value == "figure") {
        figureReader_ = std::make_unique<ValueCopier>();
        (*pushHandler)(figureReader_.get());
        return true;
    }
    if (value == "children") {
        inChildren_ = true;
        children_.clear();
        awaitingIndex_.reset();
        return true;
    }
    if (reportError)
        (*reportError)("Unrecognised key '" + std::string(value) + "'");
    return false;
}

bool BlueprintFactory::Uint(unsigned)
{
    return true;
}

bool BlueprintFactory::StartObject()
{
    return true;
}

bool BlueprintFactory::EndObject(size_t)
{
    // The first closing brace after "children" ends that map; otherwise the brace ends the
    // blueprint object and this reader pops itself.
    if (inChildren_) {
        inChildren_ = false;
        return true;
    }
    (*popHandler)();
    return true;
}

bool BlueprintFactory::childFinished(t2d::utils::JsonHandler* child)
{
    // Only the copier has something to collect; the entity factory has already written to the
    // draft.
    if (child == figureReader_.get())
        figureText_ = static_cast<ValueCopier*>(child)->text();
    return true;
}

} // namespace components
