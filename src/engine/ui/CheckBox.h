// A check box: a background picture (another one while selected or pressed, another
// while disabled) with a cross picture over it while selected. A tap inside toggles it
// and reports SELECTED or UNSELECTED before the touch callback hears ENDED.
#pragma once

#include "engine/ui/Widget.h"

namespace engine::ui
{

class CheckBox : public Widget
{
public:
    enum class EventType { SELECTED, UNSELECTED };
    using CheckBoxCallback = std::function<void(Ref* sender, EventType type)>;

    static RefPtr<CheckBox> create(WidgetResources& resources);
    static RefPtr<CheckBox> create(WidgetResources& resources, const std::string& background,
        const std::string& cross, TextureResType type = TextureResType::LOCAL);

    // Each false, with that picture unchanged, when the name finds nothing.
    bool loadTextureBackGround(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureBackGroundSelected(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureBackGroundDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureFrontCrossDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    // All five; empty names are skipped; true when every other one was found.
    bool loadTextures(const std::string& background, const std::string& backgroundSelected,
        const std::string& cross, const std::string& backgroundDisabled, const std::string& crossDisabled,
        TextureResType type = TextureResType::LOCAL);

    // Setting by code reports nothing.
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    void addEventListener(CheckBoxCallback callback) { callback_ = std::move(callback); }

    void onTouchEnded(Touch* touch, Event* event) override;
    // The pictures as loaded (their names say which).
    const ImageRenderer& getBackGroundRenderer() const { return background_; }
    const ImageRenderer& getBackGroundSelectedRenderer() const { return backgroundSelected_; }
    const ImageRenderer& getFrontCrossRenderer() const { return cross_; }

    Size getVirtualRendererSize() const override { return background_.getOriginalSize(); }
    void draw(Renderer& renderer, const DrawItem& item) override;

protected:
    explicit CheckBox(WidgetResources& resources);
    RefPtr<Widget> createCloneInstance() const override;
    void copySpecialProperties(const Widget& model) override;

private:
    ImageRenderer background_;
    ImageRenderer backgroundSelected_;
    ImageRenderer backgroundDisabled_;
    ImageRenderer cross_;
    ImageRenderer crossDisabled_;
    bool selected_ = false;
    CheckBoxCallback callback_;
};

} // namespace engine::ui
