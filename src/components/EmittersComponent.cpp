/*
 * Defines how a list of emitters and each emitter in it are read, written and compared. The outer
 * table has one list field, which hands every entry to Emitter::kFields; that table in turn calls
 * the offset, scale and file helpers here. An entry is checked for its file once it ends. Offset
 * and scale have two comparisons each, one by exact bits and one within kTolerance.
 */
#include "components/EmittersComponent.h"

#include "components/ComponentValues.h"
#include "components/EntryListField.h"
#include "t2d/utils/EnumNames.h"

#include <array>
#include <cmath>

namespace components
{

namespace
{

// A name's position is its enumerator's value, so the order must follow EmitterActivation: "Hit"
// at index 3 reads as value 3.
constexpr std::array<const char*, 6> kEmitterActivationNames
    = { "Constant", "Moving", "Destruction", "Hit", "HitSoft", "HitArmoured" };
constexpr float kTolerance = 1.1920929e-7f;

using E = Emitter;

// The elements of "pos" set x, y and z in turn; those left out keep what they
// held. A number in place of the array is passed over.
Stored readOffset(const Field<E>&, E& emitter, const TokenValue& value)
{
    if (value.element < 0)
        return Stored::Taken;
    const double number = value.token == Token::Double ? value.number : static_cast<double>(value.integer);
    // The element number picks the axis. The limit of 3 set in offsetField makes the entry reader
    // refuse a higher index before it gets here.
    float* axes[] = { &emitter.offset.x, &emitter.offset.y, &emitter.offset.z };
    return toFloat32(number, *axes[value.element]) ? Stored::Taken : Stored::OutOfRange;
}

void writeOffset(const Field<E>&, const E& emitter, state::JsonWriter& writer)
{
    writer.StartArray();
    writer.Double(emitter.offset.x);
    writer.Double(emitter.offset.y);
    writer.Double(emitter.offset.z);
    writer.EndArray();
}

bool sameOffset(const E& a, const E& b)
{
    // Compares bits, so 0.0 and -0.0 differ here though offsetAlike takes them as equal.
    return fields::sameFloat<&t2d::utils::Vec3::x>(a.offset, b.offset)
        && fields::sameFloat<&t2d::utils::Vec3::y>(a.offset, b.offset)
        && fields::sameFloat<&t2d::utils::Vec3::z>(a.offset, b.offset);
}

bool offsetAlike(const E& a, const E& b)
{
    // The length of the difference is measured, so the three axes share one tolerance.
    return (a.offset - b.offset).length() <= kTolerance;
}

bool offsetIsSet(const E& emitter)
{
    return emitter.offset.length() > kTolerance;
}

bool scaleAlike(const E& a, const E& b)
{
    return std::fabs(a.scale - b.scale) <= kTolerance;
}

bool scaleIsSet(const E& emitter)
{
    // The next float above 1 differs by exactly the tolerance, which is not greater, so it still
    // counts as the default.
    return std::fabs(emitter.scale - 1.0f) > kTolerance;
}

// Returns the refusal for an entry without a usable file, or null when it is complete. The empty
// text needs its own test because heldNameField keeps it as a name.
const char* missingFile(const E& emitter)
{
    return !emitter.file || emitter.file.cell()->text->empty() ? "Missing emitter files ('f') property."
                                                               : nullptr;
}

constexpr uint32_t kNumbers = tokens(Token::Int, Token::Uint, Token::Double);

constexpr Field<E> offsetField()
{
    Field<E> field { "pos", kNumbers, Written::WhenSet, &readOffset, &writeOffset, &sameOffset, {}, nullptr,
        nullptr, &offsetIsSet };
    field.outOfRange = "Offset {} is out of range";
    field.alike = &offsetAlike;
    // In [1, 2, 3, 4] the last number has element index 3, which reaches this limit and is refused
    // with the surplus message.
    field.elements = 3;
    field.surplus = "Too many numbers in 'pos'";
    return field;
}

constexpr Field<E> scaleField()
{
    Field<E> field = floatField<&E::scale>("s", Written::WhenSet);
    // floatField leaves isSet null, and Written::WhenSet needs a test to decide by.
    field.isSet = &scaleIsSet;
    field.outOfRange = "Scale {} is out of range";
    field.alike = &scaleAlike;
    return field;
}

constexpr Field<E> kEmitterFields[] = {
    offsetField(),
    enumField<&E::activation>(
        "act", Written::UnlessDefault, kEmitterActivationNames, "EmitterActivation", "Unrecognised activation '{}'"),
    scaleField(),
    heldNameField<&E::file>("f"),
};

} // namespace

// A number for a key that takes none is passed over; a text for one is refused.
constinit const FieldTable<E> Emitter::kFields {
    .fields = fieldsOf<kEmitterFields>,
    .unknownKey = "Unrecognised key '{}'",
    .mismatch
    = TokenRules {}.with(kNumbers, Refusal::ignore()).with(tokens(Token::String), Refusal::silent()),
    .arrayRefused = "Did not expect StartArray here.",
    .incomplete = &missingFile,
};

// The entries are added, read and checked through kEntriesOf, which entryListField attaches.
constexpr Field<EmittersComponent> kEmittersFieldList[] = {
    entryListField<&EmittersComponent::emitters>("", Written::Always),
};

// A number where an entry belongs is passed over, a text refused.
constinit const FieldTable<EmittersComponent> EmittersComponent::kFields {
    .fields = fieldsOf<kEmittersFieldList>,
    .unknownKey = nullptr,
    .mismatch
    = TokenRules {}.with(kNumbers, Refusal::passOver()).with(tokens(Token::String), Refusal::silent()),
    .shortForm = 0,
    .form = ValueForm::List,
    .bare = TokenRules {}.with(tokens(Token::String), Refusal::silent()),
    .arrayRefused = "Did not expect StartArray",
    .objectBeforeValue = "Did not expect StartObject outside array",
};

std::string emitterActivationName(EmitterActivation activation)
{
    return t2d::utils::enumValueName(
        kEmitterActivationNames, static_cast<long long>(activation), "EmitterActivation");
}

} // namespace components
