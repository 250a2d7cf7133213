/*
 * Translates between the saved name of an interpenetration type and the pointer the component
 * holds, using the list given at construction; the empty text and a null pointer stand for each
 * other.
 */
#include "components/ObstructionComponentFactory.h"

#include "components/ComponentValues.h"
#include "staticmodel/InterpenetrationTypeList.h"

#include <string>

namespace components
{

// Only a reference to the list is kept, so the list must outlive the factory.
ObstructionComponentFactory::ObstructionComponentFactory(const staticmodel::InterpenetrationTypeList& types)
    : types_(types)
{
}

// "it": the type of that name; the empty text is no type.
Stored ObstructionComponentFactory::readField(
    const Field<ObstructionComponent>&, ObstructionComponent& obstruction, const TokenValue& value)
{
    if (value.token != Token::String)
        return Stored::NotTaken;
    if (value.text.empty()) {
        obstruction.interpenetrationType = nullptr;
        return Stored::Taken;
    }
    obstruction.interpenetrationType = types_.get(std::string(value.text));
    // A lookup that gives null is Invalid, which tells it apart from the empty text above, where
    // null is Taken.
    return obstruction.interpenetrationType ? Stored::Taken : Stored::Invalid;
}

void ObstructionComponentFactory::writeField(const Field<ObstructionComponent>&,
    const ObstructionComponent& obstruction, state::JsonWriter& writer) const
{
    // getName is given the type itself, so null has to be turned into the empty text first.
    writeString(writer,
        obstruction.interpenetrationType ? types_.getName(*obstruction.interpenetrationType) : std::string());
}

} // namespace components
