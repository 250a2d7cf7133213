/*
 * Reads a SymbolDraw value from parser events and writes one back with its symbol alone.
 * StartObject makes the component; String then takes the key and its text in turn, with
 * symbolAwaited_ telling which is due. component() hands over ownership and leaves current_ null.
 */
#include "components/SymbolDrawComponentFactory.h"

#include "components/ComponentValues.h"

#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

void SymbolDrawComponentFactory::beginValue()
{
    current_.reset();
    symbolAwaited_ = false;
}

std::unique_ptr<Component> SymbolDrawComponentFactory::component()
{
    return std::move(current_);
}

void SymbolDrawComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    writer.StartObject();
    writer.Key("s");
    // The changed flag is not saved, so a component read back has its initial true.
    writeString(writer, static_cast<const SymbolDrawComponent&>(component).symbol);
    writer.EndObject();
}

bool SymbolDrawComponentFactory::Bool(bool)
{
    if (!current_)
        return unexpected("Bool");
    // The flag uses up a pending key: after "s": true the symbol is untouched and the next text is
    // a key.
    symbolAwaited_ = false;
    return true;
}

bool SymbolDrawComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    // Tested before the key comparison, so {"s": "s"} stores the symbol s.
    if (symbolAwaited_) {
        current_->symbol.assign(value);
        symbolAwaited_ = false;
        return true;
    }
    if (value != "s")
        return fail(fmt::format("SymbolDrawComponent: Unrecognised key '{}'", value));
    symbolAwaited_ = true;
    return true;
}

bool SymbolDrawComponentFactory::StartObject()
{
    if (current_)
        return unexpected("StartObject");
    current_ = std::make_unique<SymbolDrawComponent>();
    symbolAwaited_ = false;
    return true;
}

bool SymbolDrawComponentFactory::EndObject(size_t)
{
    finish();
    return true;
}

} // namespace components
