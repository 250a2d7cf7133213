// Reads and writes Obstruction: a bare interpenetration type name, or an
// object with "it", "fe", "fee", "no" (or the older "l"), "em", "lt" and "ro",
// as its field table says; always written as the object.
#pragma once

#include "components/ObstructionComponent.h"
#include "components/TableComponentFactory.h"

namespace staticmodel
{
class InterpenetrationTypeList;
}

namespace components
{

class ObstructionComponentFactory : public TableComponentFactory<ObstructionComponent>
{
public:
    explicit ObstructionComponentFactory(const staticmodel::InterpenetrationTypeList& types);

protected:
    Stored readField(const Field<ObstructionComponent>& field, ObstructionComponent& obstruction,
        const TokenValue& value) override;
    void writeField(const Field<ObstructionComponent>& field, const ObstructionComponent& obstruction,
        state::JsonWriter& writer) const override;

private:
    const staticmodel::InterpenetrationTypeList& types_;
};

} // namespace components
