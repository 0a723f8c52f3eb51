// Two presets are the same sound when their bytes agree apart from where the header sends them.
#include "sysex/PresetCompare.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::Bytes;
using fixtures::MakePreset;
using fixtures::PresetShape;

Bytes Numbered(PresetShape shape, uint8_t bank, uint8_t slot) {
    shape.bankIndex = bank;
    shape.presetNumber = slot;
    return MakePreset(shape);
}

TEST(SameApartFromNumber, TellsTheSoundNotThePlace) {
    const PresetShape clean{.name = "Clean"};
    Bytes changedValue = MakePreset(clean);
    changedValue[200] ^= 0x01; // a value inside a data block: the same name, another sound
    Bytes changedCheck = MakePreset(clean);
    changedCheck[8] ^= 0x01; // the header's count of values
    struct Case {
        const char* name;
        Bytes one;
        Bytes other;
        bool same;
    };
    const Case cases[] = {
        {"same bytes", MakePreset(clean), MakePreset(clean), true},
        {"another slot of another bank", Numbered(clean, 0, 0), Numbered(clean, 1, 5), true},
        {"the edit buffer", Numbered(clean, 0, 3), Numbered(clean, 0x7F, 0), true},
        {"same name, one value differs", MakePreset(clean), changedValue, false},
        {"a header byte that is not the number", MakePreset(clean), changedCheck, false},
        {"another name", MakePreset(clean), MakePreset({.name = "Crunch"}), false},
        {"another model", MakePreset(clean), MakePreset({.name = "Clean", .modelByte = 6}), false},
        {"a preset and its first bytes", MakePreset(clean),
         fixtures::StartingWith(MakePreset(clean), 500), false},
        {"nothing and nothing", {}, {}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sysex::SameApartFromNumber(c.one, c.other), c.same) << c.name;
        EXPECT_EQ(sysex::SameApartFromNumber(c.other, c.one), c.same) << c.name << ", turned";
    }
}

} // namespace
