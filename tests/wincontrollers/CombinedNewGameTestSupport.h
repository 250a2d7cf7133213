// The game folder of the combined new-game mod (tests/fixtures/mods/combined-new-game):
// the sample's data, art, fonts and layouts through links, its mod.json with the
// fixture's keys in place of the sample's, and the fixture's scenarios and layouts
// added beside the sample's (a file of the fixture wins over the sample's). A test may
// put more keys into mod.json and take controls out of the "new-game" layout.
#pragma once

#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace combinednewgame
{

class CombinedNewGameRoot
{
public:
    // extraModKeys: a JSON object whose keys replace those of the fixture's mod.json.
    explicit CombinedNewGameRoot(const std::string& extraModKeys = {})
    {
        namespace fs = std::filesystem;
        const fs::path sample = testsupport::binaryDir();
        const fs::path fixture = testsupport::fixturePath("mods/combined-new-game");
        // Kept below "overlay/": the fixture is no whole mod of its own.
        const fs::path overlayTree = fixture / "overlay";
        for (const char* linked : { "art", "fonts" })
            if (fs::exists(sample / linked))
                fs::create_directory_symlink(sample / linked, folder_.path() / linked);
        for (const char* mirrored : { "data", "cs" }) {
            mirror(sample / mirrored, folder_.path() / mirrored);
            if (fs::exists(overlayTree / mirrored))
                overlay(overlayTree / mirrored, folder_.path() / mirrored);
        }
        const fs::path mod = folder_.path() / "data" / "mod.json";
        patchMod(testsupport::readFile(sample / "data" / "mod.json"),
            testsupport::readFile(fixture / "mod-patch.json"), mod);
        if (!extraModKeys.empty())
            patchMod(testsupport::readFile(mod), extraModKeys, mod);
    }

    // Rewrites the folder's "new-game" layout without the named controls (and what they hold).
    void removeControls(const std::vector<std::string>& names) const
    {
        editLayout([&names](rapidjson::Value& node, rapidjson::Document::AllocatorType&) {
            if (!node.HasMember("children"))
                return;
            rapidjson::Value& children = node["children"];
            for (rapidjson::SizeType i = children.Size(); i-- > 0;)
                if (children[i].HasMember("name")
                    && std::find(names.begin(), names.end(), children[i]["name"].GetString()) != names.end())
                    children.Erase(children.Begin() + i);
        });
    }
    // Gives the named control of the "new-game" layout another size.
    void resizeControl(const std::string& name, float width, float height) const
    {
        editLayout([&](rapidjson::Value& node, rapidjson::Document::AllocatorType& allocator) {
            if (!node.HasMember("name") || name != node["name"].GetString())
                return;
            rapidjson::Value size(rapidjson::kArrayType);
            size.PushBack(width, allocator).PushBack(height, allocator);
            node.RemoveMember("size");
            node.AddMember("size", size, allocator);
        });
    }

    // With a closing slash.
    std::string root() const { return folder_.str() + "/"; }
    std::filesystem::path path() const { return folder_.path(); }

    // The sample's mod.json with the top-level keys of the patch put in place of its own.
    static void patchMod(
        const std::string& modText, const std::string& patchText, const std::filesystem::path& target)
    {
        rapidjson::Document mod;
        mod.Parse(modText.c_str());
        rapidjson::Document patch(&mod.GetAllocator());
        patch.Parse(patchText.c_str());
        if (mod.HasParseError() || patch.HasParseError() || !patch.IsObject())
            throw std::runtime_error("mod.json or its patch does not parse: " + patchText);
        auto member = patch.MemberBegin();
        for (rapidjson::SizeType i = 0; i < patch.MemberCount(); ++i, ++member) {
            mod.RemoveMember(member->name);
            mod.AddMember(member->name, member->value, mod.GetAllocator());
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        mod.Accept(writer);
        std::filesystem::remove(target);
        testsupport::writeFile(target, buffer.GetString());
    }

private:
    using NodeEdit
        = std::function<void(rapidjson::Value& node, rapidjson::Document::AllocatorType& allocator)>;

    void editLayout(const NodeEdit& edit) const
    {
        const std::filesystem::path file = folder_.path() / "cs" / "new-game.layout.json";
        rapidjson::Document layout;
        layout.Parse(testsupport::readFile(file).c_str());
        if (layout.HasParseError() || !layout.HasMember("root"))
            throw std::runtime_error("the fixture's new-game layout does not parse");
        editNode(layout["root"], layout.GetAllocator(), edit);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        layout.Accept(writer);
        std::filesystem::remove(file);
        testsupport::writeFile(file, buffer.GetString());
    }
    static void editNode(
        rapidjson::Value& node, rapidjson::Document::AllocatorType& allocator, const NodeEdit& edit)
    {
        edit(node, allocator);
        if (node.HasMember("children"))
            for (rapidjson::Value& child : node["children"].GetArray())
                editNode(child, allocator, edit);
    }

    // A real folder at target whose entries link to those of source.
    static void mirror(const std::filesystem::path& source, const std::filesystem::path& target)
    {
        namespace fs = std::filesystem;
        fs::create_directories(target);
        for (const auto& entry : fs::directory_iterator(source))
            fs::create_symlink(entry.path(), target / entry.path().filename());
    }

    // Copies the fixture's files into target, turning linked folders on the way into
    // mirrors, so that nothing of the sample's tree is written to.
    static void overlay(const std::filesystem::path& fixture, const std::filesystem::path& target)
    {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(fixture)) {
            const fs::path to = target / entry.path().filename();
            if (entry.is_directory()) {
                if (fs::is_symlink(to)) {
                    const fs::path linked = fs::read_symlink(to);
                    fs::remove(to);
                    mirror(linked, to);
                } else if (!fs::exists(to)) {
                    fs::create_directory(to);
                }
                overlay(entry.path(), to);
            } else {
                if (fs::is_symlink(to) || fs::exists(to))
                    fs::remove(to);
                fs::copy_file(entry.path(), to);
            }
        }
    }

    testsupport::TempDir folder_;
};

} // namespace combinednewgame
