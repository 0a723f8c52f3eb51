/*
 * Compares the presets a send plan would write with the presets already held at the same numbers.
 * AddHeldPresets fills a map from a received dump, and CompareSlots then gives one row for each
 * preset in the plan. WholePreset turns a preset's messages into one byte span, and both of those
 * functions rely on it. BanksWrittenBy and OnlyPresets read the plan's parallel `presets` and
 * `numbers` vectors.
 */
#include "SlotComparison.h"

#include "device/DeviceMessages.h"
#include "sysex/PresetCompare.h"

#include <set>

std::span<const uint8_t> WholePreset(const device::t_layout_preset& preset) {
    if (preset.messages.empty())
        return {};
    const std::span<const uint8_t> first = preset.messages.front();
    const std::span<const uint8_t> last = preset.messages.back();
    // The span runs from the first message's start to the last message's end. This assumes the
    // messages lie back to back in one buffer. For example, first at offset 0 and last at offset
    // 100 with size 20 gives 120 bytes.
    return {first.data(), static_cast<size_t>(last.data() + last.size() - first.data())};
}

void AddHeldPresets(const device::t_preset_layout& layout, HeldPresets& held) {
    for (const device::t_layout_preset& preset : layout.presets) {
        if (device::IsEditBuffer(preset.number))
            continue;
        const std::span<const uint8_t> bytes = WholePreset(preset);
        // The bytes are copied, so the map outlives the layout. A later preset with the same
        // number replaces an earlier one.
        held[preset.number] = {std::vector<uint8_t>(bytes.begin(), bytes.end()), preset.name};
    }
}

std::vector<SlotComparison> CompareSlots(const device::t_send_plan& plan, const HeldPresets& held) {
    std::vector<SlotComparison> rows;
    for (size_t index = 0; index < plan.layout.presets.size(); ++index) {
        const device::t_layout_preset& preset = plan.layout.presets[index];
        SlotComparison row;
        // The number comes from the plan, not from the preset's own header.
        row.number = plan.numbers[index];
        row.presetIndex = index;
        row.fileName = preset.name;
        // Edit-buffer rows skip the lookup and keep `held` and `same` false.
        const auto there = device::IsEditBuffer(row.number) ? held.end() : held.find(row.number);
        if (there != held.end()) {
            row.held = true;
            row.same = sysex::SameApartFromNumber(WholePreset(preset), there->second.bytes);
            row.heldName = there->second.name;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<int> BanksWrittenBy(const device::t_send_plan& plan) {
    std::set<int> banks;
    for (const int number : plan.numbers)
        if (!device::IsEditBuffer(number))
            banks.insert(number / device::kPresetsPerBank);
    return {banks.begin(), banks.end()};
}

device::t_send_plan OnlyPresets(const device::t_send_plan& plan, std::span<const size_t> indexes) {
    device::t_send_plan only;
    only.layout.model = plan.layout.model;
    only.layout.fault = plan.layout.fault;
    for (const size_t index : indexes) {
        // Each index must be within the plan. Order is kept, and a repeated index repeats the
        // preset.
        only.layout.presets.push_back(plan.layout.presets[index]);
        only.numbers.push_back(plan.numbers[index]);
    }
    only.refusal = plan.refusal;
    return only;
}
