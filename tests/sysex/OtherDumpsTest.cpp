// Dumps that are no preset of a handled unit, told for what they are: cabs, the first
// generation's banks, other products' presets.
#include "sysex/OtherDumps.h"
#include "support/Fixtures.h"
#include "sysex/MessageCheck.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using Kind = sysex::t_other_dump::Kind;

TEST(CabDump, BuiltAsTheUnitSendsOne) {
    const Bytes cab = fixtures::MakeCabDump("freakkitchen");
    // 11 + 64 × 170 + 13 = 10904 bytes in 66 messages, each with a right check byte.
    EXPECT_EQ(cab.size(), 11u + 64 * 170 + 13);
    const sysex::t_check_summary checks = sysex::CheckMessages(cab);
    EXPECT_EQ(checks.messageCount, 66u);
    EXPECT_EQ(checks.wrongCount, 0u);
}

// Each row states what RecogniseOtherDump must report: the kind, the name, the slot, the model
// byte and which other product. The cab fixture defaults to slot 0x7F and model 3.
TEST(RecogniseOtherDump, TellsCabsBankOfTheFirstGenerationAndOtherProducts) {
    struct DumpCase {
        const char* what;
        Bytes bytes;
        Kind kind;
        std::string name;
        uint8_t slot;
        uint8_t model;
        sysex::OtherProduct product;
    };
    using sysex::OtherProduct;
    // A name of exactly 32 characters that must come back whole; the same cab is reused below, cut
    // to 181 bytes.
    const Bytes cab = fixtures::MakeCabDump("Thirty-two characters fill it up");
    // clang-format off
    const DumpCase cases[] = {
        {"a cab in the scratchpad", fixtures::MakeCabDump("freakkitchen"), Kind::Cab, "freakkitchen", 0x7F, 3, OtherProduct::None},
        {"a cab of 32 characters",  cab,                                  Kind::Cab, "Thirty-two characters fill it up", 0x7F, 3, OtherProduct::None},
        {"a cab in slot 5 of an XL", fixtures::MakeCabDump("Room", 5, 6), Kind::Cab, "Room", 5, 6, OtherProduct::None},
        {"a cab's first two messages", Bytes(cab.begin(), cab.begin() + 181), Kind::Cab, "Thirty-two characters fill it up", 0x7F, 3, OtherProduct::None},
        {"a first-generation bank", fixtures::FirstGenerationBank(),     Kind::FirstGenerationBank, "", 0, 0, OtherProduct::FirstGeneration},
        {"an FX8 preset",           fixtures::MakePreset({.name = "A", .modelByte = 0x05}), Kind::OtherProductPreset, "", 0, 0x05, OtherProduct::Fx8},
        {"an FX8 II preset",        fixtures::MakePreset({.name = "A", .modelByte = 0x0A}), Kind::OtherProductPreset, "", 0, 0x0A, OtherProduct::Fx8},
        {"an AX8 preset",           fixtures::MakePreset({.name = "A", .modelByte = 0x08}), Kind::OtherProductPreset, "", 0, 0x08, OtherProduct::Ax8},
        {"an Axe-Fx III preset",    fixtures::MakePreset({.name = "A", .modelByte = 0x10}), Kind::OtherProductPreset, "", 0, 0x10, OtherProduct::AxeFx3},
        {"a first-generation preset", fixtures::MakePreset({.name = "A", .modelByte = 0x01}), Kind::OtherProductPreset, "", 0, 0x01, OtherProduct::FirstGeneration},
    };
    // clang-format on
    for (const DumpCase& row : cases) {
        SCOPED_TRACE(row.what);
        // 181 bytes is the cab's 11-byte header plus its first 170-byte data message, enough to
        // recognise the cab and read its name; the same cab cut at 180 in the next test is not
        // recognised.
        const sysex::t_other_dump other = sysex::RecogniseOtherDump(row.bytes);
        EXPECT_EQ(other.kind, row.kind);
        EXPECT_EQ(other.name, row.name);
        EXPECT_EQ(other.slot, row.slot);
        EXPECT_EQ(other.model, row.model);
        EXPECT_EQ(other.product, row.product);
    }
}

// Everything here must come back as Kind::None: presets of handled models and a bank of them, a
// preset of unnamed model 4, and function 7A byte runs that are not a whole cab.
TEST(RecogniseOtherDump, LeavesPresetsOfHandledUnitsAndUnknownDumpsAlone) {
    const Bytes preset = fixtures::MakePreset({.name = "Clean"});
    const Bytes cut = fixtures::StartingWith({0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A}, 100);
    const Bytes cab = fixtures::MakeCabDump("Cab");
    // As the system data might come: 11-byte messages of function 7A, no cab data after them.
    Bytes system;
    for (uint8_t index = 0; index < 3; ++index) {
        Bytes message{0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A, index, 0x11, 0x22};
        // The check byte covers all nine bytes before it, so the messages are well formed and only
        // their shape rules them out.
        message.push_back(sysex::CheckByte(message));
        message.push_back(0xF7);
        system.insert(system.end(), message.begin(), message.end());
    }
    struct NoneCase {
        const char* what;
        Bytes bytes;
    };
    const NoneCase cases[] = {
        {"an Axe-Fx II preset", preset},
        {"an XL+ preset", fixtures::MakePreset(fixtures::XlPreset("Plus", sysex::kModelXlPlus))},
        {"a bank", fixtures::Concat({preset, preset})},
        {"a preset of an unnamed model", fixtures::MakePreset({.name = "A", .modelByte = 0x04})},
        {"function 7A that ends nowhere", cut},
        {"a cab's header alone", Bytes(cab.begin(), cab.begin() + 11)},
        {"a cab cut in its first data message", Bytes(cab.begin(), cab.begin() + 180)},
        {"short messages of function 7A", system},
        {"a data block first", Bytes(preset.begin() + 12, preset.begin() + 214)},
        {"nothing", {}},
        {"text", {'h', 'i'}},
    };
    // The data-block row is bytes 12 to 213 of a preset: one well-formed message with no header
    // before it.
    for (const NoneCase& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(sysex::RecogniseOtherDump(row.bytes).kind, Kind::None);
    }
}

// Handled models such as 3 and 7 map to OtherProduct::None, and a product without a name gives an
// empty string.
TEST(OtherProductName, NamesTheProductsThatHaveOne) {
    EXPECT_EQ(sysex::OtherProductName(sysex::OtherProductOf(0x05)), "FX8");
    EXPECT_EQ(sysex::OtherProductName(sysex::OtherProductOf(0x08)), "AX8");
    EXPECT_EQ(sysex::OtherProductName(sysex::OtherProductOf(0x10)), "Axe-Fx III");
    EXPECT_EQ(sysex::OtherProductName(sysex::OtherProductOf(0x00)), "");
    EXPECT_EQ(sysex::OtherProductOf(0x03), sysex::OtherProduct::None);
    EXPECT_EQ(sysex::OtherProductOf(0x07), sysex::OtherProduct::None);
}

// Reads the real dumps under other/ when present: the cab must yield its name, scratchpad slot
// 0x7F and model 3, and the bank file must be told as a first-generation bank.
TEST(RecogniseOtherDump, RealOtherDumps) {
    const std::optional<fs::path> realData = fixtures::RealDataDir();
    if (!realData)
        GTEST_SKIP() << "real device dumps not found at " KESTRUNE_REALDATA_DIR;
    const sysex::t_other_dump cab =
        sysex::RecogniseOtherDump(fixtures::ReadFile(*realData / "other" / "FreakIR.syx"));
    EXPECT_EQ(cab.kind, Kind::Cab);
    EXPECT_EQ(cab.name, "freakkitchen");
    EXPECT_EQ(cab.slot, 0x7F);
    EXPECT_EQ(cab.model, 3);
    EXPECT_EQ(
        sysex::RecogniseOtherDump(fixtures::ReadFile(*realData / "other" / "std_BankA.syx")).kind,
        Kind::FirstGenerationBank);
}

} // namespace
