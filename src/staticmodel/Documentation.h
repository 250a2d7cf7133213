// The mod's rules documentation, "data/documentation/documentation.json": a title and
// titled sections of header-and-paragraph lines, in file order. Read afresh by the
// documentation windows each time they open; malformed sections and lines are skipped.
#pragma once

#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace engine
{
class FileUtils;
}

namespace staticmodel
{

struct DocumentationLine {
    std::string header;
    std::string paragraph;
};

struct DocumentationSection {
    std::string title;
    std::vector<DocumentationLine> lines;
};

class Documentation
{
public:
    static constexpr const char* FILE_NAME = "data/documentation/documentation.json";

    // Empty.
    Documentation() = default;
    // Reads the file through the search paths; a file that does not load (logged with
    // its name) gives an empty model.
    explicit Documentation(const engine::FileUtils& files);
    // The model of a parsed document.
    static Documentation fromJson(const rapidjson::Value& document);

    const std::string& getTitle() const { return title_; }
    const std::vector<DocumentationSection>& getSections() const { return sections_; }

private:
    std::string title_;
    std::vector<DocumentationSection> sections_;
};

} // namespace staticmodel
