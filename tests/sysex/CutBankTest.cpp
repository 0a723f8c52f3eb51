/*
 * Checks that CutBank starts a record at each preset header, whatever the model. The records must
 * lie end to end from the bank's first byte, cover every byte of it and carry the names read from
 * their headers. Rows run from empty input and stubs too short for a header to mixed-model banks
 * and bytes that only resemble a header.
 */
#include "support/Fixtures.h"
#include "sysex/DumpFormat.h"

#include <gtest/gtest.h>

namespace {

using fixtures::Bytes;
using fixtures::Concat;
using fixtures::MakePreset;

struct CutCase {
    const char* name;
    Bytes bank;
    std::vector<uint32_t> sizes;
    std::vector<std::string> names;
};

std::vector<CutCase> CutCases() {
    const Bytes clean = MakePreset({.name = "Clean", .presetNumber = 0});
    // Different data block counts give the presets different sizes, so a cut in the wrong place
    // changes the sizes.
    const Bytes lead = MakePreset({.name = "Lead", .dataBlocks = 3, .presetNumber = 1});
    const Bytes bass = MakePreset({.name = "  Bass", .dataBlocks = 1, .presetNumber = 2});
    const Bytes model6 = MakePreset({.name = "Other", .modelByte = 6});
    const Bytes xlPlus = MakePreset(fixtures::XlPreset("Plus", sysex::kModelXlPlus));
    Bytes cabinet = MakePreset({.name = "Cab", .modelByte = 6});
    cabinet[5] = 0x7A; // a preset header only in its data blocks' function bytes: not cut at
    // These are the first six bytes of a preset header. The row built on them expects a 6-byte
    // nameless record before clean, so a repeat of those bytes starts a new record even right
    // after one.
    const Bytes signature(clean.begin(), clean.begin() + 6);
    const auto size = [](const Bytes& bytes) { return static_cast<uint32_t>(bytes.size()); };
    // clang-format off
    return {
        {"empty",                     {},                           {},                                     {}},
        {"three_bytes",               {0xF0, 0x00, 0x01},           {3},                                    {""}},
        {"five_bytes",                {0xF0, 0x00, 0x01, 0x74, 3},  {5},                                    {""}},
        {"one_preset",                clean,                        {size(clean)},                          {"Clean"}},
        {"three_presets",             Concat({clean, lead, bass}),  {size(clean), size(lead), size(bass)},  {"Clean", "Lead", "  Bass"}},
        {"other_model_own_record",    Concat({clean, model6, lead}),{size(clean), size(model6), size(lead)}, {"Clean", "Other", "Lead"}},
        {"xl_plus_bank",              Concat({xlPlus, xlPlus}),     {size(xlPlus), size(xlPlus)},          {"Plus", "Plus"}},
        {"other_function_stays",      Concat({clean, cabinet}),     {size(clean) + size(cabinet)},         {"Clean"}},
        {"repeat_at_byte_6",          Concat({signature, clean}),   {6, size(clean)},                       {"", "Clean"}},
        {"no_repeat",                 Bytes(clean.begin() + 1, clean.end()), {size(clean) - 1},             {""}},
    };
    // clang-format on
}

TEST(CutBank, RecordsAtEachPresetHeaderOfAnyModel) {
    for (const CutCase& row : CutCases()) {
        SCOPED_TRACE(row.name);
        const std::vector<sysex::t_preset> records = sysex::CutBank(row.bank);
        std::vector<uint32_t> sizes;
        std::vector<std::string> names;
        Bytes laidEndToEnd;
        const uint8_t* expectedStart = row.bank.data();
        for (const sysex::t_preset& record : records) {
            // Each record must start where the one before it ended, beginning at the bank's first
            // byte.
            EXPECT_EQ(record.presetBytes, expectedStart) << "records leave a gap or overlap";
            expectedStart = record.presetBytes + record.byteCount;
            sizes.push_back(record.byteCount);
            names.push_back(record.presetName);
            laidEndToEnd.insert(laidEndToEnd.end(), record.Bytes().begin(), record.Bytes().end());
        }
        EXPECT_EQ(sizes, row.sizes);
        EXPECT_EQ(names, row.names);
        // Laid end to end, the records give back the whole bank, so no byte is lost or read twice.
        EXPECT_EQ(laidEndToEnd, row.bank);
    }
}

} // namespace
