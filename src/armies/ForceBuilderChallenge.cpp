/*
 * Reads the points, era and two participants of a challenge from JSON and keeps an uploaded army
 * only if it fits them. Points and era are read first because keepsToSettings compares each army
 * with them. A missing nation fails the whole read, while an absent or unfitting army just leaves
 * that participant's choice null.
 */
#include "armies/ForceBuilderChallenge.h"

#include "armies/ArmySpec.h"
#include "staticmodel/SideSpec.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace
{

// The string member; empty when absent or of another type.
std::string forceBuilderString(const rapidjson::Value& object, const std::string& key)
{
    auto member = object.FindMember(key.c_str());
    if (member == object.MemberEnd() || !member->value.IsString())
        return {};
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

} // namespace

bool ForceBuilderChallenge::read(const rapidjson::Value& value, armies::ArmySpecList& specs)
{
    if (!value.IsObject())
        return false;
    auto points = value.FindMember("points");
    if (points == value.MemberEnd()) {
        logger_log(3, "ForceBuilderChallenge: 'points' not found.");
        return false;
    }
    if (!points->value.IsInt()) {
        logger_log(3, "ForceBuilderChallenge: 'points' is no integer.");
        return false;
    }
    // Replaced before the era is checked, so a failed read can leave new points beside the old
    // era; refresh avoids that by reading into a separate object.
    points_ = points->value.GetInt();
    auto era = value.FindMember("era");
    if (era == value.MemberEnd()) {
        logger_log(3, "ForceBuilderChallenge: 'era' not found.");
        return false;
    }
    if (!era->value.IsString()) {
        logger_log(3, "ForceBuilderChallenge: 'era' is no string.");
        return false;
    }
    era_.assign(era->value.GetString(), era->value.GetStringLength());

    for (int slot = 0; slot < 2; ++slot) {
        // Slots are created on the first read and reused later, so reading again overwrites them
        // instead of adding more.
        if (participants_.size() <= static_cast<size_t>(slot))
            participants_.emplace_back();
        Participant& participant = participants_[static_cast<size_t>(slot)];
        const std::string side = "side" + std::to_string(slot);
        participant.nation = forceBuilderString(value, side + "Nation");
        participant.choice
            = armies::ArmySpecChoice::parseChoice(forceBuilderString(value, side + "ForceJSON"), specs);
        // An absent, non-string or empty nation all arrive here as empty text. The army goes too,
        // as it cannot be compared with a nation.
        if (participant.nation.empty()) {
            participant.choice.reset();
            logger_log(3, "ForceBuilderChallenge: no 'nation' for side %d", slot);
            return false;
        }
        if (participant.choice && !keepsToSettings(*participant.choice, participant.nation)) {
            logger_log(3, "ForceBuilderChallenge: force of side %d breaks the challenge's rules", slot);
            participant.choice.reset();
        }
    }
    return true;
}

bool ForceBuilderChallenge::refresh(
    std::unique_ptr<ForceBuilderChallenge>& held, const rapidjson::Value& value, armies::ArmySpecList& specs)
{
    auto fresh = std::make_unique<ForceBuilderChallenge>();
    if (!fresh->read(value, specs))
        return false;
    held = std::move(fresh);
    return true;
}

const ForceBuilderChallenge::Participant* ForceBuilderChallenge::getParticipant(int32_t slot) const
{
    // The bound is the list's size, not 2: it is empty before a read, and holds one slot after a
    // first read that failed at slot 0.
    if (slot < 0 || static_cast<size_t>(slot) >= participants_.size())
        return nullptr;
    return &participants_[static_cast<size_t>(slot)];
}

bool ForceBuilderChallenge::keepsToSettings(
    const armies::ArmySpecChoice& choice, const std::string& nation) const
{
    const armies::ArmySpec& spec = choice.getSpec();
    // Era and nation must match exactly, case included; a specification without a side fails
    // before its code is asked for.
    return spec.getEra() == era_ && spec.getSide() && spec.getSide()->getCode() == nation
        && choice.obeysSelectionRules(points_);
}
