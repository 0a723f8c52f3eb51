#include "device/PresetLayout.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using fixtures::Bytes;

// Offsets in a bank of model-3 presets (6487 bytes each: header 12, blocks 202, footer 11).
constexpr size_t kPresetSize = 6487;
constexpr size_t BlockStart(size_t preset, size_t block) {
    return preset * kPresetSize + 12 + (block - 1) * 202;
}

Bytes BankWith(size_t count, const std::function<void(Bytes&)>& change) {
    Bytes bank = fake::NumberedBank(0, count);
    change(bank);
    return bank;
}

TEST(LayOutPresets, FindsThePresetsOrTheFirstFault) {
    struct LayoutCase {
        const char* name;
        Bytes dump;
        size_t presets;
        bool sound;
        size_t errorPreset;
        size_t errorMessage;
        const char* errorHolds;
    };
    // clang-format off
    const LayoutCase cases[] = {
        {"single_edit_buffer", fake::NumberedPreset("Solo", 0x7F * 128),   1, true,  0, 0, ""},
        {"bank_of_three",      fake::NumberedBank(0, 3),                    3, true,  0, 0, ""},
        {"empty",              {},                                          0, false, 0, 0, "no preset"},
        {"block_check_wrong",  BankWith(3, [](Bytes& b) { b[BlockStart(1, 4) + 200] ^= 1; }),
                                                                            1, false, 1, 4, "Data block 4 of preset A001 has a wrong check byte"},
        {"header_check_wrong", BankWith(2, [](Bytes& b) { b[kPresetSize + 10] ^= 1; }),
                                                                            1, false, 1, 0, "header of preset A001 has a wrong check byte"},
        {"footer_lost",        BankWith(2, [](Bytes& b) { b.resize(2 * kPresetSize - 11); }),
                                                                            1, false, 1, 33, "Preset A001 ends without its footer"},
        {"block_missing",      BankWith(2, [](Bytes& b) { b.erase(b.begin() + BlockStart(0, 5), b.begin() + BlockStart(0, 6)); }),
                                                                            0, false, 0, 32, "31 data blocks where 32 belong"},
        {"byte_between",       BankWith(2, [](Bytes& b) { b.insert(b.begin() + kPresetSize, 0x00); }),
                                                                            1, false, 1, 0, "stands outside any message"},
        {"cut_inside_message", BankWith(1, [](Bytes& b) { b.resize(100); }),
                                                                            0, false, 0, 1, "has no end"},
        {"mixed_models",       fixtures::Concat({fake::NumberedPreset("a", 0), fake::NumberedPreset("b", 1, 6, 64)}),
                                                                            1, false, 1, 0, "for Axe-Fx II XL, the messages before it for Axe-Fx II"},
        {"xl_uneven_blocks",   fixtures::Concat({fake::NumberedPreset("a", 0, 6, 64), fake::NumberedPreset("b", 1, 6, 63)}),
                                                                            1, false, 1, 64, "63 data blocks where 64 belong"},
        // The build's rule for a whole preset judges here too: no unit has a preset this long.
        {"xl_longer_than_any", fake::NumberedPreset("a", 0, 6, 90),          0, false, 0, 91, "Preset A000 is 18203 bytes long"},
    };
    // clang-format on
    for (const LayoutCase& row : cases) {
        SCOPED_TRACE(row.name);
        const device::t_preset_layout layout = device::LayOutPresets(row.dump);
        EXPECT_EQ(layout.presets.size(), row.presets);
        EXPECT_EQ(layout.error.empty(), row.sound) << layout.error;
        if (row.sound)
            continue;
        EXPECT_EQ(layout.errorPreset, row.errorPreset);
        EXPECT_EQ(layout.errorMessage, row.errorMessage);
        EXPECT_NE(layout.error.find(row.errorHolds), std::string::npos) << layout.error;
    }
}

TEST(LayOutPresets, NamesNumbersAndMessagesOfABank) {
    const Bytes bank = fake::NumberedBank(2, 3);
    const device::t_preset_layout layout = device::LayOutPresets(bank);
    ASSERT_EQ(layout.presets.size(), 3u);
    EXPECT_EQ(layout.model, 3);
    for (size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(layout.presets[index].number, 256 + static_cast<int>(index));
        EXPECT_EQ(layout.presets[index].name, "Preset " + std::to_string(index));
        EXPECT_EQ(layout.presets[index].messages.size(), 34u);
    }
    EXPECT_EQ(device::MessageName(0, 34), "the header");
    EXPECT_EQ(device::MessageName(5, 34), "data block 5");
    EXPECT_EQ(device::MessageName(33, 34), "the footer");
}

TEST(RenumberedHeader, WritesBytesSixSevenAndTheCheckByte) {
    const Bytes preset = fake::NumberedPreset("x", 0x7F * 128);
    const std::vector<uint8_t> header =
        device::RenumberedHeader(std::span<const uint8_t>(preset).first(12), 128 + 5);
    const Bytes expected = fake::NumberedPreset("x", 128 + 5);
    EXPECT_EQ(header, Bytes(expected.begin(), expected.begin() + 12));
}

} // namespace
