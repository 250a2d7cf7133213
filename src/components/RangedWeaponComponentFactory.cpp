/*
 * Turns JSON events into a RangedWeaponComponent, writes one back and checks loaded ones. The
 * scalar events become tokens that go through value(), which decides from nesting_ and field_
 * whether a token is a key, a field's value or an array element; store() then lets the field
 * table's entry read it. Weapon fields fill scratch_, while the component's own fields go straight
 * into current_. The end of a link object, or of the component when it has no links yet, moves
 * scratch_ into the list. beginValue must precede a read, and component() takes the result after
 * it.
 */
#include "components/RangedWeaponComponentFactory.h"

#include "components/Blueprint.h"
#include "components/ComponentValues.h"
#include "components/FieldKinds.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpecManager.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <utility>

namespace components
{

namespace
{

const FieldTable<RangedWeaponComponent>& table()
{
    return RangedWeaponComponent::kFields;
}

const FieldTable<RangedWeaponLink>& linkTable()
{
    return RangedWeaponLink::kFields;
}

// The link that weapon keys fill: its "m" starts empty, so that the values read
// replace the single 0 that a link without "m" gets at the component's end.
RangedWeaponLink freshLink()
{
    RangedWeaponLink link;
    link.m.clear();
    return link;
}

// The other members keep their defaults; an event fills in just the one that its kind uses.
TokenValue tokenOf(Token kind)
{
    TokenValue token;
    token.token = kind;
    return token;
}

// The refusal of what reading a token into the field came to; empty when it was taken.
template <class T> std::string refusalOf(const Field<T>& field, Stored stored, const TokenValue& token)
{
    switch (stored) {
    case Stored::Invalid:
        return fmt::format(fmt::runtime(field.invalid), token.text);
    case Stored::OutOfRange:
        return outOfRangeMessage(
            field.key, token.token == Token::Double ? token.number : static_cast<double>(token.integer));
    // NotTaken ends here too. readM and readAt return it for a value outside an array, which
    // store() refuses before it calls them.
    default:
        return {};
    }
}

} // namespace

// Both arguments are kept as references, so they must outlive the factory.
RangedWeaponComponentFactory::RangedWeaponComponentFactory(
    staticmodel::WeaponSpecManager& weapons, const staticmodel::Mod& mod)
    : weapons_(weapons)
    , mod_(mod)
{
}

// Resets the position as well as the data, since a read that failed midway may have stopped inside
// an array or a link object.
void RangedWeaponComponentFactory::beginValue()
{
    current_.reset();
    scratch_ = freshLink();
    awaitKey();
    arrayField_ = -1;
    nesting_ = Nesting::Top;
    inLink_ = false;
}

std::unique_ptr<Component> RangedWeaponComponentFactory::component()
{
    return std::move(current_);
}

// No links or several go through the component's table, which then writes "l". With exactly one
// link the table leaves "l" out, so that link's members are written here into the same object.
void RangedWeaponComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& ranged = static_cast<const RangedWeaponComponent&>(component);
    if (ranged.links.size() != 1) {
        table().write(ranged, writer);
        return;
    }
    // The single-weapon form: the link's keys at the top, before the component's.
    writer.StartObject();
    linkTable().writeMembers(ranged.links.front(), writer);
    table().writeMembers(ranged, writer);
    writer.EndObject();
}

void RangedWeaponComponentFactory::awaitKey()
{
    field_ = -1;
    link_ = false;
}

// Returns false or the result of fail() or unexpected(), so callers can return it directly.
bool RangedWeaponComponentFactory::refuse(const Refusal& refusal, const TokenValue& token)
{
    switch (refusal.kind) {
    case Refusal::Kind::Silent:
        return false;
    case Refusal::Kind::MessageWithText:
        return fail(fmt::format(fmt::runtime(refusal.message), token.text));
    default:
        return unexpected(tokenName(token.token));
    }
}

bool RangedWeaponComponentFactory::key(std::string_view text)
{
    // The link's table must be asked first: the component's table lists the weapon keys too, and a
    // match there would bypass scratch_. With "g" link_ becomes true, with "bs" false, even inside
    // a link object.
    int index = linkTable().find(text);
    link_ = index >= 0;
    if (!link_)
        index = table().find(text);
    if (index < 0)
        return fail(fmt::format(fmt::runtime(table().unknownKey), text));
    field_ = index;
    return true;
}

bool RangedWeaponComponentFactory::store(const TokenValue& token, bool link, int index)
{
    // A negative element marks a value standing directly after its key; value() sets 0 for one
    // inside an array.
    const bool whole = token.element < 0;
    std::string refusal;
    if (link) {
        const Field<RangedWeaponLink>& field = linkTable().fields[static_cast<size_t>(index)];
        // An array field takes its values inside its array only.
        if (!(field.accepts & tokenBit(token.token)) || (field.elements != 0) == whole)
            return refuse(linkTable().mismatch[token.token], token);
        Stored stored = Stored::Taken;
        if (field.read)
            stored = field.read(field, scratch_, token);
        else {
            // Only the weapon ("w") is read here, from a text.
            scratch_.weaponSpec = weapons_.getRangedWeaponSpec(std::string(token.text));
            // An unknown weapon name stops the read with the field's own message, which contains
            // that name.
            stored = scratch_.weaponSpec ? Stored::Taken : Stored::Invalid;
        }
        refusal = refusalOf(field, stored, token);
    } else {
        const Field<RangedWeaponComponent>& field = table().fields[static_cast<size_t>(index)];
        if (!(field.accepts & tokenBit(token.token)) || (field.elements != 0) == whole)
            return refuse(table().mismatch[token.token], token);
        refusal = refusalOf(field, field.read(field, *current_, token), token);
    }
    if (!refusal.empty())
        return fail(refusal);
    // A whole value completes its field, so the next text is a key. For array elements StartArray
    // has already cleared field_.
    if (whole)
        awaitKey();
    return true;
}

bool RangedWeaponComponentFactory::value(const TokenValue& token)
{
    if (!current_)
        return unexpected(tokenName(token.token));
    // This must come before the test of field_, which is -1 inside an array: a text element would
    // otherwise be looked up as a key. The 0 is a mark and not the element's position.
    if (nesting_ == Nesting::LinkArray || nesting_ == Nesting::TopArray) {
        TokenValue element = token;
        element.element = 0;
        return store(element, arrayOfLink_, arrayField_);
    }
    // An element of "l" that is not a link object.
    if (nesting_ == Nesting::Links && !inLink_)
        return refuse(table().mismatch[token.token], token);
    // With no field chosen, a text names the next key and anything else is refused by the
    // component's withoutKey rules.
    if (field_ < 0)
        return token.token == Token::String ? key(token.text)
                                            : refuse(table().withoutKey[token.token], token);
    return store(token, link_, field_);
}

bool RangedWeaponComponentFactory::StartObject()
{
    if (!current_ && nesting_ == Nesting::Top) {
        current_ = std::make_unique<RangedWeaponComponent>();
        scratch_ = freshLink();
        awaitKey();
        return true;
    }
    // A link object begins; the scratch link keeps what top-level weapon keys
    // before "l" gave it, so they become part of the first link.
    if (nesting_ == Nesting::Links && !inLink_) {
        inLink_ = true;
        awaitKey();
        return true;
    }
    return unexpected("StartObject");
}

bool RangedWeaponComponentFactory::EndObject(size_t)
{
    // Closes a link object inside "l". The test comes before the one for the component's end, as
    // both arrive as the same event.
    if (nesting_ == Nesting::Links && inLink_) {
        current_->links.push_back(std::move(scratch_));
        // Moving leaves plain members such as the weapon pointer and group as they were, so
        // without a fresh link the next object would inherit them.
        scratch_ = freshLink();
        inLink_ = false;
        awaitKey();
        return true;
    }
    if (!current_ || nesting_ != Nesting::Top)
        return unexpected("EndObject");
    // The single-weapon form ends here: its keys are still in scratch_. An empty object or an
    // empty "l" also gets one link this way, without a weapon, which the validation reports.
    if (current_->links.empty())
        current_->links.push_back(std::move(scratch_));
    // Done at the very end because readM appends: had "m" started as { 0 }, reading [1,2] would
    // give 0, 1, 2.
    for (RangedWeaponLink& link : current_->links)
        if (link.m.empty())
            link.m = { 0 };
    scratch_ = freshLink();
    awaitKey();
    finish();
    return true;
}

// Enters an array that the chosen field allows. For {"l":[{"m":[1,2]}]} nesting_ goes from Top to
// Links, then to LinkArray, and EndArray steps back the same way.
bool RangedWeaponComponentFactory::StartArray()
{
    if (!current_)
        return unexpected("StartArray");
    // An array where a key is expected, directly inside "l", or within another array is refused
    // without a message.
    if (field_ < 0)
        return false;
    // field_ is an index into one of two tables, so link_ must choose the same table that key()
    // found it in.
    const int elements = link_ ? linkTable().fields[static_cast<size_t>(field_)].elements
                               : table().fields[static_cast<size_t>(field_)].elements;
    if (elements == 0)
        return false;
    // "l" at the top; the other array fields at the top, or a link's own inside its object.
    if (nesting_ == Nesting::Top)
        nesting_ = !link_ && table().fields[static_cast<size_t>(field_)].entries ? Nesting::Links
                                                                                 : Nesting::TopArray;
    else if (nesting_ == Nesting::Links && inLink_ && link_)
        nesting_ = Nesting::LinkArray;
    else
        return false;
    // Remembers the field for the elements, then clears field_, so that the first text after the
    // closing bracket is read as a key.
    arrayField_ = field_;
    arrayOfLink_ = link_;
    awaitKey();
    return true;
}

// Leaves the array for the level around it. A link's "m" returns to Links with inLink_ still set,
// so further keys go to the same link.
bool RangedWeaponComponentFactory::EndArray(size_t)
{
    switch (nesting_) {
    case Nesting::Links:
        // The array cannot close while one of its link objects is open.
        if (inLink_)
            break;
        nesting_ = Nesting::Top;
        return true;
    case Nesting::LinkArray:
        nesting_ = Nesting::Links;
        return true;
    case Nesting::TopArray:
        nesting_ = Nesting::Top;
        return true;
    case Nesting::Top:
        break;
    }
    return unexpected("EndArray");
}

bool RangedWeaponComponentFactory::String(const char* text, size_t length, bool)
{
    TokenValue token = tokenOf(Token::String);
    token.text = std::string_view(text, length);
    return value(token);
}

bool RangedWeaponComponentFactory::Bool(bool flag)
{
    TokenValue token = tokenOf(Token::Bool);
    token.flag = flag;
    return value(token);
}

bool RangedWeaponComponentFactory::Int(int number)
{
    TokenValue token = tokenOf(Token::Int);
    token.integer = number;
    return value(token);
}

bool RangedWeaponComponentFactory::Uint(unsigned number)
{
    TokenValue token = tokenOf(Token::Uint);
    token.integer = number;
    return value(token);
}

bool RangedWeaponComponentFactory::Double(double number)
{
    TokenValue token = tokenOf(Token::Double);
    token.number = number;
    return value(token);
}

// Goes on after a problem so that one pass logs them all. A missing link or weapon makes the
// result false; an uneven rate of fire is logged without changing it.
bool RangedWeaponComponentFactory::validateAll(state::EntityManager& entities)
{
    bool valid = true;
    // Read where they lie: a weapon shared with the blueprint is not copied to be checked.
    entities.getComponents(type()).visit([&](uint32_t id, const Component& component) {
        const auto& ranged = static_cast<const RangedWeaponComponent&>(component);
        if (ranged.links.empty()) {
            logger_log(3, "ranged weapon component with no links for entity %u", id);
            valid = false;
        }
        // Named only for the rate-of-fire check, which only the modern era makes.
        std::string entityName;
        if (mod_.getEra() == staticmodel::Era::Modern) {
            const Blueprint* blueprint = entities.getBlueprint(id);
            entityName = blueprint ? blueprint->getName() : std::to_string(id);
        }
        for (const RangedWeaponLink& link : ranged.links) {
            if (!link.weaponSpec) {
                logger_log(3, "ranged weapon component with missing weapon for entity %u", id);
                // The missing weapon has to be ruled out first, because the rate check
                // dereferences weaponSpec.
                valid = false;
            } else if (mod_.getEra() == staticmodel::Era::Modern)
                checkPostMoveRateOfFire(entityName, link);
        }
    });
    return valid;
}

// Requires a link with a weapon. A rate of 3 with masm 0.5 gives 1.5, which is 0.5 from the
// nearest whole number and is logged; a rate of 4 gives 2 and passes.
void RangedWeaponComponentFactory::checkPostMoveRateOfFire(
    const std::string& entityName, const RangedWeaponLink& link) const
{
    int32_t rate = link.weaponSpec->getRateOfFire();
    float postMove = static_cast<float>(rate) * link.masm;
    // The margin forgives a rounding step near 1; above 2 neighbouring floats lie further apart
    // than this, so the product must be exactly whole.
    if (std::fabs(postMove - std::nearbyint(postMove)) > 1.1920929e-7f)
        logger_log(3,
            "Post-move rate of fire (%d * %f = %f) is not a round number for entity '%s', weapon '%s'. (Will "
            "be "
            "rounded up.)",
            rate, static_cast<double>(link.masm), static_cast<double>(postMove), entityName.c_str(),
            link.weaponSpec->getName().c_str());
}

// Makes the same link and weapon checks as validateAll for a single component, with the caller's
// context in place of an entity id and without the rate-of-fire check.
bool RangedWeaponComponentFactory::validate(
    const Component& component, const DraftEntity&, const std::string& context)
{
    const auto& ranged = static_cast<const RangedWeaponComponent&>(component);
    bool valid = true;
    if (ranged.links.empty()) {
        logger_log(3, "ranged weapon component with no links %s", context.c_str());
        valid = false;
    }
    for (const RangedWeaponLink& link : ranged.links)
        if (!link.weaponSpec) {
            logger_log(3, "ranged weapon component with missing weapon %s", context.c_str());
            valid = false;
        }
    return valid;
}

} // namespace components
