// One event type: its argument signature and the parameter names under which scripts read its
// arguments and the game log writes them. Built once by the event manager.
#pragma once

#include "events/Signature.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace scripting
{

class EventType
{
public:
    explicit EventType(Signature signature);

    Signature getSignature() const { return signature_; }
    unsigned getArgumentCount() const { return signatureArgumentCount(signature_); }

    // Enters a name for argument `index`; several names may denote one argument. The first name
    // given for an argument becomes its display name.
    void addParameter(const std::string& name, int index);

    // The argument index of a parameter name, -1 when the type has no such parameter.
    int findParameter(const std::string& name) const;

    // One entry per argument: the argument's display name, empty when it has none.
    const std::vector<std::string>& getParameterNames() const { return displayNames_; }

private:
    Signature signature_;
    std::unordered_map<std::string, int> parameterIndexes_;
    std::vector<std::string> displayNames_;
};

} // namespace scripting
