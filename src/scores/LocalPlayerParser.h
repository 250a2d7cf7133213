// Reads the deciphered XML of an older version's scores file as a stream of
// element starts, texts and ends, so the records completed before a fault in the
// document are kept. External entities are never loaded, entity declarations are
// refused and expansion stays within expat's limits.
#pragma once

#include "scores/ImportedScenarioScore.h"

#include <map>
#include <string>
#include <vector>

namespace scores
{

class LocalPlayerParser
{
public:
    // Parses the data afresh; false (logged, naming source) when the XML is not
    // well-formed, the records completed before the fault staying.
    bool parseData(const std::string& data, const std::string& source = "local-scores.xml");

    const std::string& getAlias() const { return alias_; }
    const std::vector<ImportedScenarioScore>& getScores() const { return scores_; }
    const std::map<std::string, int>& getAchievementValues() const { return achievementValues_; }

    // The parser's delegate calls.
    void startElement(const char* name, const char** attributes);
    void characters(const char* text, int length);
    void endElement(const char* name);

private:
    enum State {
        Outside = 0,
        InAlias,
        InScore,
        InScenarioPath,
        InSideCode,
        InPoints,
        InMaxPoints,
        InGreatestDifficulty,
    };

    void clearRecord();

    std::string alias_;
    std::vector<ImportedScenarioScore> scores_;
    std::map<std::string, int> achievementValues_;
    std::string scenarioName_;
    std::string sideCode_;
    std::string points_;
    std::string maxPoints_;
    std::string greatestDifficulty_;
    std::string buffer_;
    State state_ = Outside;
};

} // namespace scores
