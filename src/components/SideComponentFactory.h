// Reads and writes Side: an object of counts, victory points, score,
// surrender, the side's code, its fog-of-war memory as base64 bits ("vis"),
// the computer's difficulty, alliance and home edge. After a state load it
// marks as surrendered the sides that the open network challenge says resigned.
#pragma once

#include "components/ObjectComponentFactory.h"
#include "components/SideComponent.h"

namespace staticmodel
{
class SideSpecList;
}

namespace state
{
class ChallengeStatus;
}

namespace components
{

// In the order of the factory's key table, from Iuc on.
enum class SideKey { None, Iuc, Iuvp, Lc, Lvp, Suc, Suvp, Euvp, Ahvp, Lll, Sc, S, Code, Vis, Aid, H, Al, Dn };

class SideComponentFactory : public ObjectComponentFactory<SideComponent, SideKey>
{
public:
    SideComponentFactory(staticmodel::SideSpecList& sides, state::ChallengeStatus& challenge);

    void write(const Component& component, state::JsonWriter& writer) override;
    bool validateAll(state::EntityManager& entities) override;
    // The world's hex count sizes the fog-of-war memory.
    void setWorld(const staticmodel::World& world) override;
    void clearWorld() override;

    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool Double(double value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool EndObject(size_t memberCount) override;

private:
    bool number(int64_t value);
    void readVisibility(const std::string& text);

    staticmodel::SideSpecList& sides_;
    state::ChallengeStatus& challenge_;
    const staticmodel::World* world_ = nullptr;
};

} // namespace components
