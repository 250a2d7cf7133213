/*
 * Parses a layout's JSON text and turns its "root" object into a node tree. loadWindow goes
 * through loadFile to loadFromText, which loads the listed sheets, has build create the nodes
 * recursively, and then runs ui::doLayout over the finished tree. build wraps each JSON object in
 * a LayoutNodeReader, which reports badly typed values and, at the end, keys that nothing asked
 * for. Setters run only for values that were read successfully, so a faulty one leaves the node's
 * default in place. Faults from the readers and from the loader itself meet in problem(), which
 * needs source_ set beforehand.
 */
#include "engine/LayoutLoader.h"

#include "engine/Component.h"
#include "engine/FileUtils.h"
#include "engine/LayoutNodeReader.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"
#include "engine/ui/WidgetResources.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace engine
{

namespace
{

using ui::TextureResType;

// Bounds for fontSize(), both inclusive; a size outside them is reported and dropped, not clamped.
constexpr float MIN_FONT_SIZE = 1.0f;
constexpr float MAX_FONT_SIZE = 512.0f;

// Matches the "class" text exactly, including case, and returns null for anything else, which
// build replaces with a plain node. A class added here also needs a branch in build if it has keys
// of its own, or those keys are reported as unknown.
RefPtr<Node> createNode(const std::string& kind, ui::WidgetResources& r)
{
    if (kind == "Node")
        return Node::create();
    if (kind == "Sprite")
        return Sprite::create();
    if (kind == "Button")
        return ui::Button::create(r);
    if (kind == "CheckBox")
        return ui::CheckBox::create(r);
    if (kind == "ImageView")
        return ui::ImageView::create(r);
    if (kind == "Layout")
        return ui::Layout::create(r);
    if (kind == "ListView")
        return ui::ListView::create(r);
    if (kind == "PageView")
        return ui::PageView::create(r);
    if (kind == "ScrollView")
        return ui::ScrollView::create(r);
    if (kind == "Slider")
        return ui::Slider::create(r);
    if (kind == "Text")
        return ui::Text::create(r);
    if (kind == "TextBMFont")
        return ui::TextBMFont::create(r);
    if (kind == "TextField")
        return ui::TextField::create(r);
    return nullptr;
}

// Says where a node's picture names are looked up. choice() leaves `type` alone when the key is
// absent or wrong, so 0, the sprite sheets, is the default.
TextureResType imageType(LayoutNodeReader& in)
{
    int type = 0;
    in.choice("imageType", { "plist", "local" }, type);
    return type == 1 ? TextureResType::LOCAL : TextureResType::PLIST;
}

// A file name from the layout: layouts are downloaded, so it must be a plain relative
// path, looked up below the search paths.
bool checkedFileName(LayoutNodeReader& in, const char* key, const std::string& name)
{
    if (FileUtils::isPlainRelativePath(name))
        return true;
    in.problem(fmt::format("refused the file name '{}' for '{}': not a plain relative path", name, key));
    return false;
}

// `out` changes only when the name is present and accepted, so a caller can pass in its current
// value and keep it otherwise.
bool fileName(LayoutNodeReader& in, const char* key, std::string& out)
{
    std::string name;
    if (!in.string(key, name) || !checkedFileName(in, key, name))
        return false;
    out = name;
    return true;
}

// Loads one named picture through `load`; a name that finds nothing is a fault.
template <typename Load> void picture(LayoutNodeReader& in, const char* key, TextureResType type, Load load)
{
    std::string name;
    // An empty name counts as no picture and is not a fault.
    if (!in.string(key, name) || name.empty())
        return;
    // Only names of image files are held to the path rule; a PLIST name stands for a frame and is
    // not checked as a path.
    if (type == TextureResType::LOCAL && !checkedFileName(in, key, name))
        return;
    if (!load(name, type))
        in.problem(fmt::format(
            "missing {} '{}' for '{}'", type == TextureResType::PLIST ? "frame" : "image file", name, key));
}

// Reads an optional font size. On a missing, mistyped or out-of-range value it returns false with
// `out` untouched: 0.5 or 600 is reported, 1 and 512 are accepted.
bool fontSize(LayoutNodeReader& in, const char* key, float& out)
{
    float size = 0;
    if (!in.number(key, size))
        return false;
    if (size < MIN_FONT_SIZE || size > MAX_FONT_SIZE) {
        in.problem(fmt::format("'{}' must lie from {} to {}", key, MIN_FONT_SIZE, MAX_FONT_SIZE));
        return false;
    }
    out = size;
    return true;
}

// Reads the nested "layout" object with a reader of its own, because used keys are tracked per
// object: the node's reader only knows that "layout" itself was read. The " (layout)" suffix on
// the path tells the two apart in messages.
void readLayoutComponent(
    LayoutNodeReader& node, const rapidjson::Value& object, LayoutLoader& loader, Node& target)
{
    LayoutNodeReader in(loader, object, node.path() + " (layout)");
    ui::LayoutComponent& c = *ui::LayoutComponent::bindLayoutComponent(target);
    int edge = 0;
    // choice() gives the position of the text in the list, which is cast straight to the enum. The
    // order of the names must therefore follow the order of the enumerators, here and at the other
    // casts of this kind.
    if (in.choice("horizontalEdge", { "none", "left", "right", "center" }, edge))
        c.setHorizontalEdge(static_cast<ui::LayoutComponent::HorizontalEdge>(edge));
    if (in.choice("verticalEdge", { "none", "bottom", "top", "center" }, edge))
        c.setVerticalEdge(static_cast<ui::LayoutComponent::VerticalEdge>(edge));
    float value = 0;
    // The presence of a percent key is what switches the percentage on, so a value of 0 still
    // enables it. A key that is absent or faulty leaves the component's own setting alone.
    if (in.number("percentX", value)) {
        c.setPositionPercentXEnabled(true);
        c.setPositionPercentX(value);
    }
    if (in.number("percentY", value)) {
        c.setPositionPercentYEnabled(true);
        c.setPositionPercentY(value);
    }
    if (in.number("percentWidth", value)) {
        c.setPercentWidthEnabled(true);
        c.setPercentWidth(value);
    }
    if (in.number("percentHeight", value)) {
        c.setPercentHeightEnabled(true);
        c.setPercentHeight(value);
    }
    if (in.number("left", value))
        c.setLeftMargin(value);
    if (in.number("right", value))
        c.setRightMargin(value);
    if (in.number("top", value))
        c.setTopMargin(value);
    if (in.number("bottom", value))
        c.setBottomMargin(value);
    bool flag = false;
    if (in.boolean("stretchWidth", flag))
        c.setStretchWidthEnabled(flag);
    if (in.boolean("stretchHeight", flag))
        c.setStretchHeightEnabled(flag);
    // Must follow the last read from this reader, since whatever has not been asked for by now
    // counts as unknown.
    in.reportUnknownKeys();
    // A size given by the component is a size set by hand.
    if (auto* widget = dynamic_cast<ui::Widget*>(&target))
        if (c.isPercentWidthEnabled() || c.isPercentHeightEnabled() || c.isStretchWidthEnabled()
            || c.isStretchHeightEnabled())
            widget->ignoreContentAdaptWithSize(false);
}

void readLayoutProperties(LayoutNodeReader& in, ui::Layout& layout)
{
    Color3B color;
    // A colour alone is enough to get a filled background: the type is switched to SOLID along
    // with it.
    if (in.color3("backgroundColor", color)) {
        layout.setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        layout.setBackGroundColor(color);
    }
    int opacity = 255;
    if (in.integer("backgroundOpacity", opacity, 0, 255))
        layout.setBackGroundColorOpacity(static_cast<uint8_t>(opacity));
    const TextureResType type = imageType(in);
    picture(in, "backgroundImage", type,
        [&](const std::string& name, TextureResType t) { return layout.setBackGroundImage(name, t); });
    bool flag = false;
    if (in.boolean("backgroundScale9", flag))
        layout.setBackGroundImageScale9Enabled(flag);
    Rect insets;
    if (in.rect("backgroundCapInsets", insets))
        layout.setBackGroundImageCapInsets(insets);
    if (in.boolean("clipping", flag))
        layout.setClippingEnabled(flag);
}

// Sets the font and size first, then checks that a label came out of them, and sets the string
// last, when font, colour, alignment and area are already in place.
void readTextProperties(LayoutNodeReader& in, ui::Text& text)
{
    std::string value;
    if (fileName(in, "font", value))
        text.setFontName(value);
    float size = 0;
    if (fontSize(in, "fontSize", size))
        text.setFontSize(size);
    // Checked even when neither "font" nor "fontSize" is given, so a default font that cannot be
    // loaded is reported too.
    if (!text.getLabel())
        in.problem(fmt::format("cannot load the font '{}'", text.getFontName()));
    Color4B color;
    if (in.color4("textColor", color))
        text.setTextColor(color);
    int align = 0;
    // The index matches TextHAlignment: "left" is 0 (LEFT), "center" 1 (CENTER), "right" 2
    // (RIGHT). The vertical names below follow TextVAlignment in the same way.
    if (in.choice("hAlign", { "left", "center", "right" }, align))
        text.setTextHorizontalAlignment(static_cast<TextHAlignment>(align));
    if (in.choice("vAlign", { "top", "center", "bottom" }, align))
        text.setTextVerticalAlignment(static_cast<TextVAlignment>(align));
    Size area;
    if (in.size("areaSize", area))
        text.setTextAreaSize(area);
    if (in.string("text", value))
        text.setString(value);
}

} // namespace

// Keeps a reference to `resources`, which must outlive the loader.
LayoutLoader::LayoutLoader(ui::WidgetResources& resources)
    : resources_(resources)
{
}

std::string LayoutLoader::layoutFileName(const std::string& windowName)
{
    // A window name is a single file name, so a slash is refused on top of the path rule: "shop"
    // becomes "shop.layout.json", while "menus/shop" gives an empty string.
    if (windowName.find('/') != std::string::npos || !FileUtils::isPlainRelativePath(windowName)) {
        logger_log(3, "LayoutLoader: '%s' is not a window name", windowName.c_str());
        return {};
    }
    return windowName + LAYOUT_EXTENSION;
}

bool LayoutLoader::layoutExists(const std::string& windowName) const
{
    // Repeats the test of layoutFileName instead of calling it, because that function logs a
    // refused name and this query must stay quiet.
    if (windowName.find('/') != std::string::npos || !FileUtils::isPlainRelativePath(windowName))
        return false;
    FileUtils& files = resources_.getFiles();
    // The notify setting belongs to the shared FileUtils, so it is switched off only for this one
    // lookup and then put back as it was, whether or not the file exists.
    const bool notify = files.isPopupNotify();
    files.setPopupNotify(false);
    const bool exists = files.isFileExist(windowName + LAYOUT_EXTENSION);
    files.setPopupNotify(notify);
    return exists;
}

RefPtr<Node> LayoutLoader::loadWindow(const std::string& windowName)
{
    const std::string file = layoutFileName(windowName);
    if (file.empty()) {
        // Written straight into problems_, replacing the faults of the previous load.
        // layoutFileName has already logged the refusal, and going through problem() would log it
        // a second time under the source name of an earlier load.
        problems_ = { fmt::format("'{}' is not a window name", windowName) };
        return nullptr;
    }
    return loadFile(file);
}

RefPtr<Node> LayoutLoader::loadFile(const std::string& fileName)
{
    // An absolute path is the caller's own (a tool's folder); names go through the search paths.
    FileUtils& files = resources_.getFiles();
    const std::string path
        = FileUtils::isAbsolutePath(fileName) ? fileName : files.fullPathForFilename(fileName);
    if (path.empty() || !files.isFileExist(path)) {
        // These two lines do what loadFromText does at its start, since that is not reached here:
        // without them the message would carry the previous source and join the previous faults.
        source_ = fileName;
        problems_.clear();
        problem("", "the file does not exist");
        return nullptr;
    }
    // Messages name the file as the caller gave it, not the path it was resolved to.
    return loadFromText(files.getStringFromFile(path), fileName);
}

// The single place where a fault is logged and recorded; LayoutNodeReader calls it as a friend. An
// empty `path` means the fault concerns the whole file, and the node part is then left out of the
// line.
void LayoutLoader::problem(const std::string& path, const std::string& text)
{
    std::string line = path.empty() ? fmt::format("Layout '{}': {}", source_, text)
                                    : fmt::format("Layout '{}': node '{}': {}", source_, path, text);
    // The line is passed as an argument to "%s" and not as the format, because it contains text
    // from the layout, where a percent sign would be read as a conversion. It is logged before the
    // push below moves it away.
    logger_log(3, "%s", line.c_str());
    problems_.push_back(std::move(line));
}

// Resets the fault list, then parses, loads the sheets, builds and lays out, in that order. Only
// text that is not JSON, a top level that is no object, or a missing root gives null; other faults
// are recorded and the load goes on.
RefPtr<Node> LayoutLoader::loadFromText(const std::string& text, const std::string& source)
{
    source_ = source;
    problems_.clear();
    // Owns all the JSON values. The readers and the pointers they hand out refer into it, so none
    // of them may be kept beyond this call.
    rapidjson::Document doc;
    // Iterative: nesting depth must not reach the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        int line = 0, column = 0;
        t2d::utils::getLineAndColumn(text.data(), text.size(), doc.GetErrorOffset(), line, column);
        problem("",
            fmt::format("not valid JSON: {} (line {}, column {})",
                rapidjson::GetParseError_En(doc.GetParseError()), line, column));
        return nullptr;
    }
    if (!doc.IsObject()) {
        problem("", "the file must hold one object");
        return nullptr;
    }
    LayoutNodeReader top(*this, doc, "");
    // The key is optional and 1 is the only value accepted. Another version is reported, but the
    // rest of the file is still read.
    int version = 1;
    top.integer("version", version, 1, 1);
    // Sheets come before the root because build looks frames up by name while it creates the
    // nodes. A bad entry or a sheet that fails to load is reported and the following ones are
    // still tried.
    if (const rapidjson::Value* sheets = top.array("sheets"))
        for (const rapidjson::Value& sheet : sheets->GetArray()) {
            if (!sheet.IsString() || !FileUtils::isPlainRelativePath(sheet.GetString())) {
                problem("", "'sheets' must list relative paths of sheet files");
                continue;
            }
            if (!resources_.getSpriteFrames().addSpriteFramesWithFile(sheet.GetString()))
                problem("", fmt::format("cannot load the sheet '{}'", sheet.GetString()));
        }
    const rapidjson::Value* rootValue = top.object("root");
    // Runs before the check for a missing root, so that a misspelt "root" is also reported as an
    // unknown key.
    top.reportUnknownKeys();
    if (!rootValue) {
        problem("", "no 'root' node");
        return nullptr;
    }
    RefPtr<Node> root = build(*rootValue, "", 0);
    if (!root)
        return nullptr;
    // Percentages and margins resolve against the sizes in the file, top down.
    std::vector<Node*> pending { root.get() };
    // An explicit stack instead of recursion. A node is laid out when it is popped and its
    // children are pushed only afterwards, so a parent has its final size before a child resolves
    // against it. With children A and B under the root the order is root, B and its subtree, then
    // A.
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        ui::doLayout(node);
        for (const RefPtr<Node>& child : node->getChildren())
            pending.push_back(child.get());
    }
    return root;
}

// Creates the node for one JSON object and then, recursively, its children. The steps are ordered:
// content of the class first, then widget flags, geometry, the layout component and finally the
// children. Returns null only for a value that is no object or lies too deep; the parent then goes
// on without that child.
RefPtr<Node> LayoutLoader::build(const rapidjson::Value& value, const std::string& parentPath, int depth)
{
    if (!value.IsObject()) {
        problem(parentPath, "a child must be an object");
        return nullptr;
    }
    std::string name;
    // Read directly from the JSON because the reader needs the path, and the path needs the name.
    // The reader asks for "name" again below, which marks the key as used and reports a value that
    // is not a text.
    if (value.HasMember("name") && value["name"].IsString())
        name = value["name"].GetString();
    // Paths join the names from the root down: an unnamed child of "main" is "main/(unnamed)".
    const std::string path = parentPath.empty() ? (name.empty() ? "(unnamed)" : name)
                                                : parentPath + "/" + (name.empty() ? "(unnamed)" : name);
    // The root has depth 0, so depths 0 to 63 are built and a node at depth 64 is dropped with
    // everything below it.
    if (depth >= MAX_DEPTH) {
        problem(path, fmt::format("nested deeper than {} levels; left out", MAX_DEPTH));
        return nullptr;
    }
    LayoutNodeReader in(*this, value, path);
    in.string("name", name);
    std::string kind;
    RefPtr<Node> node;
    // Both faults leave `node` null and fall through to the plain node below. Keys meant for the
    // intended class are then never asked for, so they appear as unknown keys as well.
    if (!in.string("class", kind))
        in.problem("no 'class'; built as a plain node");
    else if (!(node = createNode(kind, resources_)))
        in.problem(fmt::format("unknown class '{}'; built as a plain node", kind));
    if (!node)
        node = Node::create();
    node->setName(name);
    // Null for a plain node or a sprite, which skips the widget flags further down.
    auto* widget = dynamic_cast<ui::Widget*>(node.get());

    // What the class adds, before the geometry: pictures and texts set natural sizes.
    if (auto* sprite = dynamic_cast<Sprite*>(node.get())) {
        std::string frame;
        if (in.string("frame", frame)) {
            if (SpriteFrame* f = resources_.getSpriteFrames().getSpriteFrameByName(frame))
                sprite->setSpriteFrame(f);
            else
                in.problem(fmt::format("missing frame '{}'", frame));
        }
        // Comes after "frame", so the texture is set last when a sprite has both. `frame` is
        // reused here for the file name.
        if (fileName(in, "file", frame)) {
            if (Texture2D* texture = resources_.getTextures().addImage(frame))
                sprite->setTexture(texture);
            else
                in.problem(fmt::format("missing image file '{}'", frame));
        }
    } else if (auto* image = dynamic_cast<ui::ImageView*>(node.get())) {
        picture(in, "image", imageType(in),
            [&](const std::string& n, TextureResType t) { return image->loadTexture(n, t); });
        bool flag = false;
        if (in.boolean("scale9", flag))
            image->setScale9Enabled(flag);
        Rect insets;
        if (in.rect("capInsets", insets))
            image->setCapInsets(insets);
    } else if (auto* button = dynamic_cast<ui::Button*>(node.get())) {
        // Read once for all of the button's pictures: they share one source, and a wrong
        // "imageType" is reported once rather than per picture.
        const TextureResType type = imageType(in);
        picture(in, "normal", type, [&](auto& n, auto t) { return button->loadTextureNormal(n, t); });
        picture(in, "pressed", type, [&](auto& n, auto t) { return button->loadTexturePressed(n, t); });
        picture(in, "disabled", type, [&](auto& n, auto t) { return button->loadTextureDisabled(n, t); });
        bool flag = false;
        if (in.boolean("scale9", flag))
            button->setScale9Enabled(flag);
        Rect insets;
        if (in.rect("capInsets", insets))
            button->setCapInsets(insets);
        std::string text;
        // The font and size are set before the title, so they are in place when its text arrives.
        if (fileName(in, "font", text))
            button->setTitleFontName(text);
        float size = 0;
        if (fontSize(in, "fontSize", size))
            button->setTitleFontSize(size);
        Color3B color;
        if (in.color3("titleColor", color))
            button->setTitleColor(color);
        if (in.string("title", text)) {
            button->setTitleText(text);
            // A missing renderer counts as a font fault only when there is text to show; an empty
            // title is not reported.
            if (!text.empty() && !button->getTitleRenderer())
                in.problem(fmt::format("cannot load the font '{}'", button->getTitleFontName()));
        }
    } else if (auto* box = dynamic_cast<ui::CheckBox*>(node.get())) {
        const TextureResType type = imageType(in);
        picture(in, "background", type, [&](auto& n, auto t) { return box->loadTextureBackGround(n, t); });
        picture(in, "backgroundSelected", type,
            [&](auto& n, auto t) { return box->loadTextureBackGroundSelected(n, t); });
        picture(in, "backgroundDisabled", type,
            [&](auto& n, auto t) { return box->loadTextureBackGroundDisabled(n, t); });
        picture(in, "cross", type, [&](auto& n, auto t) { return box->loadTextureFrontCross(n, t); });
        picture(in, "crossDisabled", type,
            [&](auto& n, auto t) { return box->loadTextureFrontCrossDisabled(n, t); });
        bool flag = false;
        if (in.boolean("selected", flag))
            box->setSelected(flag);
    } else if (auto* slider = dynamic_cast<ui::Slider*>(node.get())) {
        const TextureResType type = imageType(in);
        picture(in, "bar", type, [&](auto& n, auto t) { return slider->loadBarTexture(n, t); });
        picture(
            in, "progressBar", type, [&](auto& n, auto t) { return slider->loadProgressBarTexture(n, t); });
        picture(in, "ball", type, [&](auto& n, auto t) { return slider->loadSlidBallTextureNormal(n, t); });
        picture(in, "ballPressed", type,
            [&](auto& n, auto t) { return slider->loadSlidBallTexturePressed(n, t); });
        picture(in, "ballDisabled", type,
            [&](auto& n, auto t) { return slider->loadSlidBallTextureDisabled(n, t); });
        bool flag = false;
        if (in.boolean("scale9", flag))
            slider->setScale9Enabled(flag);
        Rect insets;
        if (in.rect("capInsets", insets))
            slider->setCapInsets(insets);
        int percent = 0;
        // The maximum is set before the value, so "percent" is applied against the slider's final
        // range. `percent` serves for both reads, but each setter runs only after its own read
        // succeeded.
        if (in.integer("maxPercent", percent, 1, 1000000))
            slider->setMaxPercent(percent);
        if (in.integer("percent", percent, 0, 1000000))
            slider->setPercent(percent);
    } else if (auto* text = dynamic_cast<ui::Text*>(node.get())) {
        readTextProperties(in, *text);
    } else if (auto* caption = dynamic_cast<ui::TextBMFont*>(node.get())) {
        // setFntFile takes font and size together, so both start from the widget's current values
        // and either key may be given alone: with only "fontSize": 30, the current font is set
        // again at 30.
        std::string font = caption->getFntFile();
        float size = caption->getFontSize();
        // Read into a variable first: inside the condition below, the || would skip reading the
        // font whenever a size was given.
        const bool fontGiven = fileName(in, "font", font);
        if (fontSize(in, "fontSize", size) || fontGiven)
            caption->setFntFile(font, size);
        std::string value;
        if (in.string("text", value))
            caption->setString(value);
    } else if (auto* field = dynamic_cast<ui::TextField*>(node.get())) {
        std::string value;
        if (fileName(in, "font", value))
            field->setFontName(value);
        float size = 0;
        if (fontSize(in, "fontSize", size))
            field->setFontSize(size);
        if (!field->getLabel())
            in.problem(fmt::format("cannot load the font '{}'", field->getFontName()));
        Color4B color;
        if (in.color4("textColor", color))
            field->setTextColor(color);
        if (in.color4("placeholderColor", color))
            field->setPlaceHolderColor(color);
        int length = 0;
        // The limit is switched on by the key itself, so a "maxLength" of 0 enables it too.
        if (in.integer("maxLength", length, 0, 1000000)) {
            field->setMaxLengthEnabled(true);
            field->setMaxLength(length);
        }
        bool flag = false;
        if (in.boolean("password", flag))
            field->setPasswordEnabled(flag);
        if (in.string("placeholder", value))
            field->setPlaceHolder(value);
        // The text is set last, once the length limit and password mode are in place.
        if (in.string("text", value))
            field->setString(value);
    }
    // A test of its own, outside the chain above, so that it applies to anything that is a Layout,
    // derived classes included.
    if (auto* layout = dynamic_cast<ui::Layout*>(node.get()))
        readLayoutProperties(in, *layout);
    auto* scroll = dynamic_cast<ui::ScrollView*>(node.get());
    // A PageView is left out here and at the list settings below, so "direction", "itemMargin" or
    // "gravity" on one is never asked for and is reported as unknown.
    if (scroll && !dynamic_cast<ui::PageView*>(scroll)) {
        int direction = 0;
        if (in.choice("direction", { "none", "vertical", "horizontal", "both" }, direction))
            scroll->setDirection(static_cast<ui::ScrollView::Direction>(direction));
    }
    auto* list = dynamic_cast<ui::ListView*>(node.get());
    if (list && !dynamic_cast<ui::PageView*>(list)) {
        float margin = 0;
        if (in.number("itemMargin", margin))
            list->setItemsMargin(margin);
        int gravity = 0;
        if (in.choice("gravity", { "left", "right", "centerHorizontal", "top", "bottom", "centerVertical" },
                gravity))
            list->setGravity(static_cast<ui::ListView::Gravity>(gravity));
    }

    // Widget flags and the geometry every node has.
    if (widget) {
        bool flag = false;
        if (in.boolean("touchEnabled", flag))
            widget->setTouchEnabled(flag);
        if (in.boolean("enabled", flag))
            widget->setEnabled(flag);
        // An explicit flag wins. Without one, giving a "size" switches content adapting off, so
        // that the size is kept; this has to happen before setContentSize below.
        if (in.boolean("ignoreContentAdapt", flag))
            widget->ignoreContentAdaptWithSize(flag);
        else if (in.has("size"))
            widget->ignoreContentAdaptWithSize(false);
    }
    Vec2 v;
    Size size;
    if (in.vec2("anchor", v))
        node->setAnchorPoint(v);
    if (in.size("size", size))
        node->setContentSize(size);
    if (in.vec2("position", v))
        node->setPosition(v);
    float number = 0;
    // "scale" has two forms: [2, 0.5] scales x by 2 and y by 0.5, while 1.5 scales both. Anything
    // that is not an array goes to number(), which reports a wrong type and stays silent when the
    // key is missing.
    if (in.has("scale") && value["scale"].IsArray()) {
        if (in.vec2("scale", v))
            node->setScale(v.x, v.y);
    } else if (in.number("scale", number)) {
        node->setScale(number);
    }
    if (in.number("rotation", number))
        node->setRotation(number);
    bool visible = true;
    if (in.boolean("visible", visible))
        node->setVisible(visible);
    int whole = 0;
    if (in.integer("z", whole, -1000000, 1000000))
        node->setLocalZOrder(whole);
    if (in.integer("opacity", whole, 0, 255))
        node->setOpacity(static_cast<uint8_t>(whole));
    Color3B color;
    if (in.color3("color", color))
        node->setColor(color);
    std::string custom;
    if (in.string("custom", custom))
        node->addComponent(ExtensionData::create(custom));
    // Comes after the widget flags, so a percent or stretched size switches content adapting off
    // even if "ignoreContentAdapt" was true.
    if (const rapidjson::Value* component = in.object("layout"))
        readLayoutComponent(in, *component, *this, *node);
    // Not read for lists, where "innerSize" is therefore reported as an unknown key.
    if (scroll && !list && in.size("innerSize", size))
        scroll->setInnerContainerSize(size);

    // Each child is complete when build returns, so its "z" is already set and can be passed on to
    // addChild. Null children have been reported and are skipped.
    if (const rapidjson::Value* children = in.array("children"))
        for (const rapidjson::Value& childValue : children->GetArray())
            if (RefPtr<Node> child = build(childValue, path, depth + 1)) {
                // A list takes only widgets as items. The child is built before this check, so
                // faults inside it are reported even though it is then dropped.
                if (list && !dynamic_cast<ui::Widget*>(child.get()))
                    in.problem(fmt::format("list item '{}' is no widget; left out", child->getName()));
                else
                    node->addChild(child, child->getLocalZOrder());
            }
    // Has to stay after all reads from `in`, those in the helper functions included; a key read
    // later would be reported as unknown.
    in.reportUnknownKeys();
    return node;
}

} // namespace engine
