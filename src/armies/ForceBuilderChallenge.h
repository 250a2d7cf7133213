// The force-builder settings of a multiplayer challenge, as the server returns them
// ("fbChallenge"): the points and era both armies share, and for each participant
// slot the nation and the army uploaded. An army is kept only when it keeps to
// those settings and to the selection rules, so both devices deploy the same
// armies from the same text, or refuse to start alike. Belongs to its challenge.
#pragma once

#include "armies/ArmySpecChoice.h"

#include <cstdint>
#include <memory>
#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace armies
{
class ArmySpecList;
}

class ForceBuilderChallenge
{
public:
    struct Participant {
        // Side code.
        std::string nation;
        // The uploaded army, named "Remote Choice"; null while none was uploaded or when
        // the text is no valid army for these settings.
        std::unique_ptr<armies::ArmySpecChoice> choice;
    };

    // Reads the settings in place, slot 0 then slot 1; false (logged) when "points",
    // "era" or a slot's nation is missing, with the slots read so far left updated.
    bool read(const rapidjson::Value& value, armies::ArmySpecList& specs);
    // Reads the value into fresh settings and puts them in held only when the read
    // succeeds: a failed refresh keeps the settings held before (or none).
    static bool refresh(std::unique_ptr<ForceBuilderChallenge>& held, const rapidjson::Value& value,
        armies::ArmySpecList& specs);

    // Null for a slot out of range.
    const Participant* getParticipant(int32_t slot) const;
    int32_t getPoints() const { return points_; }
    const std::string& getEra() const { return era_; }

private:
    // Whether the army keeps to the settings: its specification of the era and of the
    // nation, its total within the points, its values ones the editing can give.
    bool keepsToSettings(const armies::ArmySpecChoice& choice, const std::string& nation) const;

    int32_t points_ = 0;
    std::string era_;
    std::vector<Participant> participants_;
};
