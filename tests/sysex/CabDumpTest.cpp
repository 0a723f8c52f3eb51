// Cab (IR) dumps: where each header sends its cab, a cab checked whole, and a cab moved to
// another slot with nothing else of it changed.
#include "sysex/CabDump.h"
#include "support/Fixtures.h"
#include "sysex/DumpFormat.h"
#include "sysex/MessageCheck.h"

#include <gtest/gtest.h>

namespace {

using fixtures::Bytes;
using Place = sysex::t_cab_place;
using PlaceKind = sysex::t_cab_place::Kind;

// The header message of a cab dump: its first 11 or 12 bytes.
Bytes HeaderOf(const Bytes& cab) {
    // The header is 11 bytes for model 3 and 12 for models 6 and 7, which give the slot in two
    // bytes.
    return Bytes(cab.begin(), cab.begin() + static_cast<std::ptrdiff_t>(sysex::CabHeaderSizeOf(
                                                cab[sysex::kModelByteOffset])));
}

// Mark II cabs are numbered from 1, so slot byte 0x05 is cab 6. XL+ slots are a bank and a slot:
// {0x01, 0x05} is 1 * 128 + 5 + 1 = 134. On models 6 and 7, scratchpads are 0x08 followed by the
// pad number minus one.
TEST(CabPlace, IsReadFromTheHeaderAsEachModelCountsItsCabs) {
    struct PlaceCase {
        const char* what;
        Bytes slotBytes;
        uint8_t model;
        Place place;
    };
    // clang-format off
    const PlaceCase cases[] = {
        {"Mark II first cab",         {0x00},       3, {PlaceKind::UserCab, 1}},
        {"Mark II cab 6",             {0x05},       3, {PlaceKind::UserCab, 6}},
        {"Mark II last cab",          {0x63},       3, {PlaceKind::UserCab, 100}},
        {"Mark II scratchpad 1",      {0x64},       3, {PlaceKind::Scratchpad, 1}},
        {"Mark II scratchpad 4",      {0x67},       3, {PlaceKind::Scratchpad, 4}},
        {"Mark II past scratchpads",  {0x68},       3, {}},
        {"Mark II current cab slot",  {0x7F},       3, {PlaceKind::CurrentSlot, 0}},
        {"XL+ first cab",             {0x00, 0x00}, 7, {PlaceKind::UserCab, 1}},
        {"XL+ bank 1 slot 5",         {0x01, 0x05}, 7, {PlaceKind::UserCab, 134}},
        {"XL+ last cab",              {0x07, 0x7F}, 7, {PlaceKind::UserCab, 1024}},
        {"XL scratchpad 1",           {0x08, 0x00}, 6, {PlaceKind::Scratchpad, 1}},
        {"XL scratchpad 4",           {0x08, 0x03}, 6, {PlaceKind::Scratchpad, 4}},
        {"XL past scratchpads",       {0x08, 0x04}, 6, {}},
        {"XL current cab slot",       {0x7F, 0x00}, 6, {PlaceKind::CurrentSlot, 0}},
    };
    // clang-format on
    for (const PlaceCase& row : cases) {
        SCOPED_TRACE(row.what);
        const Bytes cab = fixtures::MakeCabDumpAt("Room", row.slotBytes, row.model);
        EXPECT_EQ(sysex::CabPlaceOf(HeaderOf(cab)), row.place);
        // Rows that expect no known place have no bytes to go back to, so only the reading is
        // checked.
        if (row.place.kind == PlaceKind::Unknown)
            continue;
        // The way back gives the same bytes.
        EXPECT_EQ(sysex::CabSlotBytes(row.model, row.place), row.slotBytes);
    }
}

// Places outside a model's range get no bytes. The Mark II counts user cabs 1 to 100 and
// scratchpads 1 to 4, the XL+ counts user cabs up to 1024, model 0x10 gets nothing, and neither
// does the default place.
TEST(CabPlace, HasNoSlotBytesForAPlaceTheModelLacks) {
    EXPECT_FALSE(sysex::CabSlotBytes(3, {PlaceKind::UserCab, 0}));
    EXPECT_FALSE(sysex::CabSlotBytes(3, {PlaceKind::UserCab, 101}));
    EXPECT_TRUE(sysex::CabSlotBytes(7, {PlaceKind::UserCab, 101}));
    EXPECT_FALSE(sysex::CabSlotBytes(7, {PlaceKind::UserCab, 1025}));
    EXPECT_FALSE(sysex::CabSlotBytes(3, {PlaceKind::Scratchpad, 5}));
    EXPECT_FALSE(sysex::CabSlotBytes(3, {PlaceKind::Scratchpad, 0}));
    EXPECT_FALSE(sysex::CabSlotBytes(0x10, {PlaceKind::UserCab, 1}));
    EXPECT_FALSE(sysex::CabSlotBytes(3, {}));
    // An 11-byte header on an XL is no cab header of its model.
    EXPECT_EQ(sysex::CabPlaceOf(HeaderOf(fixtures::MakeCabDumpAt("Room", {0x05}, 3))).number, 6);
    // The same 11-byte header is relabelled as model 6. It is a byte short for that model, so it
    // reads as the default place.
    Bytes shortXl = fixtures::MakeCabDumpAt("Room", {0x05}, 3);
    shortXl[sysex::kModelByteOffset] = 6;
    EXPECT_EQ(sysex::CabPlaceOf(Bytes(shortXl.begin(), shortXl.begin() + 11)), Place{});
}

// Cabs of models 3, 7 and 6 must each split into kCabMessages messages and pass CheckCab, and the
// model 3 and XL+ sizes are checked against their constants.
TEST(CheckCab, TakesWholeCabsOfEveryModel) {
    for (const Bytes& cab :
         {fixtures::MakeCabDump("Room"), fixtures::MakeCabDumpAt("Hall", {0x02, 0x10}, 7),
          fixtures::MakeCabDumpAt("Hall", {0x08, 0x00}, 6)}) {
        const sysex::t_check_summary messages = sysex::CheckMessages(cab);
        EXPECT_EQ(messages.messageCount, sysex::kCabMessages);
        EXPECT_EQ(sysex::CheckCab(cab).fault, sysex::CabFault::None);
    }
    EXPECT_EQ(fixtures::MakeCabDumpAt("Hall", {0x02, 0x10}, 7).size(), sysex::kCabSizeXl);
    EXPECT_EQ(fixtures::MakeCabDump("Room").size(), sysex::kCabSize);
}

TEST(CheckCab, FindsWhatMakesACabUnsound) {
    const Bytes cab = fixtures::MakeCabDump("Room", 0x05);
    // Byte offsets: the header is 11 bytes, each data message 170, the footer 13.
    const auto dataAt = [](size_t message) { return 11 + (message - 1) * 170; };
    const auto withSampleChanged = [&] {
        Bytes changed = cab;
        const size_t at = dataAt(10) + 8 + 3 * 5; // a sample's low septet in message 10
        changed[at] ^= 0x01;
        // With both bytes flipped, message 10 still passes its own check, which is why the row
        // expects the fault to be found at the footer, message 65, and not at message 10.
        changed[dataAt(10) + 168] ^= 0x01; // its check byte follows
        return changed;
    };
    const auto withModel = [&](size_t message, uint8_t model) {
        Bytes changed = cab;
        // Byte 4 is the model byte. The check byte is recomputed afterwards so that the model is
        // the only thing wrong.
        const size_t at = message == 0 ? 0 : dataAt(message);
        changed[at + 4] = model;
        changed[at + 168] = sysex::CheckByte(std::span<const uint8_t>(changed).subspan(at, 168));
        return changed;
    };
    Bytes wrongCheck = cab;
    wrongCheck[dataAt(3) + 168] ^= 0x01;
    Bytes footerLost = cab;
    footerLost.resize(cab.size() - 13);
    Bytes twice = cab;
    // The first data message is repeated at the end, so the fault is found one message past the
    // footer.
    twice.insert(twice.end(), cab.begin() + 11, cab.begin() + 11 + 170);
    Bytes cutOff = cab;
    // Cutting the footer's last byte leaves a message without its end, so the bytes no longer read
    // as messages.
    cutOff.resize(cab.size() - 1);
    // Without the header, the first message is a data message.
    Bytes dataForHeader = Bytes(cab.begin() + 11, cab.end());
    struct FaultCase {
        const char* what;
        Bytes bytes;
        sysex::CabFault fault;
        size_t messageIndex;
    };
    // clang-format off
    const FaultCase cases[] = {
        {"a wrong check byte",        wrongCheck,          sysex::CabFault::WrongCheckByte, 3},
        {"a sample changed",          withSampleChanged(), sysex::CabFault::WrongFooter,    65},
        {"no footer",                 footerLost,          sysex::CabFault::WrongCount,     65},
        {"a data message too many",   twice,               sysex::CabFault::WrongCount,     66},
        {"the last byte cut off",     cutOff,              sysex::CabFault::NotMessages,    65},
        {"no header",                 dataForHeader,       sysex::CabFault::NoCabHeader,    0},
        {"a message of another model", withModel(7, 6),    sysex::CabFault::OtherModel,     7},
        {"nothing",                   {},                  sysex::CabFault::NotMessages,    0},
        {"a preset",                  fixtures::MakePreset({.name = "A"}), sysex::CabFault::NoCabHeader, 0},
    };
    // clang-format on
    for (const FaultCase& row : cases) {
        SCOPED_TRACE(row.what);
        const sysex::t_cab_check check = sysex::CheckCab(row.bytes);
        EXPECT_EQ(check.fault, row.fault);
        EXPECT_EQ(check.messageIndex, row.messageIndex);
    }
}

TEST(PlaceCab, RewritesTheSlotAndItsCheckByteOnly) {
    const Bytes cab = fixtures::MakeCabDump("Room");
    // The default Mark II cab is moved to user cab 6.
    const std::optional<Bytes> placed = sysex::PlaceCab(cab, {PlaceKind::UserCab, 6});
    ASSERT_TRUE(placed);
    const Bytes expectedHeader{0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, 0x05, 0x00, 0x10, 0x69, 0xF7};
    EXPECT_EQ(HeaderOf(*placed), expectedHeader);
    // Every byte after the 11-byte header must stay as it was.
    EXPECT_TRUE(std::equal(cab.begin() + 11, cab.end(), placed->begin() + 11, placed->end()));
    EXPECT_EQ(sysex::CheckCab(*placed).fault, sysex::CabFault::None);
    EXPECT_TRUE(sysex::SameCabApartFromPlace(cab, *placed));

    const Bytes xl = fixtures::MakeCabDumpAt("Hall", {0x7F, 0x00}, 7);
    // The XL+ cab is moved from the current slot to scratchpad 2, which becomes slot bytes 08 01
    // in a 12-byte header.
    const std::optional<Bytes> scratch = sysex::PlaceCab(xl, {PlaceKind::Scratchpad, 2});
    ASSERT_TRUE(scratch);
    const Bytes xlHeader{0xF0, 0x00, 0x01, 0x74, 0x07, 0x7A, 0x08, 0x01, 0x00, 0x10, 0x61, 0xF7};
    EXPECT_EQ(HeaderOf(*scratch), xlHeader);
    EXPECT_EQ(sysex::CheckCab(*scratch).fault, sysex::CabFault::None);

    // PlaceCab gives nothing for a place past the model's range, for a preset, or for empty input.
    EXPECT_FALSE(sysex::PlaceCab(cab, {PlaceKind::UserCab, 101}));
    EXPECT_FALSE(sysex::PlaceCab(fixtures::MakePreset({.name = "A"}), {PlaceKind::UserCab, 1}));
    EXPECT_FALSE(sysex::PlaceCab({}, {PlaceKind::UserCab, 1}));
}

TEST(SameCabApartFromPlace, SeesEveryOtherByte) {
    // Two cabs that differ only in slot byte compare equal. A different last argument, name or
    // model must make them differ.
    const Bytes one = fixtures::MakeCabDumpAt("Room", {0x05}, 3, 1);
    EXPECT_TRUE(sysex::SameCabApartFromPlace(one, fixtures::MakeCabDumpAt("Room", {0x63}, 3, 1)));
    EXPECT_FALSE(sysex::SameCabApartFromPlace(one, fixtures::MakeCabDumpAt("Room", {0x05}, 3, 2)));
    EXPECT_FALSE(sysex::SameCabApartFromPlace(one, fixtures::MakeCabDumpAt("Rook", {0x05}, 3, 1)));
    EXPECT_FALSE(
        sysex::SameCabApartFromPlace(one, fixtures::MakeCabDumpAt("Room", {0x05, 0}, 7, 1)));
    Bytes footer = one;
    // A byte inside the footer is flipped too, to show that the comparison also covers the footer.
    footer[footer.size() - 4] ^= 0x01;
    EXPECT_FALSE(sysex::SameCabApartFromPlace(one, footer));
}

TEST(RealCab, IsWholeNamedAndForTheCurrentCabSlot) {
    // The test is skipped where the real device dumps are absent.
    const std::optional<std::filesystem::path> realData = fixtures::RealDataDir();
    if (!realData)
        GTEST_SKIP() << "real device dumps not found at " KESTRUNE_REALDATA_DIR;
    const Bytes cab = fixtures::ReadFile(*realData / "other" / "FreakIR.syx");
    EXPECT_EQ(sysex::CheckCab(cab).fault, sysex::CabFault::None);
    EXPECT_EQ(sysex::CabPlaceOf(HeaderOf(cab)), (Place{PlaceKind::CurrentSlot, 0}));
    // The name is read from the first data message, the 170 bytes after the 11-byte header.
    EXPECT_EQ(sysex::CabNameOf(std::span<const uint8_t>(cab).subspan(11, 170)), "freakkitchen");
    const std::optional<Bytes> sixth = sysex::PlaceCab(cab, {PlaceKind::UserCab, 6});
    ASSERT_TRUE(sixth);
    // Cab 6 is written as slot byte 0x05.
    EXPECT_EQ((*sixth)[6], 0x05);
    EXPECT_EQ(sysex::CheckCab(*sixth).fault, sysex::CabFault::None);
}

} // namespace
