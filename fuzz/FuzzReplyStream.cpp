// The unit's output on any bytes, cut into pieces the input chooses: the reassembler gives the
// same messages and counts however the stream is cut; every message runs from F0 to F7 with
// only data bytes between; the reply parser and the preset layout take whatever comes.
#include "FuzzCheck.h"
#include "device/DeviceMessages.h"
#include "device/MessageReassembler.h"
#include "device/PresetLayout.h"
#include "sysex/SysexMessages.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

using Messages = std::vector<std::vector<uint8_t>>;

struct Reassembled {
    Messages messages;
    size_t stray = 0;
    size_t broken = 0;
    size_t brokenSeen = 0; // the broken counts handed out message by message
};

// Feeds the stream in pieces of 1 to 16 bytes, as the step bytes say; 0 steps: whole.
Reassembled Reassemble(std::span<const uint8_t> stream, std::span<const uint8_t> steps) {
    device::MessageReassembler reassembler(512);
    Reassembled result;
    size_t position = 0;
    size_t step = 0;
    while (position < stream.size()) {
        const size_t piece = steps.empty() ? stream.size() : 1 + steps[step++ % steps.size()] % 16;
        const size_t length = std::min(piece, stream.size() - position);
        reassembler.Push(stream.subspan(position, length));
        position += length;
        while (reassembler.HasMessage()) {
            result.messages.push_back(reassembler.TakeMessage());
            result.brokenSeen += reassembler.BrokenBeforeLastTaken();
        }
    }
    result.stray = reassembler.StrayBytes();
    result.broken = reassembler.BrokenMessages();
    return result;
}

void CheckMessage(const std::vector<uint8_t>& message) {
    FUZZ_CHECK(message.size() >= 2 && message.size() <= 512);
    FUZZ_CHECK(message.front() == 0xF0 && message.back() == 0xF7);
    for (size_t index = 1; index + 1 < message.size(); ++index)
        FUZZ_CHECK(message[index] < 0x80);
    const device::t_incoming incoming = device::ClassifyIncoming(message);
    if (incoming.kind == device::IncomingKind::Reply)
        FUZZ_CHECK(message.size() == 10 && incoming.function == device::kFunctionReply);
    if (incoming.kind != device::IncomingKind::Foreign)
        FUZZ_CHECK(message.size() >= 7 && incoming.model == message[4]);
}

void CheckLayout(std::span<const uint8_t> bytes) {
    const device::t_preset_layout layout = device::LayOutPresets(bytes);
    size_t covered = 0;
    for (const device::t_layout_preset& preset : layout.presets) {
        FUZZ_CHECK(preset.messages.size() >= 3);
        for (const auto message : preset.messages) {
            FUZZ_CHECK(message.data() == bytes.data() + covered);
            covered += message.size();
        }
    }
    if (layout.error.empty())
        FUZZ_CHECK(covered == bytes.size() && !layout.presets.empty());
    else
        FUZZ_CHECK(layout.errorPreset == layout.presets.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte says how many step bytes follow; the rest is the stream.
    const std::span<const uint8_t> input(data, size);
    const size_t stepCount = input.empty() ? 0 : std::min<size_t>(input[0] % 8, size - 1);
    const auto steps = input.empty() ? input : input.subspan(1, stepCount);
    const auto stream = input.empty() ? input : input.subspan(1 + stepCount);

    const Reassembled whole = Reassemble(stream, {});
    const Reassembled pieces = Reassemble(stream, steps);
    FUZZ_CHECK(whole.messages == pieces.messages);
    FUZZ_CHECK(whole.stray == pieces.stray && whole.broken == pieces.broken);
    FUZZ_CHECK(pieces.brokenSeen <= pieces.broken);
    for (const auto& message : whole.messages)
        CheckMessage(message);

    const sysex::t_message_split split = sysex::SplitMessages(stream);
    size_t covered = 0;
    for (const auto message : split.messages) {
        FUZZ_CHECK(message.data() == stream.data() + covered);
        covered += message.size();
    }
    FUZZ_CHECK((split.error == sysex::MessageSplitError::None) == (covered == stream.size()));
    CheckLayout(stream);
    return 0;
}
