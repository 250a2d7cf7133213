// ModelDraw, StaticDraw, SymbolDraw, Emitters, Sound, Remnant and Selectable:
// what each reads, writes and refuses, and the ModelDraw checks.
#include "components/EmittersComponent.h"
#include "components/LinkAndPresentationBench.h"
#include "components/ModelDrawComponent.h"
#include "components/RemnantComponent.h"
#include "components/SelectableComponent.h"
#include "components/SoundComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/SymbolDrawComponent.h"
#include "engine/Math.h"
#include "state/EntityManager.h"
#include "support/LogCapture.h"
#include "systems/SystemManager.h"

#include <gtest/gtest.h>

using components::ComponentType;
using components::EmitterActivation;
using components::EmittersComponent;
using components::ModelDrawComponent;
using components::RemnantComponent;
using components::SoundComponent;
using t2d::utils::internString;
using testsupport::LogCapture;

namespace
{

class PresentationComponentsTest : public testing::Test
{
protected:
    // Reads, writes, checks the text and reads it back as an equal component.
    void roundTrip(ComponentType type, const std::string& json, const std::string& expected)
    {
        // A failed ASSERT here leaves only this helper, so the calling loop goes on with its next
        // row.
        std::unique_ptr<components::Component> read = bench.read(type, json);
        ASSERT_NE(read, nullptr) << json;
        std::string written = bench.write(*read);
        // EXPECT and not ASSERT, so that a wrong text is still read back and both faults appear in
        // one run.
        EXPECT_EQ(written, expected) << json;
        std::unique_ptr<components::Component> again = bench.read(type, written);
        ASSERT_NE(again, nullptr) << written;
        EXPECT_TRUE(again->equals(*read)) << written;
        // Runs on the component as first read, so the clone is checked in the same state as the
        // reload.
        EXPECT_TRUE(read->clone()->equals(*read)) << json;
    }

    // Checks that no component comes back and that the reason was logged. The message is looked
    // for inside the log text, so a row may give just the telling part of it.
    void refused(ComponentType type, const std::string& json, const std::string& message)
    {
        // Created before the read so that the reader's message is caught, and anew for each call
        // so that rows cannot satisfy one another.
        LogCapture log;
        EXPECT_EQ(bench.read(type, json), nullptr) << json;
        EXPECT_TRUE(log.contains(message)) << json << " should log " << message;
    }

    testsupport::LinkAndPresentationBench bench;
};

// The second column depends on the table: with roundTrip it is the text to be written, with
// refused it is the message to be logged.
struct Case {
    const char* json;
    const char* expected;
};

} // namespace

TEST_F(PresentationComponentsTest, ModelDrawResolvesItsModel)
{
    auto draw = bench.read<ModelDrawComponent>(R"({"s":"medium-tank","vfow":true})");
    ASSERT_NE(draw, nullptr);
    ASSERT_NE(draw->model, nullptr);
    // The component holds the resource that the bench's own cache returns for this model, so both
    // lookups have to end at the same one.
    EXPECT_EQ(draw->model, bench.modelResources.getModelResources(*bench.models.get("medium-tank")));
    EXPECT_TRUE(draw->visibleInFog);
    // A component that was just read reports its model as changed, and its last drawn position is
    // the largest finite float, a value that no placed model would normally have.
    EXPECT_TRUE(draw->modelChanged);
    EXPECT_EQ(draw->drawState.position.x, 3.4028235e38f);

    // "vfow" is written only when true, and "s" always, even when empty.
    for (const Case& c : {
             Case { R"({"s":"truck","vfow":true})", R"({"s":"truck","vfow":true})" },
             Case { R"({"vfow":false,"s":"truck"})", R"({"s":"truck"})" },
             // A Bool for another key is passed over.
             Case { R"({"s":true,"s":"truck"})", R"({"s":"truck"})" },
             // No model is written as the empty name, which reads back as no model.
             Case { R"({})", R"({"s":""})" },
             Case { R"({"s":""})", R"({"s":""})" },
         })
        roundTrip(ComponentType::ModelDraw, c.json, c.expected);

    // The name is looked up among the known models, so a relative path is refused like any other
    // unknown name, even though a model called "truck" exists. A bare text is not accepted as a
    // short form here.
    for (const Case& c :
        {
            Case { R"({"s":"no-such-model"})", "ModelDraw: Could not get model resource for no-such-model" },
            Case { R"({"s":"../data/models/truck"})", "ModelDraw: Could not get model resource for ../data" },
            Case { R"({"x":1})", "ModelDraw: ModelDrawComponent: Unrecognised key 'x'" },
            Case {
                R"({"vfow":"yes"})", "ModelDraw: ModelDrawComponent: Did not expect a string after key 2" },
            Case { R"({"s":1})", "ModelDraw: Did not expect Uint here." },
            Case { R"({"s":{}})", "ModelDraw: Did not expect StartObject here." },
            Case { R"("truck")", "ModelDraw: Did not expect String here." },
        })
        refused(ComponentType::ModelDraw, c.json, c.expected);

    // Two ModelDraws of one model differ when their fog visibility does, and when
    // one of them was drawn since.
    auto a = bench.read<ModelDrawComponent>(R"({"s":"truck"})");
    auto b = bench.read<ModelDrawComponent>(R"({"s":"truck"})");
    EXPECT_TRUE(a->equals(*b));
    b->visibleInFog = true;
    EXPECT_FALSE(a->equals(*b));
    // Read again so that the fog flag set above does not decide the next comparison.
    b = bench.read<ModelDrawComponent>(R"({"s":"truck"})");
    b->drawState.flag = true;
    EXPECT_FALSE(a->equals(*b));
    // With the flag put back, the position is the one thing left that differs, and it takes no
    // part in equality. The flag and modelChanged do.
    b->drawState.flag = false;
    b->drawState.position = engine::Vec3(1, 2, 3);
    EXPECT_TRUE(a->equals(*b));
    b->modelChanged = false;
    EXPECT_FALSE(a->equals(*b));
    EXPECT_FALSE(a->equals(*bench.read<ModelDrawComponent>(R"({"s":"medium-tank"})")));
}

TEST_F(PresentationComponentsTest, ModelDrawChecksEveryEntityAndEveryTemplateForAModel)
{
    systems::SystemManager systems;
    state::EntityManager entities(systems, bench.entityFactory);
    // Entity 3 gets a model. 5 has no "s" key and 8 has an empty one, two ways of ending up
    // without a model that the check has to report alike.
    const uint32_t ids[] = { 3, 5, 8 };
    for (uint32_t id : ids)
        ASSERT_TRUE(entities.createEntity(id, state::SpawnType::ScenarioStart));
    entities.addComponent(bench.read(ComponentType::ModelDraw, R"({"s":"truck"})"), 3);
    entities.addComponent(bench.read(ComponentType::ModelDraw, R"({"vfow":true})"), 5);
    entities.addComponent(bench.read(ComponentType::ModelDraw, R"({"s":""})"), 8);

    components::ComponentFactory* factory = bench.entityFactory.getFactory(ComponentType::ModelDraw);
    ASSERT_NE(factory, nullptr);
    {
        // The inner block ends this capture before the later checks, which use one of their own.
        LogCapture log;
        // One bad entity is enough to make the result false, but the check goes on through the
        // rest: a version that returned at entity 5 would leave 8 unnamed.
        EXPECT_FALSE(bench.entityFactory.validateComponentType(entities, ComponentType::ModelDraw));
        // Every entity without a model is named, not only the first.
        EXPECT_FALSE(log.contains("No model resource for entity 3"));
        EXPECT_TRUE(log.contains("No model resource for entity 5"));
        EXPECT_TRUE(log.contains("No model resource for entity 8"));
    }
    // With both bad components gone, 3 is the only entity that still has a ModelDraw. An entity
    // without the component does not count as lacking a model.
    entities.removeComponent(5, ComponentType::ModelDraw);
    entities.removeComponent(8, ComponentType::ModelDraw);
    EXPECT_TRUE(factory->validateAll(entities));

    components::DraftEntity draft;
    ModelDrawComponent withoutModel;
    LogCapture log;
    // The caller supplies the end of the message. A template has no entity id, so it is named by
    // this text where the check on entities says "for entity 5".
    EXPECT_FALSE(factory->validate(withoutModel, draft, "in spawnable entity 'wreck'"));
    EXPECT_TRUE(log.contains("No model resource in spawnable entity 'wreck'"));
    // With a model present the check passes, and the place text has nothing to report.
    EXPECT_TRUE(factory->validate(*bench.read(ComponentType::ModelDraw, R"({"s":"truck"})"), draft, "x"));
}

TEST_F(PresentationComponentsTest, StaticDrawSymbolDrawAndSelectable)
{
    for (const Case& c : {
             Case { R"({"b":"shadow","m":"house","t":"roof","h":true})",
                 R"({"b":"shadow","m":"house","t":"roof","h":true})" },
             Case { R"({"t":"roof","h":false})", R"({"t":"roof"})" },
             Case { R"({})", R"({})" },
             // Other keys are passed over with their text values.
             Case { R"({"x":"y","m":"house"})", R"({"m":"house"})" },
             // A NUL inside a name is written back with the name.
             Case { R"({"b":"a\u0000b"})", R"({"b":"a\u0000b"})" },
         })
        roundTrip(ComponentType::StaticDraw, c.json, c.expected);
    // Passing over unknown keys covers text values only; a Bool under such a key ends the parse.
    for (const Case& c : {
             Case { R"({"h":"yes"})", "Terminate parsing due to Handler error." },
             Case { R"({"x":true})", "Terminate parsing due to Handler error." },
             Case { R"({"b":1})", "StaticDraw: Did not expect Uint here." },
         })
        refused(ComponentType::StaticDraw, c.json, c.expected);
    {
        components::StaticDrawComponent a;
        components::StaticDrawComponent b;
        // For StaticDraw the changed mark is no part of equality, while a different image name is.
        b.changed = false;
        EXPECT_TRUE(a.equals(b));
        b.middleImage = internString("house");
        EXPECT_FALSE(a.equals(b));
    }

    // Unlike StaticDraw, the single name is written even when it is empty.
    for (const Case& c : {
             Case { R"({"s":"armour"})", R"({"s":"armour"})" },
             Case { R"({})", R"({"s":""})" },
             // Bools are taken and passed over, even after the key.
             Case { R"({"s":true,"s":"infantry"})", R"({"s":"infantry"})" },
         })
        roundTrip(ComponentType::SymbolDraw, c.json, c.expected);
    refused(ComponentType::SymbolDraw, R"({"symbol":"x"})",
        "SymbolDraw: SymbolDrawComponent: Unrecognised key 'symbol'");
    refused(ComponentType::SymbolDraw, R"({"s":2})", "SymbolDraw: Did not expect Uint here.");
    {
        components::SymbolDrawComponent a;
        components::SymbolDrawComponent b;
        // The opposite of StaticDraw above: here the changed mark alone makes two components
        // differ.
        b.changed = false;
        EXPECT_FALSE(a.equals(b));
    }

    // "name" is always written, and "help" only when it holds something.
    for (const Case& c : {
             Case { R"({"name":"Medium tank","help":"medium-tank"})",
                 R"({"name":"Medium tank","help":"medium-tank"})" },
             Case { R"({"help":"truck"})", R"({"name":"","help":"truck"})" },
             // An empty help name is written as none and read as none.
             Case { R"({"name":"x","help":""})", R"({"name":"x"})" },
         })
        roundTrip(ComponentType::Selectable, c.json, c.expected);
    // The written text looks the same for a null help name and an empty one, so the field itself
    // is examined to show that the empty text was read as null.
    auto selectable = bench.read<components::SelectableComponent>(R"({"name":"x","help":""})");
    ASSERT_NE(selectable, nullptr);
    EXPECT_TRUE(selectable->help.isNull());
    refused(ComponentType::Selectable, R"({"title":"x"})", "Terminate parsing due to Handler error.");
    refused(ComponentType::Selectable, R"({"name":true})", "Selectable: Did not expect Bool here.");
}

TEST_F(PresentationComponentsTest, EmittersReadWriteAndRefusals)
{
    // The keys come out as "s", "pos", "act" and "f" as far as they are needed: a scale of 1, an
    // offset of all zeros and the default activation are left out, while "f" is always there. An
    // integer scale is accepted and written as a double, so 2 becomes 2.0.
    for (const Case& c : {
             Case { R"([{"f":"smoke","s":2},{"f":"fire"}])", R"([{"s":2.0,"f":"smoke"},{"f":"fire"}])" },
             Case { R"([{"f":"smoke","pos":[0,0,0]}])", R"([{"f":"smoke"}])" },
             Case { R"([{"pos":[1,-2,0.5],"act":"HitArmoured","f":"sparks","s":1.0}])",
                 R"([{"pos":[1.0,-2.0,0.5],"act":"HitArmoured","f":"sparks"}])" },
             // Missing numbers of "pos" stay 0; a number for another key is passed over.
             Case { R"([{"pos":[1],"f":"dust","act":"Moving"}])",
                 R"([{"pos":[1.0,0.0,0.0],"act":"Moving","f":"dust"}])" },
             Case { R"([{"f":"dust","act":3}])", R"([{"f":"dust"}])" },
             Case { R"([])", R"([])" },
         })
        roundTrip(ComponentType::Emitters, c.json, c.expected);

    // The first emitter sets a scale and the second leaves it out, so a value carried over between
    // list elements would show as 2 where 1 is expected.
    auto emitters
        = bench.read<EmittersComponent>(R"([{"f":"smoke","s":2},{"f":"fire","act":"Destruction"}])");
    ASSERT_NE(emitters, nullptr);
    ASSERT_EQ(emitters->emitters.size(), 2u);
    EXPECT_EQ(emitters->emitters[0].scale, 2.0f);
    // The second emitter starts from the defaults, not from the first.
    EXPECT_EQ(emitters->emitters[1].scale, 1.0f);
    EXPECT_EQ(emitters->emitters[1].activation, EmitterActivation::Destruction);

    // "f" is required for each emitter, and an empty text counts as missing. One bad emitter
    // refuses the whole list: in the first row the smoke emitter is complete and is still not
    // returned. Rows with RapidJSON's general text are those where a value of the wrong kind just
    // ends the parse.
    for (const Case& c :
        {
            Case { R"([{"f":"smoke"},{"act":"Moving"}])", "Emitters: Missing emitter files ('f') property." },
            Case { R"([{"f":""}])", "Emitters: Missing emitter files ('f') property." },
            Case { R"([{"f":"smoke","pos":[1,2,3,4]}])", "Emitters: Too many numbers in 'pos'" },
            Case { R"([{"f":"smoke","pos":[1e39,0,0]}])", "Emitters: Offset 1e+39 is out of range" },
            Case { R"([{"f":"smoke","s":-1e39}])", "Emitters: Scale -1e+39 is out of range" },
            Case { R"([{"file":"smoke"}])", "Emitters: Unrecognised key 'file'" },
            Case { R"([{"f":"smoke","act":"Always"}])", "Emitters: Unrecognised activation 'Always'" },
            Case { R"([{"f":"smoke","act":"COUNT"}])", "Emitters: Unrecognised activation 'COUNT'" },
            Case { R"({"f":"smoke"})", "Emitters: Did not expect StartObject outside array" },
            Case { R"([[]])", "Emitters: Did not expect StartArray" },
            Case { R"([{"f":{}}])", "Emitters: Did not expect StartObject here." },
            Case { R"([{"f":"smoke","s":"big"}])", "Terminate parsing due to Handler error." },
            Case { R"([{"pos":"here"}])", "Terminate parsing due to Handler error." },
            Case { R"(["smoke"])", "Terminate parsing due to Handler error." },
            Case { R"([{"f":true}])", "Emitters: Did not expect Bool here." },
            Case { R"(2)", "Emitters: Did not expect Uint here." },
        })
        refused(ComponentType::Emitters, c.json, c.expected);

    // Offsets and scales within 1.1920929e-7 of each other are equal.
    EmittersComponent a;
    a.emitters.push_back({ internString("smoke"), engine::Vec3(1, 0, 0), 1.0f, EmitterActivation::Constant });
    EmittersComponent b = a;
    // Floats just above 1 are 1.1920929e-7 apart, and 1e-7 is more than half of that, so the sum
    // rounds up to the next float. The offsets and scales thus differ by exactly the tolerance,
    // and this pair still has to compare equal.
    b.emitters[0].offset.x += 1e-7f;
    b.emitters[0].scale += 1e-7f;
    EXPECT_TRUE(a.equals(b));
    b.emitters[0].scale = 1.5f;
    EXPECT_FALSE(a.equals(b));
    // Starts again from a, so that the activation is the only difference and the 1.5 above plays
    // no part.
    b = a;
    b.emitters[0].activation = EmitterActivation::Hit;
    EXPECT_FALSE(a.equals(b));
    b = a;
    b.emitters[0].file = internString("fire");
    EXPECT_FALSE(a.equals(b));
    b.emitters.push_back(a.emitters[0]);
    EXPECT_FALSE(a.equals(b));
    EXPECT_EQ(components::emitterActivationName(EmitterActivation::COUNT), "COUNT");
    // A value past the table gives the placeholder text, while COUNT keeps its own name although
    // the reader refuses it.
    EXPECT_EQ(
        components::emitterActivationName(static_cast<EmitterActivation>(9)), "[Unknown EmitterActivation]");
}

TEST_F(PresentationComponentsTest, SoundReadWriteAndRefusals)
{
    // Sound lists keep order and duplicates, so ["d","d"] stays as it is. Empty lists, false flags
    // and a zero delay are left out, and -0.0 counts as zero here.
    for (const Case& c : {
             Case { R"({"msed":250.0,"vm":true})", R"({"vm":true,"msed":250.0})" },
             Case { R"({"move":["a","b"],"lturn":["c"],"dest":[],"t-hit":["d","d"],"mt":true,"vm":false})",
                 R"({"move":["a","b"],"lturn":["c"],"t-hit":["d","d"],"mt":true})" },
             // Two arrays of one key both append.
             Case { R"({"dest":["a"],"dest":["b"]})", R"({"dest":["a","b"]})" },
             Case { R"({"msed":-0.0})", R"({})" },
         })
        roundTrip(ComponentType::Sound, c.json, c.expected);

    auto sound = bench.read<SoundComponent>(R"({"msed":250.0,"vm":true,"mt":true})");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->moveSoundEndDelay, 250.0f);
    EXPECT_TRUE(sound->vm);
    EXPECT_TRUE(sound->mt);

    // "msed" takes doubles only, so 250 is refused where 250.0 is read; the writer has to keep the
    // decimal point for a saved delay to load again. A sound key insists on an array, even for a
    // single name, and an array under "vm" is refused in turn.
    for (const Case& c : {
             Case { R"({"msed":250})", "Sound: Did not expect Uint here." },
             Case { R"({"msed":1e39})", "Sound: Move sound end delay 1e+39 is out of range" },
             Case { R"({"volume":1})", "Sound: Invalid value 'volume'" },
             Case { R"({"move":[["a"]]})", "Sound: Did not expect StartArray here" },
             Case { R"({"vm":[true]})", "Sound: Did not expect StartArray here" },
             Case { R"({"move":"a","vm":true})", "Sound: Expected an array of sound names" },
             Case { R"({"move":[true]})", "Sound: Did not expect Bool here" },
             Case { R"({"msed":true})", "Sound: Did not expect Bool here" },
             Case { R"({"vm":1.0})", "Terminate parsing due to Handler error." },
             Case { R"({"vm":"yes"})", "Sound: Did not expect String here." },
             Case { R"([])", "Sound: Did not expect StartArray here." },
         })
        refused(ComponentType::Sound, c.json, c.expected);

    SoundComponent a;
    SoundComponent b;
    // 1e-7 is small enough to count as no delay at all.
    b.moveSoundEndDelay = 1e-7f;
    EXPECT_TRUE(a.equals(b));
    // The plus signs turn the lambdas into function pointers of one type so that they can share a
    // list. There is one entry for each list, flag and delay; a new field needs an entry here to
    // be covered.
    for (auto change : { +[](SoundComponent& s) { s.moveSounds.push_back(internString("a")); },
             +[](SoundComponent& s) { s.lturnSounds.push_back(internString("a")); },
             +[](SoundComponent& s) { s.destructionSounds.push_back(internString("a")); },
             +[](SoundComponent& s) { s.tHitSounds.push_back(internString("a")); },
             +[](SoundComponent& s) { s.vm = true; }, +[](SoundComponent& s) { s.mt = true; },
             +[](SoundComponent& s) { s.moveSoundEndDelay = 10; } }) {
        // A fresh component for each change, so that the differences do not pile up and hide one
        // another.
        SoundComponent c;
        change(c);
        EXPECT_FALSE(c.equals(a));
        // What equality sees, the writer writes: a saved game keeps it.
        EXPECT_NE(bench.write(c), bench.write(a));
    }
}

TEST_F(PresentationComponentsTest, RemnantReadWriteAndRefusals)
{
    // A bare double is the short form of "c" and is written in the keyed form. The timer is
    // written as 5.0 and not as 5, which matters because the reader refuses integers for it. "s"
    // is written only when true.
    for (const Case& c : {
             Case { R"(5.5)", R"({"c":5.5})" },
             Case { R"({"c":5.0})", R"({"c":5.0})" },
             Case { R"({"c":-18.5,"s":true})", R"({"c":-18.5,"s":true})" },
             Case { R"({"s":false})", R"({"c":0.0})" },
             // The side of a destroyed unit's symbol; none (-1) is not written.
             Case { R"({"c":1.0,"sd":1})", R"({"c":1.0,"sd":1})" },
             Case { R"({"c":1.0,"sd":-1})", R"({"c":1.0})" },
             // Other keys are passed over with their plain values; the component goes on.
             Case { R"({"x":3,"c":1.5,"y":true,"z":"w","v":-2,"u":0.5})", R"({"c":1.5})" },
         })
        roundTrip(ComponentType::Remnant, c.json, c.expected);

    auto remnant = bench.read<RemnantComponent>("5.5");
    ASSERT_NE(remnant, nullptr);
    EXPECT_EQ(remnant->timer, 5.5f);
    EXPECT_FALSE(remnant->permanent);

    // Plain values under unknown keys are passed over, but an object under one is refused. The
    // keyed and the bare timer have the same limits: an integer is refused in both, and so is a
    // value too large for a float.
    for (const Case& c : {
             Case { R"({"c":5})", "Remnant: Did not expect Uint here." },
             Case { R"(5)", "Remnant: Did not expect Uint here." },
             Case { R"({"c":-5})", "Remnant: Did not expect Int here." },
             Case { R"({"c":"5"})", "Remnant: itemKey was not none on receiving String" },
             Case { R"({"c":true})", "Remnant: Unrecognised itemKey on receiving Bool" },
             Case { R"({"s":1.0})", "Remnant: Unrecognised itemKey on receiving Double" },
             Case { R"({"c":1e39})", "Remnant: Timer 1e+39 is out of range" },
             Case { R"(-1e39)", "Remnant: Timer -1e+39 is out of range" },
             Case { R"({"x":{}})", "Remnant: Did not expect StartObject here." },
         })
        refused(ComponentType::Remnant, c.json, c.expected);

    RemnantComponent a;
    RemnantComponent b;
    // The timer is compared with a small tolerance: 1e-7 away is still equal, 1e-6 is not.
    b.timer = 1e-7f;
    EXPECT_TRUE(a.equals(b));
    b.timer = 1e-6f;
    EXPECT_FALSE(a.equals(b));
    // Puts the timer back, so that the next comparison fails because of permanent alone.
    b.timer = 0;
    b.permanent = true;
    EXPECT_FALSE(a.equals(b));
    b.permanent = false;
    // 0 is a side like any other and differs from the default -1, so testing the side for zero
    // would not tell whether one is set.
    b.side = 0;
    EXPECT_FALSE(a.equals(b));
}
