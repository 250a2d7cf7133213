// The round-trip properties that every component type keeps, for any factory
// registered with an entity factory: a value read, written and read again
// gives the same component and the same text, and a component is equal to its
// blueprint's exactly when both write the same text, so that a saved game that
// leaves out what equals the blueprint reloads as the running game was.
#pragma once

#include "components/Component.h"
#include "components/ComponentType.h"
#include "state/EntityFactory.h"
#include "support/LogCapture.h"
#include "support/TestComponents.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>

namespace testsupport
{

// How the entity writer treats a type: most leave out a component equal to
// the blueprint's; a few are written always (their equality answers false).
enum class WrittenWhen { Different, Always };

// The component read from {"<type name>": value}; null when the read failed.
inline std::unique_ptr<components::Component> readComponent(
    state::EntityFactory& factory, components::ComponentType type, const std::string& value)
{
    components::DraftEntity draft;
    if (!readEntity(factory, draft, "{\"" + components::componentTypeName(type) + "\":" + value + "}"))
        return nullptr;
    return std::move(draft[type]);
}

template <class T> std::unique_ptr<T> readComponentAs(state::EntityFactory& factory, const std::string& value)
{
    std::unique_ptr<components::Component> component = readComponent(factory, T::kType, value);
    return std::unique_ptr<T>(static_cast<T*>(component.release()));
}

// Reads value, writes it, reads the text back and writes again: both reads
// succeed, both texts are the same, and (for a type compared field by field)
// the second component and a clone of the first equal the first.
inline testing::AssertionResult roundTrips(state::EntityFactory& factory, components::ComponentType type,
    const std::string& value, WrittenWhen writtenWhen = WrittenWhen::Different)
{
    std::unique_ptr<components::Component> first = readComponent(factory, type, value);
    if (!first)
        return testing::AssertionFailure() << value << " does not read";
    std::string written = writeComponent(factory, *first);
    std::unique_ptr<components::Component> second = readComponent(factory, type, written);
    if (!second)
        return testing::AssertionFailure()
            << value << " is written as " << written << ", which does not read";
    std::string rewritten = writeComponent(factory, *second);
    if (rewritten != written)
        return testing::AssertionFailure()
            << value << " is written as " << written << ", then as " << rewritten;
    std::unique_ptr<components::Component> copy = first->clone();
    if (writeComponent(factory, *copy) != written)
        return testing::AssertionFailure() << "a clone of " << value << " is written differently";
    bool compared = writtenWhen == WrittenWhen::Different;
    if (second->equals(*first) != compared || copy->equals(*first) != compared)
        return testing::AssertionFailure() << value << " read back from " << written
                                           << (compared ? " differs from itself" : " compares equal");
    return testing::AssertionSuccess();
}

// A component read from value against its blueprint's read from blueprintValue:
// equal exactly when their written texts are the same (never, for a type that
// is always written). Both values must read.
inline testing::AssertionResult writtenExactlyWhenDifferent(state::EntityFactory& factory,
    components::ComponentType type, const std::string& value, const std::string& blueprintValue,
    WrittenWhen writtenWhen = WrittenWhen::Different)
{
    std::unique_ptr<components::Component> entity = readComponent(factory, type, value);
    std::unique_ptr<components::Component> blueprint = readComponent(factory, type, blueprintValue);
    if (!entity || !blueprint)
        return testing::AssertionFailure() << (entity ? blueprintValue : value) << " does not read";
    std::string entityText = writeComponent(factory, *entity);
    std::string blueprintText = writeComponent(factory, *blueprint);
    bool equal = entity->equals(*blueprint);
    bool expected = writtenWhen == WrittenWhen::Different && entityText == blueprintText;
    if (equal != expected)
        return testing::AssertionFailure()
            << entityText << (equal ? " equals " : " differs from ") << "its blueprint's " << blueprintText;
    return testing::AssertionSuccess();
}

// A table of values that read: what each is written as, and that it round-trips.
struct WrittenCase {
    const char* value;
    const char* written;
};

inline void expectWrittenAs(state::EntityFactory& factory, components::ComponentType type,
    std::initializer_list<WrittenCase> cases, WrittenWhen writtenWhen = WrittenWhen::Different)
{
    for (const WrittenCase& c : cases) {
        std::unique_ptr<components::Component> component = readComponent(factory, type, c.value);
        if (!component) {
            ADD_FAILURE() << c.value << " does not read";
            continue;
        }
        EXPECT_EQ(writeComponent(factory, *component), c.written) << c.value;
        EXPECT_TRUE(roundTrips(factory, type, c.value, writtenWhen));
    }
}

// A table of values that are refused, each with the message the read logs
// (a refusal without a message of its own logs the reader's
// "Terminate parsing due to Handler error."). After each, validValue must read
// as it always does: a refusal leaves nothing behind in the factory.
struct RefusedCase {
    const char* value;
    const char* message;
};

// What the reader logs for a refusal that has no message of its own.
constexpr const char* kRefusedSilently = "Terminate parsing due to Handler error.";

inline void expectRefused(state::EntityFactory& factory, components::ComponentType type,
    std::initializer_list<RefusedCase> cases, const std::string& validValue)
{
    std::unique_ptr<components::Component> valid = readComponent(factory, type, validValue);
    ASSERT_NE(valid, nullptr) << validValue;
    const std::string validText = writeComponent(factory, *valid);
    for (const RefusedCase& c : cases) {
        LogCapture log;
        EXPECT_EQ(readComponent(factory, type, c.value), nullptr) << c.value;
        EXPECT_TRUE(log.contains(c.message)) << c.value << " should log " << c.message;
        std::unique_ptr<components::Component> next = readComponent(factory, type, validValue);
        ASSERT_NE(next, nullptr) << "after " << c.value;
        EXPECT_EQ(writeComponent(factory, *next), validText) << "after " << c.value;
    }
}

} // namespace testsupport
