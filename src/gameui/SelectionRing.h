// The ring drawn round one hex: the selected unit's, or the plan view's selected turn.
// Until the interface draws it this keeps which hex it stands on.
#pragma once

#include <set>
#include <string>

#include <cstdint>

namespace gameui
{

class SelectionRing
{
public:
    static constexpr int32_t kNoHex = -1;

    static void collectSpriteSheets(std::set<std::string>& sheets) { sheets.insert("core-ingame-la8.plist"); }

    // A hex index of kNoHex hides the ring.
    void showAtHex(int32_t hex) { hex_ = hex; }
    void hide()
    {
        hex_ = kNoHex;
        entity_ = kNoHex;
    }
    bool isShown() const { return hex_ != kNoHex || entity_ != kNoHex; }
    int32_t getHex() const { return hex_; }

    // Minimal form until the ring is drawn: it keeps the entity or hex it stands under.
    void showForEntity(int32_t entity)
    {
        hex_ = kNoHex;
        entity_ = entity;
    }
    void showForHex(int32_t hex)
    {
        entity_ = kNoHex;
        hex_ = hex;
    }
    int32_t getEntity() const { return entity_; }

private:
    int32_t hex_ = kNoHex;
    int32_t entity_ = kNoHex;
};

} // namespace gameui
