// The art catalogue, read once from "data/artinfo.json": which frame animations exist
// and how many frames each has, and the named frame-substitution sets. Frame counts
// here, not the frames a loaded sheet holds, decide the durations the rules read, so a
// headless run or a missing sheet plays the same game.
#pragma once

#include "art/catalogue/Substitutions.h"

#include <memory>
#include <rapidjson/fwd.h>
#include <string>
#include <unordered_map>

namespace engine
{
class FileUtils;
}

namespace art
{

class ArtInfo
{
public:
    static constexpr const char* kPath = "data/artinfo.json";
    // One frame of every animation lasts 1/30 s, as a 32-bit float.
    static constexpr float kFramePeriod = 0.033333335f;

    // Reads kPath through the files' search paths; a missing or broken file leaves
    // the catalogue empty.
    explicit ArtInfo(const engine::FileUtils& files);
    // Reads an already parsed catalogue; `path` names it in messages.
    ArtInfo(const rapidjson::Value& root, const std::string& path);
    ArtInfo(const ArtInfo&) = delete;
    ArtInfo& operator=(const ArtInfo&) = delete;
    ~ArtInfo();

    // 0 for a name that is not listed.
    int getFrameCount(const std::string& name) const;
    // Frame count x kFramePeriod seconds; 0 for a name that is not listed.
    float getDuration(const std::string& name) const;
    // Null when no set has the name.
    const Substitutions* getSubstitution(const std::string& name) const;
    // The first set of the file; the identity set (with an empty name) when the file
    // has none, so that callers can always substitute through it.
    const Substitutions* getFirstSubstitutions() const { return firstSubstitutions_; }
    size_t getAnimationCount() const { return frameCounts_.size(); }

private:
    void read(const rapidjson::Value& root, const std::string& path);

    std::unordered_map<std::string, int> frameCounts_;
    std::unordered_map<std::string, std::unique_ptr<Substitutions>> substitutions_;
    std::unique_ptr<Substitutions> identity_;
    const Substitutions* firstSubstitutions_ = nullptr;
};

} // namespace art
