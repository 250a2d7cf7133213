// One test mod of tests/fixtures/mods/<name> copied into a fresh folder (with
// the sample's terrain sheets linked in), optionally changed by the caller
// before it loads, with the simulation's graph built headless over it.
#pragma once

#include "app/HeadlessSimulation.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace testsupport
{

class FixtureMod
{
public:
    // Changes the copied folder before the mod is read.
    using Change = std::function<void(const std::filesystem::path& folder)>;

    explicit FixtureMod(const std::string& name, const Change& change = {})
        : headless_(prepare(name, change))
    {
        if (!headless_.isModLoaded())
            throw std::runtime_error("the " + name + " test mod did not load");
    }

    app::HeadlessSimulation& headless() { return headless_; }
    app::SimulationObjects& graph() { return headless_.objects(); }
    // The copied folder, with a closing slash.
    const std::string& root() const { return root_; }

private:
    std::string prepare(const std::string& name, const Change& change)
    {
        namespace fs = std::filesystem;
        fs::copy(fixturePath("mods/" + name), folder_.path(), fs::copy_options::recursive);
        fs::create_directory_symlink(binaryDir() / "art", folder_.path() / "art");
        if (change)
            change(folder_.path());
        root_ = folder_.str() + "/";
        return root_;
    }

    TempDir folder_;
    std::string root_;
    app::HeadlessSimulation headless_;
};

} // namespace testsupport
