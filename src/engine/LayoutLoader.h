// Builds node trees from window layout files: our JSON format (docs/layouts.md), one
// file per window, named after the window with LAYOUT_EXTENSION and found through the
// search paths. The sheets a layout lists are loaded into the sprite-frame cache first.
//
// A file that is not JSON, or has no root node, gives no tree. Every other fault (an
// unknown class, a missing frame or font, a value of the wrong type, an unknown key)
// is logged as a warning naming the file and the node, and the tree is built without
// that part: an unknown class becomes a plain node, so lookups of that name report the
// wrong type. The faults of the last load are kept for the layout check.
#pragma once

#include "engine/Node.h"

#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace engine
{

namespace ui
{
class WidgetResources;
}

inline constexpr const char* LAYOUT_EXTENSION = ".layout.json";

class LayoutLoader
{
public:
    explicit LayoutLoader(ui::WidgetResources& resources);

    // The window's file name; empty (logged) for a name that is not a plain name.
    static std::string layoutFileName(const std::string& windowName);
    // Whether the window's file is on the search paths; logs nothing.
    bool layoutExists(const std::string& windowName) const;

    RefPtr<Node> loadWindow(const std::string& windowName);
    // A file through the search paths, or an absolute path.
    RefPtr<Node> loadFile(const std::string& fileName);
    // Layout text; `source` names it in messages.
    RefPtr<Node> loadFromText(const std::string& text, const std::string& source);

    // The faults of the last load, one line each, as logged.
    const std::vector<std::string>& getProblems() const { return problems_; }

    // Deeper trees are cut there (a fault): no window needs them, and a hostile file
    // must not exhaust the stack.
    static constexpr int MAX_DEPTH = 64;

private:
    friend class LayoutNodeReader;

    RefPtr<Node> build(const rapidjson::Value& value, const std::string& path, int depth);
    void problem(const std::string& path, const std::string& text);

    ui::WidgetResources& resources_;
    std::string source_;
    std::vector<std::string> problems_;
};

} // namespace engine
