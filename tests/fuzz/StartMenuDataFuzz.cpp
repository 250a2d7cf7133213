// The news feed answers from the network and the change log is a data file: any bytes, as
// either, must read as a reply (possibly unusable) or a list of entries (possibly empty),
// never a crash.
#include "fuzz/FuzzTarget.h"
#include "wincontrollers/ChangeLogController.h"
#include "wincontrollers/StartMenuController.h"

#include <rapidjson/document.h>
#include <vector>

TESSEL_FUZZ_TARGET(StartMenuData)
{
    fuzzsupport::QuietLog quiet;
    const std::vector<char> body(
        reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    (void)wincontrollers::StartMenuController::readNewsReply(body);
    rapidjson::Document document;
    document.Parse(body.data(), body.size());
    if (document.HasParseError())
        return 0;
    const std::vector<wincontrollers::ChangeLogEntry> entries = wincontrollers::readChangeLog(document);
    (void)wincontrollers::latestChangeLogVersion(entries);
    (void)wincontrollers::ChangeLogController::place(entries, 500.0f, 20.0f,
        [](size_t line, const std::string& text) { return static_cast<float>((line + text.size()) % 97); });
    return 0;
}
