/*
 * Stores two parallel lists, relations and move costs, both looked up by another type's index.
 */
#include "staticmodel/InterpenetrationType.h"

namespace staticmodel
{

InterpenetrationType::InterpenetrationType(std::vector<InterpenetrationRelation> relations,
    std::vector<float> moveCosts, int32_t index, std::string morphIcon, std::string description)
    : relations_(std::move(relations))
    , moveCosts_(std::move(moveCosts))
    , index_(index)
    , morphIcon_(std::move(morphIcon))
    , description_(std::move(description))
{
}

InterpenetrationRelation InterpenetrationType::getRelation(int32_t otherIndex) const
{
    // The sign test comes first because a negative index cast to size_t would wrap to a large
    // value.
    if (otherIndex < 0 || static_cast<size_t>(otherIndex) >= relations_.size())
        return InterpenetrationRelation::None;
    return relations_[static_cast<size_t>(otherIndex)];
}

float InterpenetrationType::getMoveCost(int32_t otherIndex) const
{
    // Checked against its own list, as nothing here forces both lists to the same length.
    if (otherIndex < 0 || static_cast<size_t>(otherIndex) >= moveCosts_.size())
        return 0.0f;
    return moveCosts_[static_cast<size_t>(otherIndex)];
}

} // namespace staticmodel
