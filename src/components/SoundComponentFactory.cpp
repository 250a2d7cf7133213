/*
 * Writes the sounds of an entity as a JSON object and reads them back from parser events. Between
 * StartObject and EndObject, key_ holds the key whose value is awaited and inArray_ tells whether
 * its list is open. A flag or the delay clears key_ at once, while a list key stays set until
 * EndArray, so that the names in between go to the same list. Tokens that do not fit this state
 * are refused.
 */
#include "components/SoundComponentFactory.h"

#include "components/ComponentValues.h"

#include <cmath>
#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace components
{

namespace
{
// In the order of Key, from Move on.
constexpr const char* kKeys[] = { "move", "lturn", "dest", "t-hit", "vm", "mt", "msed" };
} // namespace

// Drops a sound left half read, together with its key and array state, so that the next value
// starts clean.
void SoundComponentFactory::beginValue()
{
    current_.reset();
    key_ = Key::None;
    inArray_ = false;
}

// Gives ownership away and leaves current_ null, so a second call returns null until another
// object has been read.
std::unique_ptr<Component> SoundComponentFactory::component()
{
    return std::move(current_);
}

void SoundComponentFactory::write(const Component& component, state::JsonWriter& writer)
{
    const auto& sound = static_cast<const SoundComponent&>(component);
    writer.StartObject();
    const std::pair<const char*, const std::vector<t2d::utils::InternedString>*> lists[]
        = { { "move", &sound.moveSounds }, { "lturn", &sound.lturnSounds },
              { "dest", &sound.destructionSounds }, { "t-hit", &sound.tHitSounds } };
    for (const auto& [key, names] : lists) {
        // An empty list is left out; the reader starts from a new SoundComponent, whose lists are
        // empty anyway.
        if (names->empty())
            continue;
        writer.Key(key);
        writer.StartArray();
        for (t2d::utils::InternedString name : *names)
            writeName(writer, name);
        writer.EndArray();
    }
    // Written so that a Sound differing from its blueprint's only in a flag
    // keeps it in a saved game.
    if (sound.vm) {
        writer.Key("vm");
        writer.Bool(true);
    }
    if (sound.mt) {
        writer.Key("mt");
        writer.Bool(true);
    }
    // Measured by size, not sign: 1e-8 is left out, while 250 and -250 are both written.
    if (std::fabs(sound.moveSoundEndDelay) > 1.1920929e-7f) {
        writer.Key("msed");
        writer.Double(sound.moveSoundEndDelay);
    }
    writer.EndObject();
}

// Maps a list key to its vector, and None, the flags and the delay to null, which callers use as
// the test for "not a list". It dereferences current_, so callers check that first.
std::vector<t2d::utils::InternedString>* SoundComponentFactory::list(Key key) const
{
    switch (key) {
    case Key::Move:
        return &current_->moveSounds;
    case Key::LTurn:
        return &current_->lturnSounds;
    case Key::Dest:
        return &current_->destructionSounds;
    case Key::THit:
        return &current_->tHitSounds;
    default:
        return nullptr;
    }
}

bool SoundComponentFactory::Bool(bool value)
{
    if (!current_)
        return unexpected("Bool");
    if (key_ == Key::Vm)
        current_->vm = value;
    else if (key_ == Key::Mt)
        current_->mt = value;
    else
        return fail("Did not expect Bool here");
    key_ = Key::None;
    return true;
}

bool SoundComponentFactory::Double(double value)
{
    if (!current_)
        return unexpected("Double");
    // Any other key ends the read here without a message, unlike a misplaced Bool.
    if (key_ != Key::Msed)
        return false;
    if (!toFloat32(value, current_->moveSoundEndDelay))
        return fail(fmt::format("Move sound end delay {} is out of range", value));
    key_ = Key::None;
    return true;
}

bool SoundComponentFactory::String(const char* text, size_t length, bool)
{
    if (!current_)
        return unexpected("String");
    std::string_view value(text, length);
    // Outside an array a text is a key; key_ then stays set and decides what the next token may
    // be.
    if (key_ == Key::None) {
        if (!findKey(kKeys, value, key_))
            return fail(fmt::format("Invalid value '{}'", value));
        return true;
    }
    std::vector<t2d::utils::InternedString>* names = list(key_);
    if (!names)
        return unexpected("String");
    // A bare name would leave the key awaited and swallow the next key as a sound.
    if (!inArray_)
        return fail("Expected an array of sound names");
    // Names are appended in order, duplicates included, and a key given twice adds to the list it
    // already filled.
    names->push_back(internToken(text, length));
    return true;
}

bool SoundComponentFactory::StartObject()
{
    // A sound already being read means a nested object, which no key takes.
    if (current_)
        return unexpected("StartObject");
    current_ = std::make_unique<SoundComponent>();
    key_ = Key::None;
    inArray_ = false;
    return true;
}

bool SoundComponentFactory::EndObject(size_t)
{
    finish();
    return true;
}

bool SoundComponentFactory::StartArray()
{
    if (!current_)
        return unexpected("StartArray");
    // Refuses an array inside an array, an array without a key, and one for a flag or the delay.
    if (inArray_ || !list(key_))
        return fail("Did not expect StartArray here");
    inArray_ = true;
    return true;
}

bool SoundComponentFactory::EndArray(size_t)
{
    if (!inArray_)
        return fail("Did not expect EndArray here");
    inArray_ = false;
    // The key is released here and not after each name; otherwise the second name in a list would
    // be looked up as a key.
    key_ = Key::None;
    return true;
}

} // namespace components
