// The older version's scores XML comes from a file a player copied over: any
// deciphered bytes up to the size the import reads must parse or stop at a fault
// without a crash, and can give no more records than the text has "score" ends.
#include "fuzz/FuzzTarget.h"
#include "scores/LocalPlayerParser.h"
#include "scores/LocalScores.h"

#include <cstdlib>
#include <string>

TESSEL_FUZZ_TARGET(LegacyScores)
{
    fuzzsupport::QuietLog quiet;
    if (size > scores::LocalScores::kMaxFileBytes)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    scores::LocalPlayerParser parser;
    parser.parseData(text, "fuzz");
    size_t ends = 0;
    for (size_t at = text.find("score"); at != std::string::npos; at = text.find("score", at + 1))
        ++ends;
    if (parser.getScores().size() > ends)
        std::abort();
    return 0;
}
