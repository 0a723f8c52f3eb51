/*
 * Checks device::LayOutPresets, which splits a preset dump into presets and their messages or
 * reports the first layout fault and where it lies, and device::RenumberedHeader. The dumps come
 * from fixtures that number their presets. BankWith damages a numbered bank in one place, so each
 * row can name the fault, preset, message and counts that damage must produce.
 */
#include "device/PresetLayout.h"
#include "device/DeviceMessages.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using device::LayoutFault;
using fixtures::Bytes;

// Offsets in a bank of model-3 presets (6487 bytes each: header 12, blocks 202, footer 11).
constexpr size_t kPresetSize = 6487;
// Gives the start of block `block` (counted from 1) of preset `preset`; for example, BlockStart(1,
// 4) = 6487 + 12 + 3 * 202 = 7105. Since 12 + 32 * 202 + 11 = 6487, a model-3 preset has 32
// blocks, which makes 34 messages with its header and footer.
constexpr size_t BlockStart(size_t preset, size_t block) {
    return preset * kPresetSize + 12 + (block - 1) * 202;
}

// Builds a bank of `count` presets numbered from 0 and lets `change` damage it in place.
Bytes BankWith(size_t count, const std::function<void(Bytes&)>& change) {
    Bytes bank = fake::NumberedBank(0, count);
    change(bank);
    return bank;
}

// The rows flip a byte near the end of a block or header, drop preset 1's 11-byte footer (found at
// message 33), or cut one 202-byte block, leaving 31 where 32 belong. Others slip a byte between
// presets or cut the first block at byte 100. The oversized row is 12 + 90 * 202 + 11 = 18203
// bytes, with its footer at message 91.
TEST(LayOutPresets, FindsThePresetsOrTheFirstFault) {
    struct LayoutCase {
        const char* name;
        Bytes dump;
        size_t presets;
        bool sound;
        size_t errorPreset;
        size_t errorMessage;
        LayoutFault fault;
        size_t count;    // bytes or data blocks the fault is about
        size_t expected; // the data blocks that belong
    };
    // clang-format off
    const LayoutCase cases[] = {
        {"single_edit_buffer", fake::NumberedPreset("Solo", 0x7F * 128),   1, true,  0, 0, LayoutFault::None, 0, 0},
        {"bank_of_three",      fake::NumberedBank(0, 3),                    3, true,  0, 0, LayoutFault::None, 0, 0},
        {"empty",              {},                                          0, false, 0, 0, LayoutFault::NoPreset, 0, 0},
        {"block_check_wrong",  BankWith(3, [](Bytes& b) { b[BlockStart(1, 4) + 200] ^= 1; }),
                                                                            1, false, 1, 4, LayoutFault::BlockCheckByte, 0, 0},
        {"header_check_wrong", BankWith(2, [](Bytes& b) { b[kPresetSize + 10] ^= 1; }),
                                                                            1, false, 1, 0, LayoutFault::HeaderCheckByte, 0, 0},
        {"footer_lost",        BankWith(2, [](Bytes& b) { b.resize(2 * kPresetSize - 11); }),
                                                                            1, false, 1, 33, LayoutFault::NoFooter, 0, 0},
        {"block_missing",      BankWith(2, [](Bytes& b) { b.erase(b.begin() + BlockStart(0, 5), b.begin() + BlockStart(0, 6)); }),
                                                                            0, false, 0, 32, LayoutFault::BlockCount, 31, 32},
        {"byte_between",       BankWith(2, [](Bytes& b) { b.insert(b.begin() + kPresetSize, 0x00); }),
                                                                            1, false, 1, 0, LayoutFault::ByteOutside, 0, 0},
        {"cut_inside_message", BankWith(1, [](Bytes& b) { b.resize(100); }),
                                                                            0, false, 0, 1, LayoutFault::UnendedMessage, 0, 0},
        {"mixed_models",       fixtures::Concat({fake::NumberedPreset("a", 0), fake::NumberedPreset("b", 1, 6, 64)}),
                                                                            1, false, 1, 0, LayoutFault::OtherModel, 0, 0},
        {"xl_uneven_blocks",   fixtures::Concat({fake::NumberedPreset("a", 0, 6, 64), fake::NumberedPreset("b", 1, 6, 63)}),
                                                                            1, false, 1, 64, LayoutFault::BlockCount, 63, 64},
        // The build's rule for a whole preset judges here too: no unit has a preset this long.
        {"xl_longer_than_any", fake::NumberedPreset("a", 0, 6, 90),          0, false, 0, 91, LayoutFault::PresetTooLarge, 18203, 0},
        // Dumps of another kind are refused for what they are, before their messages are read.
        {"cab",                fixtures::MakeCabDump("Room"),                0, false, 0, 0, LayoutFault::OtherDump, 0, 0},
        {"first_generation",   fixtures::FirstGenerationBank(),              0, false, 0, 0, LayoutFault::OtherDump, 0, 0},
        {"fx8_preset",         fixtures::MakePreset({.name = "Eight", .modelByte = 0x05}),
                                                                            0, false, 0, 0, LayoutFault::OtherDump, 0, 0},
    };
    // clang-format on
    for (const LayoutCase& row : cases) {
        SCOPED_TRACE(row.name);
        const device::t_preset_layout layout = device::LayOutPresets(row.dump);
        EXPECT_EQ(layout.presets.size(), row.presets);
        EXPECT_EQ(device::IsSound(layout), row.sound);
        EXPECT_EQ(layout.fault.kind, row.fault);
        // Fault positions are compared only where a fault is expected.
        if (row.sound)
            continue;
        EXPECT_EQ(layout.fault.presetIndex, row.errorPreset);
        EXPECT_EQ(layout.fault.messageIndex, row.errorMessage);
        EXPECT_EQ(layout.fault.count, row.count);
        EXPECT_EQ(layout.fault.expected, row.expected);
    }
}

// A dump of another kind carries what it is, for the words of the refusal.
TEST(LayOutPresets, ADumpOfAnotherKindCarriesWhatItIs) {
    // The cab dump and the preset with model byte 0x10 are refused as other dumps, yet the fault
    // still carries the name, slot, product and model they gave.
    const device::t_layout_fault cab =
        device::LayOutPresets(fixtures::MakeCabDump("freakkitchen", 0x7F, 6)).fault;
    EXPECT_EQ(cab.other.kind, sysex::t_other_dump::Kind::Cab);
    EXPECT_EQ(cab.other.name, "freakkitchen");
    EXPECT_EQ(cab.other.slot, 0x7F);
    EXPECT_EQ(cab.model, 6);
    const device::t_layout_fault axeFx3 =
        device::LayOutPresets(fixtures::MakePreset({.name = "III", .modelByte = 0x10})).fault;
    EXPECT_EQ(axeFx3.other.product, sysex::OtherProduct::AxeFx3);
    EXPECT_EQ(axeFx3.model, 0x10);
}

// Where a fault lies, as the faces name it: the byte, the preset's slot, the models.
TEST(LayOutPresets, AFaultCarriesWhereItLies) {
    const device::t_layout_fault outside = device::LayOutPresets(BankWith(2, [](Bytes& b) {
                                               b.insert(b.begin() + kPresetSize, 0x00);
                                           })).fault;
    // The inserted zero sits at offset 6487, right after the first whole preset, and that byte is
    // the one reported.
    EXPECT_EQ(outside.byte, kPresetSize);
    const device::t_layout_fault cut =
        device::LayOutPresets(BankWith(1, [](Bytes& b) { b.resize(100); })).fault;
    // Cut at byte 100, the 12-byte header is whole, and the fault points at byte 12, where the
    // unended block begins.
    EXPECT_EQ(cut.byte, 12u);
    const device::t_layout_fault header =
        device::LayOutPresets(BankWith(2, [](Bytes& b) { b[kPresetSize + 10] ^= 1; })).fault;
    // The flipped byte lies in the header of the second preset, which is numbered 1.
    EXPECT_EQ(header.slot, 1);
    const device::t_layout_fault mixed =
        device::LayOutPresets(
            fixtures::Concat({fake::NumberedPreset("a", 0), fake::NumberedPreset("b", 1, 6, 64)}))
            .fault;
    EXPECT_EQ(mixed.model, sysex::kModelXl);
    EXPECT_EQ(mixed.modelBefore, sysex::kModelAxeFx2);
    // Mixing a model-3 preset with a 64-block one reports both models and leaves the slot empty.
    EXPECT_EQ(mixed.slot, std::nullopt);
    const Bytes tooLarge(device::kLargestDumpSize + 1, 0xF0);
    const device::t_layout_fault large = device::LayOutPresets(tooLarge).fault;
    EXPECT_EQ(large.kind, LayoutFault::TooLarge);
    // A dump one byte past kLargestDumpSize is TooLarge and counted by its whole length.
    EXPECT_EQ(large.count, device::kLargestDumpSize + 1);
}

TEST(LayOutPresets, NamesNumbersAndMessagesOfABank) {
    // Bank 2's presets are numbered from 2 * 128 = 256, so index i carries 256 + i.
    const Bytes bank = fake::NumberedBank(2, 3);
    const device::t_preset_layout layout = device::LayOutPresets(bank);
    ASSERT_EQ(layout.presets.size(), 3u);
    EXPECT_EQ(layout.model, 3);
    for (size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(layout.presets[index].number, 256 + static_cast<int>(index));
        EXPECT_EQ(layout.presets[index].name, "Preset " + std::to_string(index));
        EXPECT_EQ(layout.presets[index].messages.size(), 34u);
    }
}

// RenumberedHeader rewrites the 12-byte header of a preset numbered 0x7F * 128 for number 133. The
// result must equal the header of a preset built with 133 from the start.
TEST(RenumberedHeader, WritesBytesSixSevenAndTheCheckByte) {
    const Bytes preset = fake::NumberedPreset("x", 0x7F * 128);
    const std::vector<uint8_t> header =
        device::RenumberedHeader(std::span<const uint8_t>(preset).first(12), 128 + 5);
    const Bytes expected = fake::NumberedPreset("x", 128 + 5);
    EXPECT_EQ(header, Bytes(expected.begin(), expected.begin() + 12));
}

} // namespace
