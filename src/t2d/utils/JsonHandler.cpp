/*
 * Supplies the defaults of a streamed JSON handler: every token is refused through one shared
 * helper, so a subclass overrides just the tokens its format allows. The two notifications that
 * are not tokens do nothing by default.
 */
#include "t2d/utils/JsonHandler.h"

namespace t2d::utils
{

bool JsonHandler::unexpected(const char* token)
{
    // Without a read there is nobody to tell; refusing is still right.
    if (reportError)
        (*reportError)(std::string("Did not expect ") + token + " here.");
    // Always false, so a token operation can return this call directly and refuse its token in the
    // same step.
    return false;
}

bool JsonHandler::Null()
{
    return unexpected("Null");
}

bool JsonHandler::Bool(bool)
{
    return unexpected("Bool");
}

bool JsonHandler::Int(int)
{
    return unexpected("Int");
}

bool JsonHandler::Uint(unsigned)
{
    return unexpected("Uint");
}

bool JsonHandler::Int64(int64_t)
{
    return unexpected("Int64");
}

bool JsonHandler::Uint64(uint64_t)
{
    return unexpected("Uint64");
}

bool JsonHandler::Double(double)
{
    return unexpected("Double");
}

bool JsonHandler::String(const char*, size_t, bool)
{
    return unexpected("String");
}

bool JsonHandler::StartObject()
{
    return unexpected("StartObject");
}

bool JsonHandler::EndObject(size_t)
{
    return unexpected("EndObject");
}

bool JsonHandler::StartArray()
{
    return unexpected("StartArray");
}

bool JsonHandler::EndArray(size_t)
{
    return unexpected("EndArray");
}

bool JsonHandler::childFinished(JsonHandler*)
{
    // Accepts the child's end without taking a result; a handler that needs the child's data
    // overrides this.
    return true;
}

void JsonHandler::abandon() { }

} // namespace t2d::utils
