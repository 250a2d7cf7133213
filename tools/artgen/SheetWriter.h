// Packs named pictures into sprite sheets and writes each sheet as a PNG and a property
// list (format 2: frame, offset, rotated, sourceColorRect, sourceSize). Pictures are
// trimmed of their transparent border; a picture taller than wide is stored turned a
// quarter clockwise so that shelves stay low. Same bytes for the same pictures.
#pragma once

#include "engine/Image.h"

#include <string>
#include <vector>

namespace artgen
{

class SheetWriter
{
public:
    // `trim`: cut transparent borders (tiles keep their full size).
    explicit SheetWriter(bool trim);

    void add(const std::string& frameName, engine::Image picture);
    // Writes <folder>/<base>.png and <folder>/<base>.plist with every picture added.
    bool write(const std::string& folder, const std::string& base) const;

private:
    struct Entry {
        std::string name;
        engine::Image picture;
    };
    bool trim_;
    std::vector<Entry> entries_;
};

} // namespace artgen
