#include "components/ChildLinksComponentFactory.h"

#include "art/FormationLayoutManager.h"
#include "components/ComponentValues.h"
#include "components/FieldKinds.h"
#include "staticmodel/TransporterSpecManager.h"

#include <fmt/format.h>
#include <string>
#include <string_view>

namespace components
{

namespace
{

const FieldTable<ChildLinksComponent>& table()
{
    return ChildLinksComponent::kFields;
}

const FieldTable<ChildLink>& linkTable()
{
    return ChildLink::kFields;
}

TokenValue tokenOf(Token kind)
{
    TokenValue token;
    token.token = kind;
    return token;
}

TokenValue integerOf(Token kind, int64_t number)
{
    TokenValue token = tokenOf(kind);
    token.integer = number;
    return token;
}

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
    awaitKey();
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
    table().write(static_cast<const ChildLinksComponent&>(component), writer);
}

void ChildLinksComponentFactory::awaitKey()
{
    field_ = nullptr;
    linkField_ = nullptr;
}

int ChildLinksComponentFactory::keyNumber() const
{
    if (linkField_)
        return static_cast<int>(linkField_ - linkTable().fields.data()) + 2;
    if (!field_)
        return 0;
    const int index = static_cast<int>(field_ - table().fields.data());
    return index == 0 ? 1 : index + 1 + static_cast<int>(linkTable().fields.size());
}

bool ChildLinksComponentFactory::refuse(const char* what)
{
    std::string message = fmt::format("Did not expect {} in state {}", what, keyNumber());
    awaitKey();
    return fail(message);
}

bool ChildLinksComponentFactory::key(std::string_view text)
{
    const int index = table().find(text);
    if (index >= 0) {
        field_ = &table().fields[static_cast<size_t>(index)];
        return true;
    }
    const int linkIndex = linkTable().find(text);
    // Any other text is passed over.
    if (linkIndex < 0)
        return true;
    // The link keys fill the last link: outside a link object there is none to fill.
    if (!inLink_)
        return fail(fmt::format("Link key '{}' outside a link object", text));
    linkField_ = &linkTable().fields[static_cast<size_t>(linkIndex)];
    return true;
}

Stored ChildLinksComponentFactory::readField(const Field<ChildLinksComponent>& field, const TokenValue& token)
{
    const std::string name(token.text);
    if (std::string_view(field.key) == "fl")
        current_->formationLayout = layouts_.layoutByName(name);
    else
        current_->transporterSpec = specs_.get(name);
    return Stored::Taken;
}

Stored ChildLinksComponentFactory::read(const TokenValue& token)
{
    if (linkField_)
        return linkField_->read(*linkField_, current_->links.back(), token);
    return field_->read ? field_->read(*field_, *current_, token) : readField(*field_, token);
}

bool ChildLinksComponentFactory::value(const TokenValue& token, const char* what)
{
    if (!current_)
        return unexpected(tokenName(token.token));
    if (!field_ && !linkField_)
        return token.token == Token::String ? key(token.text) : refuse(what);
    const uint32_t accepts = linkField_ ? linkField_->accepts : field_->accepts;
    const int elements = linkField_ ? linkField_->elements : field_->elements;
    const char* outOfRange = linkField_ ? linkField_->outOfRange : field_->outOfRange;
    // An array field takes its values inside its array only; so far only the
    // facing's array reads through here.
    const bool takes = (accepts & tokenBit(token.token)) && (elements == 0 || inFacing_);
    if (takes) {
        TokenValue element = token;
        if (inFacing_)
            element.element = facingCount_;
        switch (read(element)) {
        case Stored::Taken:
            if (inFacing_)
                ++facingCount_;
            else
                awaitKey();
            return true;
        case Stored::OutOfRange:
            if (token.token == Token::Double)
                return fail(fmt::format(fmt::runtime(outOfRange), token.number));
            return fail(fmt::format(fmt::runtime(outOfRange), token.integer));
        default:
            break;
        }
    }
    // A text the field does not take is passed over: the key still awaits its value.
    if (token.token == Token::String)
        return true;
    return refuse(what);
}

bool ChildLinksComponentFactory::Bool(bool flag)
{
    TokenValue token = tokenOf(Token::Bool);
    token.flag = flag;
    return value(token, "a bool");
}

bool ChildLinksComponentFactory::Int(int number)
{
    return value(integerOf(Token::Int, number), "an int");
}

bool ChildLinksComponentFactory::Uint(unsigned number)
{
    return value(integerOf(Token::Uint, number), "a uint");
}

bool ChildLinksComponentFactory::Double(double number)
{
    TokenValue token = tokenOf(Token::Double);
    token.number = number;
    return value(token, "a double");
}

bool ChildLinksComponentFactory::String(const char* text, size_t length, bool)
{
    TokenValue token = tokenOf(Token::String);
    token.text = std::string_view(text, length);
    return value(token, "a string");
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
    awaitKey();
    return true;
}

bool ChildLinksComponentFactory::EndObject(size_t)
{
    awaitKey();
    if (inLink_) {
        inLink_ = false;
        return true;
    }
    finish();
    return true;
}

bool ChildLinksComponentFactory::StartArray()
{
    if (!current_)
        return unexpected("StartArray");
    const bool listed = field_ && field_->entries;
    const bool facing = linkField_ && linkField_->elements != 0;
    if (listed && !inLinks_) {
        inLinks_ = true;
        awaitKey();
    } else if (facing && !inFacing_) {
        inFacing_ = true;
        facingCount_ = 0;
    } else if (listed || facing) {
        return unexpected("StartArray");
    } else {
        // Read through: the value inside stands for the key's.
        ++otherArrays_;
    }
    return true;
}

bool ChildLinksComponentFactory::EndArray(size_t)
{
    if (inFacing_) {
        inFacing_ = false;
        awaitKey();
    } else if (otherArrays_ > 0) {
        --otherArrays_;
    } else {
        inLinks_ = false;
    }
    return true;
}

} // namespace components
