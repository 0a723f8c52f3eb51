/*
 * Builds numbered preset, bank and system dumps for the device tests, and reworks dumps in place.
 * Every builder goes through NumberedPreset, which writes the preset number into header bytes 6
 * and 7 of a fixtures::MakePreset preset and reseals header byte 10. Banks and system data are
 * such presets laid end to end. PresetsOf and RecheckMessages walk a dump byte by byte, keyed on
 * F0 and F7.
 */
#include "support/UnitDumps.h"

#include <algorithm>
#include <cstddef>

namespace fake {

fixtures::Bytes NumberedPreset(const std::string& name, int presetNumber, uint8_t model,
                               int dataBlocks) {
    fixtures::Bytes preset = fixtures::MakePreset({name, model, dataBlocks, 0});
    // The number is split into two 7-bit halves: preset 300 gives 300 / 128 = 2 and 300 % 128 =
    // 44, so the bytes are 02 2C.
    preset[6] = static_cast<uint8_t>(presetNumber / 128);
    preset[7] = static_cast<uint8_t>(presetNumber % 128);
    // Byte 10 checks bytes 0 to 9, so it has to be redone once the number has changed.
    preset[10] = sysex::CheckByte(std::span<const uint8_t>(preset).first(10));
    return preset;
}

fixtures::Bytes NumberedBank(int bank, size_t count, uint8_t model, int dataBlocks) {
    fixtures::Bytes dump;
    for (size_t slot = 0; slot < count; ++slot) {
        const fixtures::Bytes preset =
            NumberedPreset("Preset " + std::to_string(slot), bank * 128 + static_cast<int>(slot),
                           model, dataBlocks);
        dump.insert(dump.end(), preset.begin(), preset.end());
    }
    return dump;
}

uint8_t SystemSlotsHigh(uint8_t model) {
    return model == 0x03 ? 0x03 : 0x06;
}

fixtures::Bytes MadeUpSystemData(uint8_t model) {
    fixtures::Bytes system;
    for (int slot = 0; slot < 128; ++slot) {
        // Slot 7 gives 1007, which is cut to 007, so the name always has three digits.
        const std::string digits = std::to_string(1000 + slot).substr(1);
        const fixtures::Bytes preset =
            NumberedPreset("Global " + digits, SystemSlotsHigh(model) * 128 + slot, model,
                           model == 0x03 ? 32 : 64);
        system.insert(system.end(), preset.begin(), preset.end());
    }
    return system;
}

fixtures::Bytes RealShapedSystemData() {
    if (const std::optional<std::filesystem::path> real = fixtures::RealDataDir())
        return fixtures::ReadFile(*real / "other" / "system_backup.syx");
    return MadeUpSystemData(0x03);
}

std::vector<fixtures::Bytes> PresetsOf(const fixtures::Bytes& dump) {
    std::vector<fixtures::Bytes> presets;
    size_t start = 0;
    for (size_t position = 0; position < dump.size(); ++position) {
        // A message start counts only if its function byte at position + 5 lies inside the dump. A
        // header message moves the start, and a footer closes a preset running from that start to
        // the footer's F7.
        const bool messageStart = dump[position] == 0xF0 && position + 5 < dump.size();
        if (messageStart && dump[position + 5] == sysex::kFunctionHeader)
            start = position;
        if (messageStart && dump[position + 5] == sysex::kFunctionFooter) {
            size_t end = position;
            // With no F7 left, end reaches the dump's size, and the min below keeps the slice
            // inside the dump.
            while (end < dump.size() && dump[end] != 0xF7)
                ++end;
            presets.emplace_back(dump.begin() + static_cast<std::ptrdiff_t>(start),
                                 dump.begin() +
                                     static_cast<std::ptrdiff_t>(std::min(end + 1, dump.size())));
        }
    }
    return presets;
}

void RecheckMessages(fixtures::Bytes& dump) {
    size_t start = 0;
    for (size_t position = 0; position < dump.size(); ++position) {
        if (dump[position] == 0xF0)
            start = position;
        else if (dump[position] == 0xF7 && position >= start + 2)
            dump[position - 1] = sysex::CheckByte(
                std::span<const uint8_t>(dump).subspan(start, position - 1 - start));
    }
}

} // namespace fake
