// Reads and writes TankDefence: {"a": armoured, "fr": front, "fl": flank,
// "tr": flag, "afa": the name of the flank attacks that count}.
#pragma once

#include "components/ObjectComponentFactory.h"
#include "components/TankDefenceComponent.h"

namespace components
{

enum class TankDefenceKey { None, A, Tr, Fr, Fl, Afa };

class TankDefenceComponentFactory : public ObjectComponentFactory<TankDefenceComponent, TankDefenceKey>
{
public:
    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Uint(unsigned value) override;
    bool Double(double value) override;
    bool String(const char* text, size_t length, bool copy) override;

private:
    bool armour(double value);
};

} // namespace components
