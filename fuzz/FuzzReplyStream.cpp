// The unit's output on any bytes, cut into pieces the input chooses: the reassembler gives the
// same messages and counts however the stream is cut; every message runs from F0 to F7 with
// only data bytes between; the reply parser and the preset layout take whatever comes. Through
// the unit input on a socket: what waited before a message was written is dropped whole, so the
// messages after it are those of the later bytes alone, and a reply counts only when whole and
// rightly checked.
#include "FuzzCheck.h"
#include "device/DeviceMessages.h"
#include "device/MessageReassembler.h"
#include "device/PresetLayout.h"
#include "device/UnitInput.h"
#include "sysex/SysexMessages.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using Messages = std::vector<std::vector<uint8_t>>;

struct Reassembled {
    Messages messages;
    size_t stray = 0;
    size_t broken = 0;
    size_t brokenSeen = 0; // the broken counts handed out message by message
};

// Feeds the stream in pieces of 1 to 16 bytes, as the step bytes say; 0 steps: whole.
Reassembled Reassemble(std::span<const uint8_t> stream, std::span<const uint8_t> steps,
                       size_t maxMessage = 512) {
    device::MessageReassembler reassembler(maxMessage);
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
    if (device::IsSound(layout))
        FUZZ_CHECK(covered == bytes.size() && !layout.presets.empty());
    else
        FUZZ_CHECK(layout.fault.presetIndex == layout.presets.size());
}

// The messages the unit input gives for `later`, after the bytes `earlier` waited when a
// message was written and were dropped.
Messages AfterDrop(std::span<const uint8_t> earlier, std::span<const uint8_t> later) {
    int ends[2] = {-1, -1};
    FUZZ_CHECK(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends) == 0);
    device::MidiTransport port(ends[0]);
    device::UnitInput input(port);
    FUZZ_CHECK(::write(ends[1], earlier.data(), earlier.size()) ==
               static_cast<ssize_t>(earlier.size()));
    FUZZ_CHECK(input.DropWaiting());
    FUZZ_CHECK(::write(ends[1], later.data(), later.size()) == static_cast<ssize_t>(later.size()));
    FUZZ_CHECK(input.Poll());
    Messages messages;
    for (;;) {
        const device::t_unit_message message = input.Next(device::Clock::now());
        if (message.status != device::InputStatus::Message)
            break;
        if (device::IsReplyTo(message.incoming, message.incoming.answeredFunction))
            FUZZ_CHECK(message.bytes.size() == 10 && device::HasRightCheckByte(message.bytes));
        messages.push_back(message.bytes);
    }
    ::close(ends[1]);
    return messages;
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

    // Any byte may be the last that waited before a message was written.
    const size_t cut = steps.empty() ? 0 : stream.size() * steps[0] / 256;
    FUZZ_CHECK(AfterDrop(stream.first(cut), stream.subspan(cut)) ==
               Reassemble(stream.subspan(cut), {}, device::MessageReassembler::kDefaultMaxMessage)
                   .messages);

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
