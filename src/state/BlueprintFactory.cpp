#include "state/BlueprintFactory.h"

#include "state/EntityFactory.h"
#include "t2d/utils/TextUtils.h"

#include <string_view>

namespace components
{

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
    if (inChildren_) {
        if (!awaitingIndex_) {
            // The leading decimal digits; none gives 0.
            int index = 0;
            t2d::utils::parseInt(index, std::string(value));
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
    if (inChildren_) {
        inChildren_ = false;
        return true;
    }
    (*popHandler)();
    return true;
}

} // namespace components
