#include "components/ChildLinksComponentFactory.h"

#include "art/FormationLayoutManager.h"
#include "components/ComponentValues.h"
#include "staticmodel/TransporterSpecManager.h"

#include <cstdint>
#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

namespace
{

constexpr uint32_t kNone = 0xFFFFFFFFu;

// In the order of the keys' numbers, from "l" (1) on.
constexpr const char* kKeys[]
    = { "l", "e", "p", "a", "f", "fl", "tr", "lmou", "lc", "cv", "trs", "do", "leader" };

} // namespace

ChildLinksComponentFactory::ChildLinksComponentFactory(
    FormationLayoutManager& layouts, const staticmodel::TransporterSpecManager& specs)
    : layouts_(layouts)
    , specs_(specs)
{
}

void ChildLinksComponentFactory::beginValue()
{
    current_.reset();
    key_ = Key::None;
    inLinks_ = false;
    inLink_ = false;
    inFacing_ = false;
    facingCount_ = 0;
    otherArrays_ = 0;
}

std::unique_ptr<Component> ChildLinksComponentFactory::component()
{
    return std::move(current_);
}

void ChildLinksComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& links = static_cast<const ChildLinksComponent&>(component);
    writer.StartObject();
    writer.Key("l");
    writer.StartArray();
    for (const ChildLink& link : links.links) {
        writer.StartObject();
        writer.Key("e");
        writer.Uint(link.entity);
        writer.Key("p");
        writer.Bool(link.permanent);
        writer.Key("a");
        writer.Int(link.a);
        writer.Key("f");
        writer.StartArray();
        writer.Double(link.f.x);
        writer.Double(link.f.y);
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    if (links.formationLayout) {
        writer.Key("fl");
        writeString(writer, links.formationLayout->name);
    }
    if (links.transporter) {
        writer.Key("tr");
        writer.Bool(true);
    }
    if (links.lmou) {
        writer.Key("lmou");
        writer.Bool(true);
    }
    if (links.lc != kNone) {
        writer.Key("lc");
        writer.Uint(links.lc);
    }
    if (links.cv) {
        writer.Key("cv");
        writer.Bool(true);
    }
    if (links.transporterSpec) {
        writer.Key("trs");
        writeString(writer, links.transporterSpec->getName());
    }
    if (links.doorOpen) {
        writer.Key("do");
        writer.Bool(true);
    }
    if (links.leader != kNone) {
        writer.Key("leader");
        writer.Uint(links.leader);
    }
    writer.EndObject();
}

bool ChildLinksComponentFactory::refuse(const char* what)
{
    std::string message = fmt::format("Did not expect {} in state {}", what, static_cast<int>(key_));
    key_ = Key::None;
    return fail(message);
}

bool ChildLinksComponentFactory::facingElement(float value)
{
    if (facingCount_++ == 0)
        lastLink().f.x = value;
    else
        lastLink().f.y = value;
    return true;
}

bool ChildLinksComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    switch (key_) {
    case Key::P:
        lastLink().permanent = value;
        break;
    case Key::Tr:
        current_->transporter = value;
        break;
    case Key::Lmou:
        current_->lmou = value;
        break;
    case Key::Cv:
        current_->cv = value;
        break;
    case Key::Do:
        current_->doorOpen = value;
        break;
    default:
        return refuse("a bool");
    }
    key_ = Key::None;
    return true;
}

bool ChildLinksComponentFactory::Int(int value)
{
    if (!current_)
        return unexpected("Int");
    if (key_ == Key::F && inFacing_)
        return facingElement(static_cast<float>(value));
    if (key_ != Key::A)
        return refuse("an int");
    lastLink().a = value;
    key_ = Key::None;
    return true;
}

bool ChildLinksComponentFactory::Uint(unsigned value)
{
    if (!current_)
        return unexpected("Uint");
    if (key_ == Key::F && inFacing_)
        return facingElement(static_cast<float>(value));
    switch (key_) {
    case Key::E:
        lastLink().entity = value;
        break;
    case Key::A:
        // Written back as a signed number: larger ones would come back negative.
        if (value > static_cast<unsigned>(INT32_MAX))
            return fail(fmt::format("Figure index {} is out of range", value));
        lastLink().a = static_cast<int32_t>(value);
        break;
    case Key::Tr:
        current_->transporter = value == 1;
        break;
    case Key::Lmou:
        current_->lmou = value == 1;
        break;
    case Key::Lc:
        current_->lc = value;
        break;
    case Key::Leader:
        current_->leader = value;
        break;
    default:
        return refuse("a uint");
    }
    key_ = Key::None;
    return true;
}

bool ChildLinksComponentFactory::Double(double value)
{
    if (!current_)
        return unexpected("Double");
    // The key stays awaited after this refusal.
    if (key_ != Key::F || !inFacing_)
        return fail(fmt::format("Did not expect a double in state {}", static_cast<int>(key_)));
    float f = 0;
    if (!toFloat32(value, f))
        return fail(fmt::format("Facing {} is out of range", value));
    return facingElement(f);
}

bool ChildLinksComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    switch (key_) {
    case Key::None: {
        Key key = Key::None;
        // Any other text is passed over.
        if (!findKey(kKeys, value, key))
            return true;
        // The link keys fill the last link: outside a link object there is none to fill.
        if ((key == Key::E || key == Key::P || key == Key::A || key == Key::F) && !inLink_)
            return fail(fmt::format("Link key '{}' outside a link object", value));
        key_ = key;
        return true;
    }
    case Key::E:
        if (value == "none") {
            lastLink().entity = kNone;
            key_ = Key::None;
        }
        return true;
    case Key::Fl:
        current_->formationLayout = layouts_.layoutByName(std::string(value));
        key_ = Key::None;
        return true;
    case Key::Trs:
        current_->transporterSpec = specs_.get(std::string(value));
        key_ = Key::None;
        return true;
    default:
        return true;
    }
}

bool ChildLinksComponentFactory::StartObject()
{
    if (!current_) {
        current_ = std::make_unique<ChildLinksComponent>();
        return true;
    }
    // Only a link object may stand inside the component's object.
    if (!inLinks_ || inLink_ || otherArrays_ > 0)
        return unexpected("StartObject");
    current_->links.emplace_back();
    inLink_ = true;
    key_ = Key::None;
    return true;
}

bool ChildLinksComponentFactory::EndObject(size_t)
{
    if (inLink_) {
        inLink_ = false;
        key_ = Key::None;
        return true;
    }
    key_ = Key::None;
    finish();
    return true;
}

bool ChildLinksComponentFactory::StartArray()
{
    if (!current_)
        return unexpected("StartArray");
    if (key_ == Key::L && !inLinks_) {
        inLinks_ = true;
        key_ = Key::None;
    } else if (key_ == Key::F && !inFacing_) {
        inFacing_ = true;
        facingCount_ = 0;
    } else if (key_ == Key::L || key_ == Key::F) {
        return unexpected("StartArray");
    } else {
        ++otherArrays_;
    }
    return true;
}

bool ChildLinksComponentFactory::EndArray(size_t)
{
    if (inFacing_) {
        inFacing_ = false;
        key_ = Key::None;
    } else if (otherArrays_ > 0) {
        --otherArrays_;
    } else {
        inLinks_ = false;
    }
    return true;
}

} // namespace components
