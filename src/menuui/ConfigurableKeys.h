// The in-game key bindings the player may change, in the order the keyboard settings list
// them; the mod's era decides three of them. Built once by the composition root; the
// in-game key map loads its bindings from it.
#pragma once

#include "menuui/ConfigurableKey.h"
#include "staticmodel/Era.h"

#include <string>
#include <vector>

namespace staticmodel
{
class Mod;
}

namespace menuui
{

class ConfigurableKeys
{
public:
    explicit ConfigurableKeys(const staticmodel::Mod& mod);
    explicit ConfigurableKeys(staticmodel::Era era);

    // The first binding whose description is exactly the text (case matters), or null.
    const ConfigurableKey* findByDescription(const std::string& description) const;

    std::vector<ConfigurableKey>::const_iterator begin() const { return keys_.begin(); }
    std::vector<ConfigurableKey>::const_iterator end() const { return keys_.end(); }
    size_t size() const { return keys_.size(); }
    const ConfigurableKey& operator[](size_t index) const { return keys_[index]; }

private:
    std::vector<ConfigurableKey> keys_;
};

} // namespace menuui
