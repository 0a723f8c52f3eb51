// Writes the fuzz targets' seed corpus into the folder given as the only argument: presets and
// banks from the test fixture builder, and the short and odd dumps that sit on the edges of
// classification, naming, renumbering and cutting.
#include "support/Fixtures.h"
#include "sysex/EmptyPreset.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using fixtures::Bytes;

// Two six-byte message starts that differ only in their fifth byte; the length-edge seeds below
// run fixtures::StartingWith on one or the other with a byte count, as the short header seeds do
// on a whole preset.
const Bytes kHeaderModel3{0xF0, 0x00, 0x01, 0x74, 0x03, 0x77};
const Bytes kHeaderModel6{0xF0, 0x00, 0x01, 0x74, 0x06, 0x77};

// Model 3 and slot 0 by default, so most seeds below differ from one another only in the name they
// carry.
Bytes SmallPreset(const std::string& name, uint8_t model = 3, uint8_t slot = 0) {
    return fixtures::MakePreset({name, model, 2, slot});
}

// A lone six-byte message start without an F7, then a whole preset from offset 6 on, so its
// opening bytes repeat there.
Bytes SignatureRepeatedAtByte6() {
    Bytes bank = kHeaderModel3;
    const Bytes rest = SmallPreset("After the repeat");
    bank.insert(bank.end(), rest.begin(), rest.end());
    return bank;
}

// Each pair is a file name and its bytes; the empty preset is copied into a Bytes through its
// iterators so that every entry has the same type.
std::vector<std::pair<std::string, Bytes>> Seeds() {
    const auto empty = sysex::EmptyPreset();
    return {
        {"empty-preset.syx", Bytes(empty.begin(), empty.end())},
        {"named-preset.syx", fixtures::MakePreset({"Dynamic JCM800", 3, 32, 5})},
        {"model6-preset.syx", fixtures::MakePreset({"Model six", 6, 40, 0})},
        {"model0-preset.syx", SmallPreset("Model zero", 0)},
        {"xlplus-preset.syx", fixtures::MakePreset(fixtures::XlPreset("Model seven", 7))},
        {"bank-b-slot-9.syx", fixtures::MakePreset({"Bank B", 3, 2, 9, 1})},
        {"removed-characters.syx", SmallPreset("<a>/b\\c:d'e\"f|g?h*")},
        {"control-and-high-bytes.syx", SmallPreset("\x01"
                                                   "A\x1F\xC1\x7F  lead  ")},
        {"leading-blanks.syx", SmallPreset("   Lead")},
        {"no-data-block.syx", fixtures::MakePreset({"", 3, 0, 0})},
        {"header-message-alone.syx", fixtures::StartingWith(SmallPreset("x"), 12)},
        {"six-bytes-kind1.syx", kHeaderModel3},
        {"ten-bytes-kind1.syx", fixtures::StartingWith(kHeaderModel3, 10)},
        {"five-bytes.syx", fixtures::StartingWith(kHeaderModel3, 5)},
        {"single-edge-8191.syx", fixtures::StartingWith(kHeaderModel3, 8191)},
        {"bank-edge-8192.syx", fixtures::StartingWith(kHeaderModel3, 8192)},
        {"model6-edge-16383.syx", fixtures::StartingWith(kHeaderModel6, 16383)},
        {"cabinet-7a.syx", fixtures::StartingWith({0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A}, 64)},
        {"bank-of-three.syx", fixtures::Concat({SmallPreset("One", 3, 0), SmallPreset("Two", 3, 1),
                                                SmallPreset("Three", 3, 2)})},
        {"bank-mixed-models.syx", fixtures::Concat({SmallPreset("Three", 3), SmallPreset("Six", 6),
                                                    SmallPreset("Back", 3)})},
        {"signature-at-byte-6.syx", SignatureRepeatedAtByte6()},
    };
}

} // namespace

// Exits 2 on a wrong argument count, 1 with the message when anything inside the try throws, and 0
// once every seed is written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        // Seeds() is built inside the try, so a failing fixture builder is reported the same way
        // as a failing folder creation or file write.
        for (const auto& [name, bytes] : Seeds())
            fixtures::WriteFile(folder / name, bytes);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
