// Presets and banks numbered for any slot of any bank, built in code for the device tests.
#pragma once

#include "support/Fixtures.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fake {

// A whole preset (32 data blocks for model 3) numbered id_hi, id_lo for the preset number.
fixtures::Bytes NumberedPreset(const std::string& name, int presetNumber, uint8_t model = 3,
                               int dataBlocks = 32);

// `count` presets numbered for the first slots of the bank, named "Preset <slot>".
fixtures::Bytes NumberedBank(int bank, size_t count = 128, uint8_t model = 3, int dataBlocks = 32);

// Header byte 6 of the system data's slots: 03 on the Axe-Fx II (checked). What an XL or XL+
// sends is not known; its fake takes it as preset-shaped slots numbered past its banks, 06 xx.
uint8_t SystemSlotsHigh(uint8_t model);

// A system dump as the unit sends it: 128 whole presets numbered for the system slots
// (SystemSlotsHigh), each of the model's blocks, named "Global 000" ...
fixtures::Bytes MadeUpSystemData(uint8_t model = 3);

// The Axe-Fx II's system data: the real system_backup.syx where the real dumps are, else
// MadeUpSystemData(3).
fixtures::Bytes RealShapedSystemData();

// The presets of a dump, each from its header message to its footer, as they stand.
std::vector<fixtures::Bytes> PresetsOf(const fixtures::Bytes& dump);

// Header byte 10 and the check bytes of every message, written afresh after a change.
void RecheckMessages(fixtures::Bytes& dump);

} // namespace fake
