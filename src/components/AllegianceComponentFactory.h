// Reads and writes Allegiance: a bare side number, the bare text "none", or an
// object with the side ("s"), the nation's display name ("n") and the
// counting flags ("i", "iic"); always written as the object.
#pragma once

#include "components/AllegianceComponent.h"
#include "components/ObjectComponentFactory.h"

namespace staticmodel
{
class SideSpecList;
}

namespace components
{

enum class AllegianceKey { None, S, N, I, Iic, C };

// A short form makes its component and hands it over at once, so a component
// under way always means that the object form is being read.
class AllegianceComponentFactory : public ObjectComponentFactory<AllegianceComponent, AllegianceKey>
{
public:
    explicit AllegianceComponentFactory(const staticmodel::SideSpecList& sides);

    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;

private:
    const staticmodel::SideSpecList& sides_;
};

} // namespace components
