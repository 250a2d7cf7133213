// The sounds of an entity: while it moves, when it is turned as a linked
// child, when it is destroyed, and a fourth list; with two flags and how long
// the move sound outlasts the movement.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"
#include "t2d/utils/InternedString.h"

#include <vector>

namespace components
{

class SoundComponent : public TableComponent<SoundComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Sound;

    // equals: the lists name by name, vm and mt, and moveSoundEndDelay within 1.1920929e-7.
    // move, lturn, dest, t-hit, vm, mt, msed: what is saved and compared.
    static const FieldTable<SoundComponent> kFields;

    std::vector<t2d::utils::InternedString> moveSounds;
    std::vector<t2d::utils::InternedString> lturnSounds;
    std::vector<t2d::utils::InternedString> destructionSounds;
    std::vector<t2d::utils::InternedString> tHitSounds;
    bool vm = false;
    // Read by the sound system for moving entities.
    bool mt = false;
    // Milliseconds the move sound goes on after the entity stopped; 0 stops it at once.
    float moveSoundEndDelay = 0.0f;
};

} // namespace components
