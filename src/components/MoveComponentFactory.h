// Reads and writes Move: {"a": [x, y, z], "v": [x, y, z], "ms": top speed,
// "ma": top acceleration}, as its field table says; the two maxima in ground
// units (hex-grid units times the mod's physics ground scale).
#pragma once

#include "components/MoveComponent.h"
#include "components/TableComponentFactory.h"

namespace staticmodel
{
class Mod;
}

namespace components
{

class MoveComponentFactory : public TableComponentFactory<MoveComponent>
{
public:
    explicit MoveComponentFactory(const staticmodel::Mod& mod);

protected:
    std::unique_ptr<MoveComponent> make() const override;
    Stored readField(
        const Field<MoveComponent>& field, MoveComponent& move, const TokenValue& value) override;
    void writeField(const Field<MoveComponent>& field, const MoveComponent& move,
        state::JsonWriter& writer) const override;

private:
    const staticmodel::Mod& mod_;
};

} // namespace components
