/*
 * Checks ClassifyDump and ClassifyDumpContent from table rows. Each row gives a dump's first bytes
 * and its length, built with StartingWith, and expects the model byte and the kind from
 * ClassifyDump plus the kind ClassifyDumpContent gives when the bytes are read as a file. The
 * function byte at offset 5 chooses the kind: 0x77 is a preset, 0x7A and 0x7D are other dumps with
 * kinds 3 and 4, and the rest give none. For models 0, 1, 2, 4, 5 and 0xFF, ClassifyDumpContent
 * gives none even where ClassifyDump names a kind.
 */
#include "support/Fixtures.h"
#include "sysex/DumpFormat.h"

#include <gtest/gtest.h>

namespace {

using fixtures::Bytes;
using fixtures::StartingWith;

constexpr uint8_t F0 = 0xF0;

struct ClassifyCase {
    const char* name;
    Bytes head;
    size_t length;
    uint8_t model;
    int32_t kind;        // from ClassifyDump
    int32_t contentKind; // from ClassifyDumpContent, as for a file
};

constexpr int32_t kNone = sysex::kPresetKindUnknown;
constexpr int32_t kSingle = sysex::kPresetKindSingle;
constexpr int32_t kBank = sysex::kPresetKindBank;

// clang-format off
const ClassifyCase kClassifyCases[] = {
    {"model3_8191_is_single",        {F0, 0, 1, 0x74, 3, 0x77},    8191, 3,    kSingle, kSingle},
    {"model3_8192_is_bank",          {F0, 0, 1, 0x74, 3, 0x77},    8192, 3,    kBank,   kBank},
    {"model6_16382_is_single",       {F0, 0, 1, 0x74, 6, 0x77},   16382, 6,    kSingle, kSingle},
    {"model6_16383_is_bank",         {F0, 0, 1, 0x74, 6, 0x77},   16383, 6,    kBank,   kBank},
    {"model6_8192_is_single",        {F0, 0, 1, 0x74, 6, 0x77},    8192, 6,    kSingle, kSingle},
    {"model0_8191_is_single",        {F0, 0, 1, 0x74, 0, 0x77},    8191, 0,    kSingle, kNone},
    {"model1_8191_is_single",        {F0, 0, 1, 0x74, 1, 0x77},    8191, 1,    kSingle, kNone},
    {"model2_8192_is_bank",          {F0, 0, 1, 0x74, 2, 0x77},    8192, 2,    kBank,   kNone},
    {"model4_small_is_bank",         {F0, 0, 1, 0x74, 4, 0x77},    6487, 4,    kBank,   kNone},
    {"model5_small_is_bank",         {F0, 0, 1, 0x74, 5, 0x77},    6487, 5,    kBank,   kNone},
    {"model7_16382_is_single",       {F0, 0, 1, 0x74, 7, 0x77},   16382, 7,    kSingle, kSingle},
    {"model7_16383_is_bank",         {F0, 0, 1, 0x74, 7, 0x77},   16383, 7,    kBank,   kBank},
    {"model_FF_unsigned_is_bank",    {F0, 0, 1, 0x74, 0xFF, 0x77}, 6487, 0xFF, kBank,   kNone},
    {"bytes_2_3_not_looked_at",      {F0, 0, 0, 0x00, 3, 0x77},    6487, 3,    kSingle, kSingle},
    {"six_bytes_header_only",        {F0, 0, 1, 0x74, 3, 0x77},       6, 3,    kSingle, kSingle},
    {"function78_data_block_first",  {F0, 0, 1, 0x74, 3, 0x78},    6487, 3,    kNone,   kNone},
    {"function79_footer_first",      {F0, 0, 1, 0x74, 3, 0x79},    6487, 3,    kNone,   kNone},
    {"function7A_other_dump",        {F0, 0, 1, 0x74, 3, 0x7A},   10904, 3,    3,       3},
    {"function7D_other_dump",        {F0, 0, 1, 0x74, 6, 0x7D},     100, 6,    4,       4},
    {"function7A_model0_filtered",   {F0, 0, 1, 0x74, 0, 0x7A},     100, 0,    3,       kNone},
    {"function7B_keeps_model",       {F0, 0, 1, 0x74, 6, 0x7B},     100, 6,    kNone,   kNone},
    {"empty",                        {},                              0, 3,    kNone,   kNone},
    {"five_bytes",                   {F0, 0, 1, 0x74, 3},             5, 3,    kNone,   kNone},
    {"not_F0_first",                 {0xF1, 0, 1, 0x74, 6, 0x77},  6487, 3,    kNone,   kNone},
    {"not_00_second",                {F0, 1, 1, 0x74, 6, 0x77},    6487, 3,    kNone,   kNone},
};
// clang-format on

TEST(ClassifyDump, KindAndModelByLengthModelAndFunction) {
    // For a preset, the length picks single or bank. For model 3, 8191 bytes is single and 8192 a
    // bank. For models 6 and 7 the line falls between 16382 and 16383, so 8192 is still single.
    // Bytes 2 and 3 are not looked at, six header bytes alone count as single, and five are too
    // few.
    for (const ClassifyCase& row : kClassifyCases) {
        SCOPED_TRACE(row.name);
        const Bytes bytes = StartingWith(row.head, row.length);
        const sysex::t_dump_info info = sysex::ClassifyDump(bytes);
        EXPECT_EQ(info.modelByte, row.model);
        EXPECT_EQ(info.presetKind, row.kind);
        EXPECT_EQ(sysex::ClassifyDumpContent(bytes), row.contentKind);
    }
}

// Built presets of each model must read as single, and two laid end to end as a bank.
TEST(ClassifyDump, WellFormedPresetsOfEveryModelAreSingle) {
    const fixtures::PresetShape shapes[] = {
        {.name = "Clean"},
        fixtures::XlPreset("Clean", sysex::kModelXl),
        fixtures::XlPreset("Clean", sysex::kModelXlPlus),
    };
    for (const fixtures::PresetShape& shape : shapes) {
        const Bytes preset = fixtures::MakePreset(shape);
        EXPECT_EQ(sysex::ClassifyDumpContent(preset), kSingle) << int{shape.modelByte};
        const Bytes bank = fixtures::Concat({preset, preset});
        EXPECT_EQ(sysex::ClassifyDumpContent(bank), kBank) << int{shape.modelByte};
    }
    // One XL preset is 12951 bytes, under the 16383 at which models 6 and 7 read a bank. Two of
    // them, 25902 bytes, are over it.
    EXPECT_EQ(fixtures::MakePreset(fixtures::XlPreset("X")).size(), 12951u);
}

} // namespace
