// Property lists come from mod data and sprite sheets: any bytes must give a
// value or a logged failure, never a crash.
#include "engine/FileUtils.h"
#include "fuzz/FuzzTarget.h"
#include "t2d/utils/logger.h"

TESSEL_FUZZ_TARGET(Plist)
{
#ifdef TESSEL_LIBFUZZER
    static const bool ready = logger_initConsoleLogger(stderr) == 1;
    (void)ready;
#endif
    // Rejections are expected here; keep them off the console.
    unsigned level = logger_getLevel();
    logger_setLevel(6);
    engine::PlistValue value;
    if (engine::FileUtils::parsePropertyList(reinterpret_cast<const char*>(data), size, value, "fuzz")
        && value.type() == engine::PlistValue::Type::Dict) {
        for (const auto& [key, member] : value.asDict())
            (void)member.asString().size();
    }
    logger_setLevel(level);
    return 0;
}
