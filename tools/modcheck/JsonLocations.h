// Where each value of a JSON text starts, by its key path ("map.hexes[37].t",
// "entities[21].blueprint"): modcheck names every fault by file, line and column.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace modcheck
{

class JsonLocations
{
public:
    // Reads the text; a text that does not parse keeps the locations read before the fault.
    explicit JsonLocations(const std::string& text);

    // "line:column" of the path, counting from 1: an object member at its key, an array
    // element at its value. A path not in the text gives the nearest enclosing one found,
    // and "1:1" when none is.
    std::string find(const std::string& path) const;

private:
    std::map<std::string, size_t> offsets_;
    std::string text_;
};

} // namespace modcheck
