// The documentation file comes with mods that players download: any bytes must give a
// model, possibly empty, and the window's line estimates of it, never a crash.
#include "fuzz/FuzzTarget.h"
#include "staticmodel/Documentation.h"
#include "wincontrollers/DocumentationController.h"

#include <rapidjson/document.h>

TESSEL_FUZZ_TARGET(Documentation)
{
    fuzzsupport::QuietLog quiet;
    rapidjson::Document document;
    document.Parse(reinterpret_cast<const char*>(data), size);
    if (document.HasParseError())
        return 0;
    const staticmodel::Documentation documentation = staticmodel::Documentation::fromJson(document);
    for (const staticmodel::DocumentationSection& section : documentation.getSections()) {
        (void)wincontrollers::DocumentationController::sectionOfLinkName(section.title);
        for (const staticmodel::DocumentationLine& line : section.lines)
            (void)wincontrollers::DocumentationController::estimateLineCount(line.paragraph);
    }
    return 0;
}
