// Property lists come from mod data and sprite sheets: any bytes must give a
// value or a logged failure, never a crash.
#include "engine/FileUtils.h"
#include "fuzz/FuzzTarget.h"

TESSEL_FUZZ_TARGET(Plist)
{
    fuzzsupport::QuietLog quiet;
    engine::PlistValue value;
    if (engine::FileUtils::parsePropertyList(reinterpret_cast<const char*>(data), size, value, "fuzz")
        && value.type() == engine::PlistValue::Type::Dict) {
        for (const auto& [key, member] : value.asDict())
            (void)member.asString().size();
    }
    return 0;
}
