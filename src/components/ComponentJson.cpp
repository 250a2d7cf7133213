#include "components/ComponentJson.h"

#include <cfloat>
#include <cmath>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace components
{

bool toFloat(double value, float& out)
{
    if (!(std::fabs(value) <= FLT_MAX))
        return false;
    out = static_cast<float>(value);
    return true;
}

void writeText(state::JsonWriter& writer, const std::string& text)
{
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

void writeName(state::JsonWriter& writer, t2d::utils::InternedString name)
{
    writeText(writer, *name.cell()->text);
}

t2d::utils::InternedString internToken(const char* text, size_t length)
{
    return t2d::utils::internString(std::string(text, length));
}

} // namespace components
