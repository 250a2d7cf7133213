// The state of one side, held by the entity whose id is the side's number:
// unit counts and victory points for the scores and losses meters, surrender,
// the side's specification, its fog-of-war memory, the computer player's
// difficulty, its alliance and its home map edge.
#pragma once

#include "components/TableComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace staticmodel
{
class SideSpec;
}

namespace components
{

// Components that name a side hold its number; this one stands for no side.
constexpr uint32_t kNoSide = 0xFFFFFFFFu;

enum class AIDifficulty : uint32_t { Casual, Standard, Hard, COUNT };
enum class HomeEdge : uint32_t { Unset, North, South, COUNT };

// "COUNT" just past the table, "[Unknown AIDifficulty]" beyond.
std::string aiDifficultyName(AIDifficulty difficulty);

class SideComponent : public AlwaysWrittenComponent<SideComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Side;

    // iuc, iuvp, lc, lvp, suc, suvp, euvp, ahvp, code, aid, lll, s, sc, al, h,
    // vis: what is saved; dn is read and dropped.
    static const FieldTable<SideComponent> kFields;

    int32_t initialUnitCount = 0;
    int32_t initialUnitVictoryPoints = 0;
    int32_t lossesCount = 0;
    int32_t lossesVictoryPoints = 0;
    int32_t spawnedUnitCount = 0;
    int32_t spawnedUnitVictoryPoints = 0;
    int32_t exitedUnitVictoryPoints = 0;
    int32_t adHocVictoryPoints = 0;
    float lossesLimitLine = 0;
    float score = 0;
    bool surrendered = false;
    // Not owned; the mod's side list keeps it for the whole run.
    const staticmodel::SideSpec* sideSpec = nullptr;
    // One entry per hex of the world, in the world's hex order: true where the
    // side has the hex in sight.
    std::vector<bool> visibility;
    AIDifficulty aiDifficulty = AIDifficulty::Standard;
    std::string alliance;
    HomeEdge homeEdge = HomeEdge::Unset;
};

} // namespace components
