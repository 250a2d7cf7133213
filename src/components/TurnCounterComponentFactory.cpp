#include "components/TurnCounterComponentFactory.h"

#include "components/ComponentValues.h"
#include "components/SideComponent.h"
#include "state/ChallengeStatus.h"
#include "state/EntityManager.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

using Key = TurnCounterKey;

namespace
{

// In the order of TurnCounterKey, from Gt on.
constexpr const char* kKeys[]
    = { "gt", "si", "dnc", "ds", "sr", "ps", "fs", "wi", "st", "dls", "d", "c", "rp" };

const char* keyName(Key key)
{
    return kKeys[static_cast<int>(key) - 1];
}

void writeInt(state::JsonWriter& writer, const char* key, int32_t value)
{
    writer.Key(key);
    writer.Int(value);
}

void writeUint(state::JsonWriter& writer, const char* key, uint32_t value)
{
    writer.Key(key);
    writer.Uint(value);
}

// The fields that take any integer.
int32_t* signedField(TurnCounterComponent& counter, Key key)
{
    switch (key) {
    case Key::Gt:
        return &counter.gameTurn;
    case Key::Si:
        return &counter.stepIndex;
    case Key::Ds:
        return &counter.deploymentStep;
    default:
        return nullptr;
    }
}

} // namespace

TurnCounterComponentFactory::TurnCounterComponentFactory(state::ChallengeStatus& challenge)
    : challenge_(challenge)
{
}

void TurnCounterComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& counter = static_cast<const TurnCounterComponent&>(component);
    writer.StartObject();
    writeInt(writer, "gt", counter.gameTurn);
    writeUint(writer, "ps", counter.phasingSide);
    // Unsigned, as it is read: a stage beyond the table must read back too.
    writeUint(writer, "st", static_cast<uint32_t>(counter.stage));
    writeUint(writer, "wi", counter.winner);
    writeInt(writer, "sr", counter.fogOfWarSightRange);
    writeFlag(writer, "dls", counter.disableLossSmoothing);
    if (counter.ceasefire)
        writeUint(writer, "c", 1);
    writeInt(writer, "dnc", static_cast<int32_t>(counter.dayNightCycle));
    // Any percentage but 0, a negative one too: a reload must give it back.
    if (counter.reservesPercentage != 0) {
        writer.Key("rp");
        writer.Double(counter.reservesPercentage);
    }
    writeInt(writer, "si", counter.stepIndex);
    if (counter.deploying)
        writeUint(writer, "d", 1);
    if (counter.deploymentStep != 0)
        writeInt(writer, "ds", counter.deploymentStep);
    writeUint(writer, "fs", counter.firstSide);
    writer.EndObject();
}

bool TurnCounterComponentFactory::validateAll(state::EntityManager& entities)
{
    for (const auto& [id, component] : entities.getComponents(TurnCounterComponent::kType)) {
        uint32_t phasing = static_cast<const TurnCounterComponent&>(*component).phasingSide;
        if (!entities.get<SideComponent>(phasing)) {
            logger_log(3, "Phasing side %u does not exist", phasing);
            return false;
        }
    }
    return true;
}

void TurnCounterComponentFactory::readStage(unsigned value)
{
    current_->stage = static_cast<TurnCounterStage>(value);
    if (current_->stage == TurnCounterStage::Over)
        return;
    if (challenge_.isChallengeComplete()) {
        logger_log(2, "This game appears to have been externally resigned.");
        current_->stage = TurnCounterStage::Over;
    }
}

bool TurnCounterComponentFactory::Uint(unsigned value)
{
    if (!current_ || key_ == Key::None)
        return unexpected("Uint");
    if (int32_t* field = signedField(*current_, key_)) {
        if (!toInt32(value, *field))
            return fail(outOfRangeMessage(keyName(key_), value));
        key_ = Key::None;
        return true;
    }
    switch (key_) {
    case Key::Dnc: {
        int32_t cycle;
        if (!toInt32(value, cycle))
            return fail(outOfRangeMessage(keyName(key_), value));
        current_->dayNightCycle = static_cast<DayNightCycle>(cycle);
        break;
    }
    case Key::Sr:
        current_->fogOfWarSightRange
            = static_cast<int32_t>(std::min<unsigned>(value, TurnCounterComponent::kMaxSightRange));
        break;
    case Key::Ps:
        current_->phasingSide = value;
        // Until a first side is read, the side that is phasing opens each turn.
        if (current_->firstSide == kNoSide)
            current_->firstSide = value;
        break;
    case Key::Fs:
        current_->firstSide = value;
        break;
    case Key::Wi:
        current_->winner = value;
        break;
    case Key::St:
        readStage(value);
        break;
    case Key::Dls:
        current_->disableLossSmoothing = value == 1;
        break;
    case Key::D:
        current_->deploying = value == 1;
        break;
    case Key::C:
        current_->ceasefire = value == 1;
        break;
    case Key::Rp:
        current_->reservesPercentage = static_cast<float>(value);
        break;
    default:
        return false;
    }
    key_ = Key::None;
    return true;
}

bool TurnCounterComponentFactory::Int(int value)
{
    if (!current_ || key_ == Key::None)
        return unexpected("Int");
    if (int32_t* field = signedField(*current_, key_))
        *field = value;
    else if (key_ == Key::Sr)
        current_->fogOfWarSightRange = value;
    else if (key_ == Key::Dnc)
        current_->dayNightCycle = static_cast<DayNightCycle>(static_cast<uint32_t>(value));
    else if (key_ == Key::D)
        current_->deploying = false;
    else
        return false;
    key_ = Key::None;
    return true;
}

bool TurnCounterComponentFactory::Double(double value)
{
    if (!current_ || key_ == Key::None)
        return unexpected("Double");
    // Only the percentage takes a fraction; a fraction for another key is passed over.
    if (key_ == Key::Rp && !toFloat32(value, current_->reservesPercentage))
        return fail(outOfRangeMessage(keyName(key_), value));
    key_ = Key::None;
    return true;
}

bool TurnCounterComponentFactory::Bool(bool value)
{
    if (!current_ || key_ == Key::None)
        return unexpected("Bool");
    if (key_ == Key::Dls)
        current_->disableLossSmoothing = value;
    else if (key_ == Key::D)
        current_->deploying = value;
    else
        return false;
    key_ = Key::None;
    return true;
}

bool TurnCounterComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    // Every text is a key: the turn counter has no text values.
    std::string_view key(text, length);
    if (!findKey(kKeys, key, key_))
        return fail(fmt::format("unrecognised key '{}'", key));
    return true;
}

} // namespace components
