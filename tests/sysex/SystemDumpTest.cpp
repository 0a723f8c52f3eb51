// The Axe-Fx II's system data as the unit sends it: 128 whole presets numbered 03 00 .. 03 7F.
#include "sysex/SystemDump.h"
#include "support/Fixtures.h"
#include "sysex/OtherDumps.h"

#include <gtest/gtest.h>

namespace {

using fixtures::Bytes;
using sysex::SystemDumpFault;

// Builds one system-data message for the given slot. It has model byte 3, 32 data blocks and bank
// index 3, so the check reads its number as 3 * 128 + slot (slot 6 gives 390).
Bytes SystemSlot(int slot, const std::string& name = "BYPASS") {
    return fixtures::MakePreset({.name = name,
                                 .modelByte = 3,
                                 .dataBlocks = 32,
                                 .presetNumber = static_cast<uint8_t>(slot),
                                 .bankIndex = 3});
}

// Each of the 128 slots gets its own name and its own number 0..127, so the slots differ in more
// than their number.
std::vector<Bytes> SystemSlots() {
    std::vector<Bytes> slots;
    for (int slot = 0; slot < 128; ++slot)
        slots.push_back(SystemSlot(slot, "Global " + std::to_string(slot)));
    return slots;
}

// The slots come by value, so swapping one slot leaves the caller's vector untouched for the next
// case.
Bytes WithMessage(std::vector<Bytes> slots, size_t slot, const Bytes& replacement) {
    slots[slot] = replacement;
    return fixtures::Concat(slots);
}

TEST(SystemDump, WholeOnlyAs128SlotsNumberedInOrder) {
    const std::vector<Bytes> slots = SystemSlots();
    Bytes brokenBlock = slots[7];
    // Flipping the low bit changes one value but leaves the stored check byte as it was, so slot 7
    // no longer passes its check.
    brokenBlock[12 + 50] ^= 0x01; // a value of the first data block: its check byte is wrong
    std::vector<Bytes> extra = slots;
    // The first slot is appended again, making 129 messages.
    extra.push_back(SystemSlot(0));
    Bytes trailing = fixtures::Concat(slots);
    // A lone end byte after slot 127 counts as a 129th slot, at index 128, not as damage to slot
    // 127.
    trailing.push_back(0xF7);
    std::vector<Bytes> bankA;
    // Default shapes with only name and number set are presets numbered 0..127, unlike the 03 xx
    // system numbering.
    for (int slot = 0; slot < 128; ++slot)
        bankA.push_back(
            fixtures::MakePreset({.name = "A", .presetNumber = static_cast<uint8_t>(slot)}));
    std::vector<Bytes> xl;
    // XL presets carry bank index 3 and so are numbered like system slots, but the check still
    // refuses them by model.
    for (int slot = 0; slot < 128; ++slot) {
        fixtures::PresetShape shape = fixtures::XlPreset("X");
        shape.presetNumber = static_cast<uint8_t>(slot);
        shape.bankIndex = 3;
        xl.push_back(fixtures::MakePreset(shape));
    }
    const Bytes whole = fixtures::Concat(slots);
    // Numbered for slot 3 but one data block short, so the check finds it incomplete rather than
    // misnumbered.
    const Bytes shortBlocks = fixtures::MakePreset(
        {.name = "S", .modelByte = 3, .dataBlocks = 31, .presetNumber = 3, .bankIndex = 3});
    struct Case {
        const char* what;
        Bytes bytes;
        SystemDumpFault fault;
        // slotIndex is the slot where the fault was found: the count reached for Short, 128 for
        // MoreThan128, 0 when no slot applies.
        size_t slotIndex;
        // number is the number read from a misnumbered slot; for the A009 row that is 9, since the
        // default bank index yields no high part.
        int number;
    };
    // clang-format off
    const Case cases[] = {
        {"128 slots in order",        whole,                                                        SystemDumpFault::None,        0,   0},
        {"the last slot missing",     fixtures::Concat({slots.begin(), slots.end() - 1}),            SystemDumpFault::Short,       127, 0},
        {"one slot only",             slots[0],                                                      SystemDumpFault::Short,       1,   0},
        {"a 129th slot",              fixtures::Concat(extra),                                       SystemDumpFault::MoreThan128, 128, 0},
        {"a byte after the last",     trailing,                                                      SystemDumpFault::MoreThan128, 128, 0},
        {"slot 5 numbered 03 06",     WithMessage(slots, 5, SystemSlot(6)),                          SystemDumpFault::Misnumbered, 5,   3 * 128 + 6},
        {"slot 9 numbered A009",      WithMessage(slots, 9, fixtures::MakePreset({.name = "A", .presetNumber = 9})), SystemDumpFault::Misnumbered, 9, 9},
        {"a wrong check byte",        WithMessage(slots, 7, brokenBlock),                            SystemDumpFault::NotWhole,    7,   0},
        {"31 data blocks",            WithMessage(slots, 3, shortBlocks),                            SystemDumpFault::NotWhole,    3,   0},
        {"cut in its last footer",    Bytes(whole.begin(), whole.end() - 3), SystemDumpFault::NotWhole, 127, 0},
        {"a bank A",                  fixtures::Concat(bankA),                                       SystemDumpFault::NotAxeFx2,   0,   0},
        {"XL presets numbered 03 xx", fixtures::Concat(xl),                                          SystemDumpFault::NotAxeFx2,   0,   0},
        {"a cab",                     fixtures::MakeCabDump("Room"),                                 SystemDumpFault::NotAxeFx2,   0,   0},
        {"nothing",                   Bytes{},                                                       SystemDumpFault::NotAxeFx2,   0,   0},
    };
    // clang-format on
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        const sysex::t_system_dump_check check = sysex::CheckSystemDump(row.bytes);
        EXPECT_EQ(check.fault, row.fault);
        EXPECT_EQ(check.slotIndex, row.slotIndex);
        EXPECT_EQ(check.number, row.number);
        // Told apart as the system data only whole: a few slots are left to the preset rules.
        const sysex::t_other_dump other = sysex::RecogniseOtherDump(row.bytes);
        // Recognition as system data demands the whole dump: a short, misnumbered or broken one is
        // reported as something else.
        EXPECT_EQ(other.kind == sysex::t_other_dump::Kind::SystemData,
                  row.fault == SystemDumpFault::None);
        // Any dump the check does not reject as foreign still begins as system data, even when it
        // is cut short or damaged.
        EXPECT_EQ(sysex::BeginsAsSystemDump(row.bytes), row.fault != SystemDumpFault::NotAxeFx2);
    }
}

TEST(SystemDump, TheRealSystemBackupIsWholeAndNoBank) {
    const std::optional<std::filesystem::path> real = fixtures::RealDataDir();
    if (!real)
        GTEST_SKIP() << "no real dumps at " << KESTRUNE_REALDATA_DIR;
    const Bytes system = fixtures::ReadFile(*real / "other" / "system_backup.syx");
    // The size is asserted first so that a different file stops the test here rather than failing
    // the checks below.
    ASSERT_EQ(system.size(), 830336u);
    EXPECT_EQ(sysex::CheckSystemDump(system).fault, SystemDumpFault::None);
    const sysex::t_other_dump other = sysex::RecogniseOtherDump(system);
    EXPECT_EQ(other.kind, sysex::t_other_dump::Kind::SystemData);
    const std::optional<sysex::t_system_data_shape> shape = sysex::DescribeSystemDataShape(system);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->presetSlots, 128u);
    // Every slot in the real backup shares the high number byte 3.
    EXPECT_EQ(shape->slotsHigh, 3);
    // Each slot comes as 34 messages.
    EXPECT_EQ(shape->messages, 128u * 34);
    // A real bank of the same size is no system data.
    const Bytes bank = fixtures::ReadFile(*real / "banks" / "V12_Bank_A.syx");
    EXPECT_EQ(sysex::CheckSystemDump(bank).fault, SystemDumpFault::NotAxeFx2);
    EXPECT_EQ(sysex::RecogniseOtherDump(bank).kind, sysex::t_other_dump::Kind::None);
}

TEST(SystemDataShape, SaysWhatCameForAReport) {
    Bytes messages;
    for (const uint8_t function : {uint8_t{0x7E}, uint8_t{0x7E}, uint8_t{0x7D}}) {
        // Each message is built up to its payload, then gets the check byte computed over those
        // bytes, then the closing F7.
        Bytes message{0xF0, 0x00, 0x01, 0x74, 0x06, function, 0x01};
        message.push_back(sysex::CheckByte(message));
        message.push_back(0xF7);
        messages.insert(messages.end(), message.begin(), message.end());
    }
    const std::optional<sysex::t_system_data_shape> asMessages =
        sysex::DescribeSystemDataShape(messages);
    ASSERT_TRUE(asMessages);
    EXPECT_FALSE(asMessages->presetSlots);
    EXPECT_EQ(asMessages->messages, 3u);
    // Functions is a set, so the two 0x7E messages give one entry: three messages, two functions.
    EXPECT_EQ(asMessages->functions, (std::set<uint8_t>{0x7D, 0x7E}));

    std::vector<Bytes> mixed = SystemSlots();
    // Slot 4 is replaced by a preset numbered in bank A, so the dump holds mixed numbering while
    // keeping 128 preset slots.
    mixed[4] = fixtures::MakePreset({.name = "A", .presetNumber = 4});
    const auto presets = sysex::DescribeSystemDataShape(fixtures::Concat(mixed));
    ASSERT_TRUE(presets);
    EXPECT_EQ(presets->presetSlots, 128u);
    EXPECT_FALSE(presets->slotsHigh) << "not all numbered alike";

    // Data that does not begin with F0, and empty data, get no shape at all.
    EXPECT_FALSE(sysex::DescribeSystemDataShape(Bytes{0x00, 0xF0}));
    EXPECT_FALSE(sysex::DescribeSystemDataShape(Bytes{}));
}

} // namespace
