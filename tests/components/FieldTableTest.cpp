// The field tables that drive the component factories: a field added to a
// table is read, written and compared with no other code, and each of the
// table's rules (when a field is written, what a token it does not take does,
// the short form) behaves as the factories rely on.
#include "components/FieldTable.h"
#include "components/EntryListField.h"
#include "components/TableComponent.h"
#include "components/TableComponentFactory.h"
#include "components/TextBuffer.h"
#include "state/EntityFactory.h"
#include "support/ComponentRoundTrip.h"
#include "support/LogCapture.h"
#include "support/TestComponents.h"

#include <bit>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using components::ComponentType;
using components::Field;
using components::FieldTable;
using components::Refusal;
using components::Token;
using components::TokenRules;
using components::tokens;
using components::Written;

namespace
{

// A test-only component and its tables: Grown has every field of Small and
// "lit"; Marked, Bare and Loose follow below.
enum class Table { Small, Grown, Marked, Bare, Loose };

template <Table Which> class Gauge : public components::Component
{
public:
    static constexpr ComponentType kType = ComponentType::HitPoints;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<Gauge>(*this); }
    bool equals(const Component& other) const override
    {
        return kFields.equal(*this, static_cast<const Gauge&>(other));
    }

    int32_t level = 0;
    int32_t limit = -1;
    uint32_t count = 0;
    bool lit = false;
    float dial = 0.0f;

    static const FieldTable<Gauge> kFields;
};

using Small = Gauge<Table::Small>;
using Grown = Gauge<Table::Grown>;

constexpr Field<Small> kSmallFields[] = {
    components::int32Field<&Small::level>("l", Written::Always, components::IntForm::Count),
    components::int32Field<&Small::limit>("m", Written::UnlessDefault),
    components::uint32Field<&Small::count>("n", Written::Always),
};

constexpr Field<Grown> kGrownFields[] = {
    components::int32Field<&Grown::level>("l", Written::Always, components::IntForm::Count),
    components::int32Field<&Grown::limit>("m", Written::UnlessDefault),
    components::uint32Field<&Grown::count>("n", Written::Always),
    components::flagField<&Grown::lit>("lit", Written::UnlessDefault),
};

// Each rule kind once: a text where a number belongs is passed over, a flag
// is refused with a message naming the token, a double silently.
constexpr TokenRules kMismatch = TokenRules {}
                                     .with(tokens(Token::String), Refusal::passOver())
                                     .with(tokens(Token::Bool), Refusal::say("No {} for this key"))
                                     .with(tokens(Token::Double), Refusal::silent());

template <>
constinit const FieldTable<Small> Small::kFields { kSmallFields, "Unknown gauge key '{}'", kMismatch, 0 };
template <>
constinit const FieldTable<Grown> Grown::kFields { kGrownFields, "Unknown gauge key '{}'", kMismatch, 0 };

// Small's fields with the flag compared though never saved (Marked); and
// Small's first field alone, saved bare (Bare).
using Marked = Gauge<Table::Marked>;
using Bare = Gauge<Table::Bare>;

constexpr Field<Marked> kMarkedFields[] = {
    components::int32Field<&Marked::level>("l", Written::Always, components::IntForm::Count),
    components::int32Field<&Marked::limit>("m", Written::UnlessDefault),
    components::uint32Field<&Marked::count>("n", Written::Always),
};
constexpr components::Comparison<Marked> kMarkedAlso[] = { &components::fields::sameValue<&Marked::lit> };

constexpr Field<Bare> kBareFields[] = {
    components::int32Field<&Bare::level>("l", Written::Always, components::IntForm::Count),
};

template <>
constinit const FieldTable<Marked> Marked::kFields {
    .fields = kMarkedFields,
    .unknownKey = "Unknown gauge key '{}'",
    .mismatch = kMismatch,
    .alsoCompared = kMarkedAlso,
};
template <>
constinit const FieldTable<Bare> Bare::kFields {
    .fields = kBareFields,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
    .shortForm = 0,
    .form = components::ValueForm::Bare,
};

// The rules of the older forms: a key not in the table may name the level,
// whose value is then passed over; a bare text is no gauge; the dial has its
// own range message and equality counts dials within 0.5 as the same; "old"
// is read and dropped.
using Loose = Gauge<Table::Loose>;

components::Stored readLevel(const Field<Loose>&, Loose& gauge, const components::TokenValue& value)
{
    if (value.token == Token::Uint) {
        gauge.level = static_cast<int32_t>(value.integer);
        return components::Stored::Taken;
    }
    if (value.token != Token::String)
        return components::Stored::NotTaken;
    if (value.text != "lo" && value.text != "hi")
        return components::Stored::Invalid;
    gauge.level = value.text == "lo" ? 1 : 2;
    return components::Stored::Taken;
}

bool nearDial(const Loose& a, const Loose& b)
{
    return a.dial - b.dial <= 0.5f && b.dial - a.dial <= 0.5f;
}

constexpr Field<Loose> dialField()
{
    Field<Loose> field = components::floatField<&Loose::dial>("d", Written::Always);
    field.outOfRange = "Dial {} is out of range";
    field.alike = &nearDial;
    return field;
}

constexpr Field<Loose> kLooseFields[] = {
    { "l", tokens(Token::Uint, Token::String), Written::Always, &readLevel,
        &components::fields::writeSigned<&Loose::level>, &components::fields::sameValue<&Loose::level>, {},
        nullptr, "No level '{}'", nullptr },
    dialField(),
    components::droppedField<Loose>("old", tokens(Token::Uint)),
};

template <>
constinit const FieldTable<Loose> Loose::kFields {
    .fields = kLooseFields,
    .unknownKey = "Unknown gauge key '{}'",
    .mismatch = TokenRules {},
    .unknownKeyValue = tokens(Token::Uint, Token::String),
    .keyAsValue = 0,
    .bare = TokenRules {}.with(tokens(Token::String), Refusal::passOver()),
};

// A list of entries, each read, written and compared by the entry's own table.
struct Notch {
    int32_t mark = 0;
    float weight = 0.0f;

    static const FieldTable<Notch> kFields;
};

constexpr Field<Notch> kNotchFields[] = {
    components::int32Field<&Notch::mark>("m", Written::Always),
    components::floatField<&Notch::weight>("w", Written::UnlessDefault),
};

constinit const FieldTable<Notch> Notch::kFields {
    .fields = kNotchFields,
    .unknownKey = "Unknown notch key '{}'",
    .mismatch = TokenRules {}.with(tokens(Token::String), Refusal::say("No {} in a notch")),
};

// A number, a list of names and a list of notches.
class Rack : public components::Component
{
public:
    static constexpr ComponentType kType = ComponentType::HitPoints;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<Rack>(*this); }
    bool equals(const Component& other) const override
    {
        return kFields.equal(*this, static_cast<const Rack&>(other));
    }

    int32_t level = 0;
    std::vector<t2d::utils::InternedString> tags;
    std::vector<Notch> notches;

    static const FieldTable<Rack> kFields;
};

constexpr Field<Rack> kRackFields[] = {
    components::int32Field<&Rack::level>("l", Written::Always),
    components::nameListField<&Rack::tags>("tags", "Tags come in an array"),
    components::entryListField<&Rack::notches>("n", Written::Always),
};

constinit const FieldTable<Rack> Rack::kFields {
    .fields = kRackFields,
    .unknownKey = "Unknown rack key '{}'",
    .mismatch = TokenRules {},
};

// Three numbers saved as one array, without keys.
class Triple : public components::Component
{
public:
    static constexpr ComponentType kType = ComponentType::HitPoints;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<Triple>(*this); }
    bool equals(const Component& other) const override
    {
        return kFields.equal(*this, static_cast<const Triple&>(other));
    }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static const FieldTable<Triple> kFields;
};

constexpr Field<Triple> kTripleFields[] = {
    components::floatField<&Triple::x>("x", Written::Always),
    components::floatField<&Triple::y>("y", Written::Always),
    components::floatField<&Triple::z>("z", Written::Always),
};

constinit const FieldTable<Triple> Triple::kFields {
    .fields = kTripleFields,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
    .form = components::ValueForm::Array,
};

// Entries with an array field of their own and a check at each entry's end.
struct Peg {
    int32_t id = -1;
    float x = 0.0f;
    float y = 0.0f;

    static const FieldTable<Peg> kFields;
};

components::Stored readPlace(const Field<Peg>&, Peg& peg, const components::TokenValue& value)
{
    if (value.element < 0)
        return components::Stored::NotTaken;
    const double number = value.token == Token::Double ? value.number : static_cast<double>(value.integer);
    return components::toFloat32(number, value.element == 0 ? peg.x : peg.y) ? components::Stored::Taken
                                                                             : components::Stored::OutOfRange;
}

void writePlace(const Field<Peg>&, const Peg& peg, state::JsonWriter& writer)
{
    writer.StartArray();
    writer.Double(peg.x);
    writer.Double(peg.y);
    writer.EndArray();
}

bool samePlace(const Peg& a, const Peg& b)
{
    return components::fields::sameFloat<&Peg::x>(a, b) && components::fields::sameFloat<&Peg::y>(a, b);
}

constexpr Field<Peg> placeField()
{
    Field<Peg> field { "xy", tokens(Token::Int, Token::Uint, Token::Double), Written::Always, &readPlace,
        &writePlace, &samePlace, {}, nullptr, nullptr, nullptr };
    field.elements = 2;
    return field;
}

constexpr Field<Peg> kPegFields[] = {
    components::int32Field<&Peg::id>("id", Written::Always),
    placeField(),
};

const char* pegWithoutId(const Peg& peg)
{
    return peg.id < 0 ? "A peg needs its 'id'" : nullptr;
}

constinit const FieldTable<Peg> Peg::kFields {
    .fields = kPegFields,
    .unknownKey = "Unknown peg key '{}'",
    .mismatch = TokenRules {},
    .arrayRefused = "No array for this peg key",
    .incomplete = &pegWithoutId,
};

class Board : public components::Component
{
public:
    static constexpr ComponentType kType = ComponentType::HitPoints;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<Board>(*this); }
    bool equals(const Component& other) const override
    {
        return kFields.equal(*this, static_cast<const Board&>(other));
    }

    std::vector<Peg> pegs;

    static const FieldTable<Board> kFields;
};

constexpr Field<Board> kBoardFields[] = {
    components::entryListField<&Board::pegs>("p", Written::Always),
};

constinit const FieldTable<Board> Board::kFields {
    .fields = kBoardFields,
    .unknownKey = "Unknown board key '{}'",
    .mismatch = TokenRules {},
};

// Every kind of comparer a table holds, for the equality compiled in one pass
// (fieldsOf) and the one that calls each field's comparer in turn.
struct Probe {
    int32_t level = 0;
    float angle = 0.0f;
    float dial = 0.0f;
    bool lit = false;
    std::vector<Notch> notches;

    static const FieldTable<Probe> kFields;
    static const FieldTable<Probe> kFieldByField;
};

bool nearProbeDial(const Probe& a, const Probe& b)
{
    return a.dial - b.dial <= 0.5f && b.dial - a.dial <= 0.5f;
}

constexpr Field<Probe> probeDialField()
{
    Field<Probe> field = components::floatField<&Probe::dial>("d", Written::Always);
    field.alike = &nearProbeDial;
    return field;
}

constexpr Field<Probe> kProbeFields[] = {
    components::int32Field<&Probe::level>("l", Written::Always),
    components::floatField<&Probe::angle>("a", Written::UnlessDefault),
    probeDialField(),
    components::flagField<&Probe::lit>("lit", Written::UnlessDefault),
    components::droppedField<Probe>("old", tokens(Token::Uint)),
    components::entryListField<&Probe::notches>("n", Written::Always),
};

constinit const FieldTable<Probe> Probe::kFields {
    .fields = components::fieldsOf<kProbeFields>,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
};
constinit const FieldTable<Probe> Probe::kFieldByField {
    .fields = kProbeFields,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
};

// Tables that word their own refusals and check the whole value at its end:
// an object with a list of notches (Strict), and a bare list of them (Chain).
class Strict : public components::TableComponent<Strict>
{
public:
    static constexpr ComponentType kType = ComponentType::HitPoints;

    int32_t level = -1;
    std::vector<Notch> notches;

    static const FieldTable<Strict> kFields;
};

constexpr Field<Strict> kStrictFields[] = {
    components::int32Field<&Strict::level>("l", Written::Always),
    components::entryListField<&Strict::notches>("n", Written::Always),
};

const char* strictWithoutLevel(const Strict& strict)
{
    return strict.level < 0 ? "A strict gauge needs its 'l'" : nullptr;
}

constinit const FieldTable<Strict> Strict::kFields {
    .fields = kStrictFields,
    .unknownKey = "Unknown strict key '{}'",
    .mismatch = TokenRules {},
    .arrayRefused = "No array but after 'n'",
    .incomplete = &strictWithoutLevel,
    .objectInValue = "No object but a notch",
    .arrayBeforeValue = "No array before the gauge",
    .arrayInArray = "No array in an array",
};

class Chain : public components::TableComponent<Chain>
{
public:
    static constexpr ComponentType kType = ComponentType::HitPoints;

    std::vector<Notch> notches;

    static const FieldTable<Chain> kFields;
};

constexpr Field<Chain> kChainFields[] = {
    components::entryListField<&Chain::notches>("", Written::Always),
};

constinit const FieldTable<Chain> Chain::kFields {
    .fields = kChainFields,
    .unknownKey = nullptr,
    .mismatch = TokenRules {},
    .shortForm = 0,
    .form = components::ValueForm::List,
    .objectBeforeValue = "A chain is an array",
};

template <class T> struct GaugeReader {
    GaugeReader() { entities.registerFactory(factory); }

    std::unique_ptr<T> read(const std::string& value)
    {
        components::DraftEntity draft;
        if (!testsupport::readEntity(entities, draft, R"({"HitPoints":)" + value + "}"))
            return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(draft[ComponentType::HitPoints].release()));
    }
    std::string write(const T& gauge) { return testsupport::writeComponent(entities, gauge); }

    components::TableComponentFactory<T> factory;
    state::EntityFactory entities;
};

} // namespace

TEST(FieldTable, AFieldAddedToTheTableIsReadWrittenAndCompared)
{
    GaugeReader<Grown> grown;
    std::unique_ptr<Grown> lit = grown.read(R"({"lit":true,"l":2})");
    ASSERT_NE(lit, nullptr);
    EXPECT_TRUE(lit->lit);
    EXPECT_EQ(grown.write(*lit), R"({"l":2,"n":0,"lit":true})");
    std::unique_ptr<Grown> dark = grown.read(R"({"l":2})");
    ASSERT_NE(dark, nullptr);
    EXPECT_FALSE(lit->equals(*dark));
    EXPECT_TRUE(lit->equals(*grown.read(grown.write(*lit))));

    // The table without the field neither reads, writes nor compares it.
    GaugeReader<Small> small;
    testsupport::LogCapture log;
    EXPECT_EQ(small.read(R"({"lit":true,"l":2})"), nullptr);
    EXPECT_TRUE(log.contains("HitPoints: Unknown gauge key 'lit'"));
    std::unique_ptr<Small> a = small.read(R"({"l":2})");
    ASSERT_NE(a, nullptr);
    auto b = std::make_unique<Small>(*a);
    b->lit = true;
    EXPECT_TRUE(a->equals(*b));
    EXPECT_EQ(small.write(*b), R"({"l":2,"n":0})");
}

TEST(FieldTable, WritesEachFieldByItsRuleAndReadsItBack)
{
    GaugeReader<Grown> grown;
    const testsupport::WrittenCase cases[] = {
        { "{}", R"({"l":0,"n":0})" },
        // The short form: a bare number is the table's first field.
        { "7", R"({"l":7,"n":0})" },
        { "-7", R"({"l":-7,"n":0})" },
        // A count below zero is written signed; the default limit is left out,
        // any other is written, a negative one too.
        { R"({"l":-3,"m":-1})", R"({"l":-3,"n":0})" },
        { R"({"m":-4,"n":4294967295})", R"({"l":0,"m":-4,"n":4294967295})" },
        // A flag is set by true or by the number 1 only.
        { R"({"lit":1})", R"({"l":0,"n":0,"lit":true})" },
        { R"({"lit":2})", R"({"l":0,"n":0})" },
        { R"({"lit":false})", R"({"l":0,"n":0})" },
        // A text where a number belongs is passed over: the key still awaits
        // its value, and the next key is passed over as well.
        { R"({"l":"x","n":5})", R"({"l":5,"n":0})" },
    };
    for (const testsupport::WrittenCase& c : cases) {
        std::unique_ptr<Grown> gauge = grown.read(c.value);
        ASSERT_NE(gauge, nullptr) << c.value;
        std::string written = grown.write(*gauge);
        EXPECT_EQ(written, c.written) << c.value;
        std::unique_ptr<Grown> again = grown.read(written);
        ASSERT_NE(again, nullptr) << written;
        EXPECT_TRUE(gauge->equals(*again)) << c.value;
        EXPECT_EQ(grown.write(*again), written);
    }
}

TEST(FieldTable, RefusesByTheTablesRules)
{
    GaugeReader<Grown> grown;
    const testsupport::RefusedCase cases[] = {
        { R"({"x":1})", "HitPoints: Unknown gauge key 'x'" },
        // Keys that share their first letter with the fields' ("l", "lit"),
        // and the empty key, name none of them.
        { R"({"li":1})", "HitPoints: Unknown gauge key 'li'" },
        { R"({"litl":1})", "HitPoints: Unknown gauge key 'litl'" },
        { R"({"":1})", "HitPoints: Unknown gauge key ''" },
        { R"({"l":true})", "HitPoints: No Bool for this key" },
        { R"({"l":1.5})", testsupport::kRefusedSilently },
        { R"({"l":null})", "HitPoints: Did not expect Null here." },
        { R"({"n":-1})", "HitPoints: Did not expect Int here." },
        { R"({"l":3000000000})", "HitPoints: Value out of range for 'l': 3000000000" },
        { "3000000000", "HitPoints: Value out of range for 'l': 3000000000" },
        { R"({"l":{}})", "HitPoints: Did not expect StartObject here." },
        { R"({"l":[1]})", "HitPoints: Did not expect StartArray here." },
        { "true", "HitPoints: Did not expect Bool here." },
        { R"("l")", "HitPoints: Did not expect String here." },
    };
    for (const testsupport::RefusedCase& c : cases) {
        testsupport::LogCapture log;
        EXPECT_EQ(grown.read(c.value), nullptr) << c.value;
        EXPECT_TRUE(log.contains(c.message)) << c.value << " should log " << c.message;
        // A refusal leaves nothing behind for the next value.
        std::unique_ptr<Grown> next = grown.read(R"({"l":1})");
        ASSERT_NE(next, nullptr) << "after " << c.value;
        EXPECT_EQ(grown.write(*next), R"({"l":1,"n":0})") << "after " << c.value;
    }
}

TEST(FieldTable, ComparesFloatsBitForBit)
{
    // A float that reads back one step off, or with the other sign of zero,
    // is a different saved value even where == would say equal.
    struct Dial : components::Component {
        ComponentType type() const override { return ComponentType::HitPoints; }
        std::unique_ptr<Component> clone() const override { return std::make_unique<Dial>(*this); }
        bool equals(const Component&) const override { return false; }
        float angle = 0.0f;
    };
    constexpr auto same = &components::fields::sameFloat<&Dial::angle>;
    Dial a, b;
    b.angle = -0.0f;
    EXPECT_FALSE(same(a, b));
    b.angle = 0.0f;
    EXPECT_TRUE(same(a, b));
    a.angle = std::bit_cast<float>(0x4179fb16u);
    b.angle = std::bit_cast<float>(0x4179fb18u);
    EXPECT_FALSE(same(a, b));
}

TEST(FieldTable, TheOnePassEqualityFindsWhatTheFieldByFieldOneFinds)
{
    ASSERT_NE(Probe::kFields.fields.sameAll, nullptr);
    ASSERT_EQ(Probe::kFieldByField.fields.sameAll, nullptr);
    struct Case {
        const char* name;
        void (*change)(Probe& b);
        bool same;
    };
    const Case cases[] = {
        { "nothing", [](Probe&) {}, true },
        { "level", [](Probe& b) { b.level = 1; }, false },
        { "angle of the other zero", [](Probe& b) { b.angle = -0.0f; }, false },
        { "angle one float step off", [](Probe& b) { b.angle = std::bit_cast<float>(1u); }, false },
        { "dial within its step", [](Probe& b) { b.dial = 0.25f; }, true },
        { "dial past its step", [](Probe& b) { b.dial = 1.0f; }, false },
        { "flag", [](Probe& b) { b.lit = true; }, false },
        { "one more notch", [](Probe& b) { b.notches.emplace_back(); }, false },
        { "a notch's weight of the other zero", [](Probe& b) { b.notches[1].weight = -0.0f; }, false },
        { "notches in another order", [](Probe& b) { std::swap(b.notches[0], b.notches[1]); }, false },
        { "level and dial within its step",
            [](Probe& b) {
                b.level = 2;
                b.dial = 0.25f;
            },
            false },
    };
    Probe a;
    a.notches = { Notch { 1, 0.5f }, Notch { 2, 0.0f } };
    for (const Case& c : cases) {
        Probe b = a;
        c.change(b);
        EXPECT_EQ(Probe::kFields.equal(a, b), c.same) << c.name;
        EXPECT_EQ(Probe::kFields.equal(b, a), c.same) << c.name;
        EXPECT_EQ(Probe::kFieldByField.equal(a, b), c.same) << c.name;
        EXPECT_EQ(Probe::kFieldByField.equal(b, a), c.same) << c.name;
    }
}

TEST(FieldTable, AMemberComparedTooIsComparedButNeitherReadNorWritten)
{
    GaugeReader<Marked> marked;
    std::unique_ptr<Marked> a = marked.read(R"({"l":2})");
    ASSERT_NE(a, nullptr);
    auto b = std::make_unique<Marked>(*a);
    EXPECT_TRUE(a->equals(*b));
    b->lit = true;
    EXPECT_FALSE(a->equals(*b));
    EXPECT_FALSE(b->equals(*a));
    EXPECT_EQ(marked.write(*b), marked.write(*a));
    EXPECT_EQ(marked.write(*b), R"({"l":2,"n":0})");
    testsupport::LogCapture log;
    EXPECT_EQ(marked.read(R"({"lit":true})"), nullptr);
    EXPECT_TRUE(log.contains("HitPoints: Unknown gauge key 'lit'"));
}

TEST(FieldTable, ABareFormIsReadAndWrittenWithoutAnObject)
{
    GaugeReader<Bare> bare;
    std::unique_ptr<Bare> gauge = bare.read("7");
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->level, 7);
    EXPECT_EQ(bare.write(*gauge), "7");
    EXPECT_TRUE(gauge->equals(*bare.read(bare.write(*gauge))));
    const testsupport::RefusedCase cases[] = {
        { R"({"l":7})", "HitPoints: Did not expect StartObject here." },
        { "{}", "HitPoints: Did not expect StartObject here." },
        { "true", "HitPoints: Did not expect Bool here." },
        { "3000000000", "HitPoints: Value out of range for 'l': 3000000000" },
    };
    for (const testsupport::RefusedCase& c : cases) {
        testsupport::LogCapture log;
        EXPECT_EQ(bare.read(c.value), nullptr) << c.value;
        EXPECT_TRUE(log.contains(c.message)) << c.value << " should log " << c.message;
    }
}

TEST(FieldTable, OlderFormsKeepTheirOwnRules)
{
    GaugeReader<Loose> loose;
    const testsupport::WrittenCase cases[] = {
        { "{}", R"({"l":0,"d":0.0})" },
        // A level's name where a key belongs is the level; its value is passed over.
        { R"({"hi":5,"d":1.5})", R"({"l":2,"d":1.5})" },
        { R"({"lo":"x","l":"hi"})", R"({"l":2,"d":0.0})" },
        // A dropped key is read, never written.
        { R"({"old":7,"l":3})", R"({"l":3,"d":0.0})" },
    };
    for (const testsupport::WrittenCase& c : cases) {
        std::unique_ptr<Loose> gauge = loose.read(c.value);
        ASSERT_NE(gauge, nullptr) << c.value;
        EXPECT_EQ(loose.write(*gauge), c.written) << c.value;
    }

    const testsupport::RefusedCase refused[] = {
        { R"({"zz":1})", "HitPoints: Unknown gauge key 'zz'" },
        { R"({"hi":true})", "HitPoints: Did not expect Bool here." },
        { R"({"l":"mid"})", "HitPoints: No level 'mid'" },
        { R"({"d":1e300})", "HitPoints: Dial 1e+300 is out of range" },
        { R"({"old":"x"})", "HitPoints: Did not expect String here." },
        { "5", "HitPoints: Did not expect Uint here." },
    };
    for (const testsupport::RefusedCase& c : refused) {
        testsupport::LogCapture log;
        EXPECT_EQ(loose.read(c.value), nullptr) << c.value;
        EXPECT_TRUE(log.contains(c.message)) << c.value << " should log " << c.message;
    }

    // A bare text ends the value without a gauge, and the entity reads on.
    components::DraftEntity draft;
    EXPECT_TRUE(testsupport::readEntity(loose.entities, draft, R"({"HitPoints":"text"})"));
    EXPECT_EQ(draft[ComponentType::HitPoints], nullptr);

    // Equality counts the dials alike; the saved bits still differ.
    Loose a, b;
    a.dial = 1.0f;
    b.dial = 1.25f;
    EXPECT_TRUE(a.equals(b));
    EXPECT_FALSE(Loose::kFields.sameSaved(a, b));
    b.dial = 2.0f;
    EXPECT_FALSE(a.equals(b));
}

TEST(FieldTable, ListsAndArraysAreReadWrittenAndComparedByTheirTables)
{
    GaugeReader<Rack> rack;
    const testsupport::WrittenCase written[] = {
        { "{}", R"({"l":0,"n":[]})" },
        // Two arrays of one list both append; an entry's fields follow its own table.
        { R"({"tags":["a","b"],"tags":["c"],"n":[{"m":1},{"w":0.5,"m":-2},{}]})",
            R"({"l":0,"tags":["a","b","c"],"n":[{"m":1},{"m":-2,"w":0.5},{"m":0}]})" },
    };
    for (const testsupport::WrittenCase& c : written) {
        std::unique_ptr<Rack> read = rack.read(c.value);
        ASSERT_NE(read, nullptr) << c.value;
        EXPECT_EQ(rack.write(*read), c.written) << c.value;
        std::unique_ptr<Rack> again = rack.read(c.written);
        ASSERT_NE(again, nullptr) << c.written;
        EXPECT_TRUE(read->equals(*again)) << c.value;
    }
    const testsupport::RefusedCase refused[] = {
        { R"({"n":[{"x":1}]})", "HitPoints: Unknown notch key 'x'" },
        { R"({"n":[{"m":"x"}]})", "HitPoints: No String in a notch" },
        { R"({"n":[{"m":3000000000}]})", "HitPoints: Value out of range for 'm': 3000000000" },
        { R"({"n":[[]]})", "HitPoints: Did not expect StartArray here." },
        { R"({"n":[{"m":{}}]})", "HitPoints: Did not expect StartObject here." },
        { R"({"n":[1]})", "HitPoints: Did not expect Uint here." },
        { R"({"tags":"a"})", "HitPoints: Tags come in an array" },
        { R"({"tags":[1]})", "HitPoints: Did not expect Uint here." },
        { R"({"l":[1]})", "HitPoints: Did not expect StartArray here." },
        { "[]", "HitPoints: Did not expect StartArray here." },
    };
    for (const testsupport::RefusedCase& c : refused) {
        testsupport::LogCapture log;
        EXPECT_EQ(rack.read(c.value), nullptr) << c.value;
        EXPECT_TRUE(log.contains(c.message)) << c.value << " should log " << c.message;
        std::unique_ptr<Rack> next = rack.read(R"({"n":[{"m":1}]})");
        ASSERT_NE(next, nullptr) << "after " << c.value;
        EXPECT_EQ(rack.write(*next), R"({"l":0,"n":[{"m":1}]})") << "after " << c.value;
    }

    // Entries are compared in order, each field bit for bit.
    std::unique_ptr<Rack> a = rack.read(R"({"n":[{"m":1},{"m":2}]})");
    ASSERT_NE(a, nullptr);
    for (const char* other : { R"({"n":[{"m":2},{"m":1}]})", R"({"n":[{"m":1}]})",
             R"({"n":[{"m":1},{"m":2,"w":-0.0}]})", R"({"tags":["a"],"n":[{"m":1},{"m":2}]})" }) {
        std::unique_ptr<Rack> b = rack.read(other);
        ASSERT_NE(b, nullptr) << other;
        EXPECT_FALSE(a->equals(*b)) << other;
    }

    GaugeReader<Triple> triple;
    std::unique_ptr<Triple> point = triple.read("[1,2.5]");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(triple.write(*point), "[1.0,2.5,0.0]");
    EXPECT_TRUE(point->equals(*triple.read(triple.write(*point))));
    const testsupport::RefusedCase arrays[] = {
        { "[1,2,3,4]", "HitPoints: More than 3 numbers in 'HitPoints'" },
        { "[1e39]", "HitPoints: Value out of range for 'HitPoints': 1e+39" },
        { "[1,[2]]", "HitPoints: Did not expect StartArray here." },
        { "{}", "HitPoints: Did not expect StartObject here." },
        { "1", "HitPoints: Did not expect Uint here." },
    };
    for (const testsupport::RefusedCase& c : arrays) {
        testsupport::LogCapture log;
        EXPECT_EQ(triple.read(c.value), nullptr) << c.value;
        EXPECT_TRUE(log.contains(c.message)) << c.value << " should log " << c.message;
    }
}

TEST(FieldTable, AnEntryReadsItsOwnArraysAndIsCheckedAtItsEnd)
{
    GaugeReader<Board> board;
    const testsupport::WrittenCase written[] = {
        { R"({"p":[{"id":1,"xy":[0.5,2]},{"xy":[3],"id":2}]})",
            R"({"p":[{"id":1,"xy":[0.5,2.0]},{"id":2,"xy":[3.0,0.0]}]})" },
        { R"({"p":[]})", R"({"p":[]})" },
    };
    for (const testsupport::WrittenCase& c : written) {
        std::unique_ptr<Board> read = board.read(c.value);
        ASSERT_NE(read, nullptr) << c.value;
        EXPECT_EQ(board.write(*read), c.written) << c.value;
        std::unique_ptr<Board> again = board.read(c.written);
        ASSERT_NE(again, nullptr) << c.written;
        EXPECT_TRUE(read->equals(*again)) << c.value;
    }
    const testsupport::RefusedCase refused[] = {
        { R"({"p":[{"xy":[1,2]}]})", "HitPoints: A peg needs its 'id'" },
        { R"({"p":[{"id":1,"xy":[1,2,3]}]})", "HitPoints: More than 2 numbers in 'xy'" },
        { R"({"p":[{"id":1,"xy":[1e39]}]})", "HitPoints: Value out of range for 'xy': 1e+39" },
        { R"({"p":[{"id":[1]}]})", "HitPoints: No array for this peg key" },
        { R"({"p":[{"id":1,"xy":[[1]]}]})", "HitPoints: No array for this peg key" },
        { R"({"p":[{"id":1,"xy":[true]}]})", "HitPoints: Did not expect Bool here." },
        { R"({"p":[{"id":1,"xy":2}]})", "HitPoints: Did not expect Uint here." },
    };
    for (const testsupport::RefusedCase& c : refused) {
        testsupport::LogCapture log;
        EXPECT_EQ(board.read(c.value), nullptr) << c.value;
        EXPECT_TRUE(log.contains(c.message)) << c.value << " should log " << c.message;
        std::unique_ptr<Board> next = board.read(R"({"p":[{"id":1,"xy":[1,2]}]})");
        ASSERT_NE(next, nullptr) << "after " << c.value;
        EXPECT_EQ(board.write(*next), R"({"p":[{"id":1,"xy":[1.0,2.0]}]})") << "after " << c.value;
    }
}

TEST(FieldTable, WritesItsMembersIntoAnObjectOpenedElsewhere)
{
    GaugeReader<Grown> grown;
    std::unique_ptr<Grown> lit = grown.read(R"({"lit":true,"l":2,"m":4})");
    ASSERT_NE(lit, nullptr);
    state::TextBuffer buffer;
    state::JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("x");
    writer.Uint(1);
    Grown::kFields.writeMembers(*lit, writer);
    writer.EndObject();
    // The members of the object form, in its order and by its rules.
    const std::string whole = grown.write(*lit);
    EXPECT_EQ(whole, R"({"l":2,"m":4,"n":0,"lit":true})");
    EXPECT_EQ(std::string(buffer.GetString()), R"({"x":1,)" + whole.substr(1));
}

TEST(FieldTable, ATableMayWordItsOwnRefusalsAndCheckTheWholeValue)
{
    GaugeReader<Strict> strict;
    std::unique_ptr<Strict> read = strict.read(R"({"l":1,"n":[{"m":2}]})");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(strict.write(*read), R"({"l":1,"n":[{"m":2}]})");
    std::unique_ptr<Strict> again = strict.read(strict.write(*read));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(read->equals(*again));
    std::unique_ptr<components::Component> copy = read->clone();
    EXPECT_EQ(copy->type(), ComponentType::HitPoints);
    EXPECT_TRUE(copy->equals(*read));
    again->notches.front().mark = 3;
    EXPECT_FALSE(again->equals(*read));

    GaugeReader<Chain> chain;
    std::unique_ptr<Chain> links = chain.read(R"([{"m":1},{"m":2}])");
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(chain.write(*links), R"([{"m":1},{"m":2}])");

    // Each refusal in the table's own words; where it has none, the reader's.
    const testsupport::RefusedCase strictRefused[] = {
        { R"({"n":[]})", "HitPoints: A strict gauge needs its 'l'" },
        { R"({"l":{}})", "HitPoints: No object but a notch" },
        { R"({"n":[{"m":{}}]})", "HitPoints: No object but a notch" },
        { "[]", "HitPoints: No array before the gauge" },
        { R"({"l":[1]})", "HitPoints: No array but after 'n'" },
        { R"({"n":[[]]})", "HitPoints: No array in an array" },
    };
    for (const testsupport::RefusedCase& c : strictRefused) {
        testsupport::LogCapture log;
        EXPECT_EQ(strict.read(c.value), nullptr) << c.value;
        EXPECT_TRUE(log.contains(c.message)) << c.value << " should log " << c.message;
    }
    const testsupport::RefusedCase chainRefused[] = {
        { "{}", "HitPoints: A chain is an array" },
        { R"([{"m":{}}])", "HitPoints: Did not expect StartObject here." },
    };
    for (const testsupport::RefusedCase& c : chainRefused) {
        testsupport::LogCapture log;
        EXPECT_EQ(chain.read(c.value), nullptr) << c.value;
        EXPECT_TRUE(log.contains(c.message)) << c.value << " should log " << c.message;
    }
}
