// Device sessions against the fake unit on a pseudo-terminal: a preset sent to a unit that
// takes 20 ms a reply, to one that answers at once (against a bare write-and-read loop), at the
// 5-pin rate without waiting for replies, and a bank received. Medians of a few runs, each
// against its goal.
#include "device/DeviceMessages.h"
#include "device/ReceiveSession.h"
#include "device/SendSession.h"
#include "support/FakeUnit.h"
#include "support/UnitDumps.h"
#include "sysex/SysexMessages.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
using namespace std::chrono_literals;

// Returns the element at size / 2 of the sorted copy: the middle of an odd count, and the upper of
// the two middles of an even one.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Calls run count times in order and returns the median of the results; with 5 runs that is the
// third fastest.
double Runs(int count, const std::function<double()>& run) {
    std::vector<double> values;
    for (int index = 0; index < count; ++index)
        values.push_back(run());
    return Median(values);
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// Any open error ends the whole benchmark, so every figure comes from a port that opened.
device::MidiTransport Open(const fake::FakeUnit& unit) {
    device::t_port_open opened = device::OpenMidiPort(unit.PortPath());
    if (opened.error != device::PortOpenError::None) {
        std::fprintf(stderr, "the fake unit's port %s could not be opened\n",
                     unit.PortPath().c_str());
        std::exit(1);
    }
    return std::move(opened.port);
}

// Seconds for one send of the file, from opening the port to the outcome.
double SendOnce(const fake::FakeUnitBehaviour& behaviour, const fixtures::Bytes& file,
                const device::t_send_options& options, double* wireEnd = nullptr,
                double* replyWait = nullptr) {
    // The fake is made before the clock starts, so its own start-up is left out, while opening the
    // port is counted.
    fake::FakeUnit unit(behaviour);
    const auto start = Clock::now();
    device::MidiTransport port = Open(unit);
    device::SendSession session(port, options);
    const device::t_send_outcome outcome = session.Send(file);
    const double seconds = Seconds(Clock::now() - start).count();
    // Both a confirmed and an unconfirmed send count as done; any other result ends the run with
    // status 1.
    if (outcome.kind != device::SendResult::Sent &&
        outcome.kind != device::SendResult::SentUnconfirmed) {
        std::fprintf(stderr, "send failed: stop %d\n", static_cast<int>(outcome.stop));
        std::exit(1);
    }
    if (replyWait != nullptr)
        *replyWait = Seconds(unit.ReplyWaitTime()).count();
    // Polls every 10 ms, at most 400 times (4 s), until the fake holds as many bytes as the file.
    // It then times the fake's last byte against the same start as the session.
    if (wireEnd != nullptr) {
        // The fake takes the last byte off the wire after the session has handed it over.
        for (int wait = 0; wait < 400 && unit.DumpReceived().size() < file.size(); ++wait)
            std::this_thread::sleep_for(10ms);
        *wireEnd = Seconds(unit.LastByteTime() - start).count();
    }
    return seconds;
}

// The floor: the same messages written and their replies read by a bare loop, no session.
double BareLoopOnce(const fixtures::Bytes& file) {
    // A fake with default behaviour, which is also the unit the fast send runs against.
    fake::FakeUnit unit({});
    device::MidiTransport port = Open(unit);
    const sysex::t_message_split split = sysex::SplitMessages(file);
    std::array<uint8_t, 256> buffer{};
    // Unlike SendOnce, the clock starts after the port is open and the file is split, so the floor
    // counts only the writes and reads.
    const auto start = Clock::now();
    // The model query goes first, which makes 35 messages for the 34-message preset.
    std::vector<std::span<const uint8_t>> messages{device::kModelQuery};
    messages.insert(messages.end(), split.messages.begin(), split.messages.end());
    for (const auto message : messages) {
        size_t written = 0;
        // Loops over partial writes; a write that returns zero or less is simply tried again.
        while (written < message.size()) {
            const ssize_t done =
                ::write(port.Descriptor(), message.data() + written, message.size() - written);
            if (done > 0)
                written += static_cast<size_t>(done);
        }
        bool ended = false;
        // Keeps reading until a read ends on 0xF7, so a reply that arrives in several pieces is
        // read to its end. Each poll waits at most 1 s.
        while (!ended) {
            pollfd entry{port.Descriptor(), POLLIN, 0};
            ::poll(&entry, 1, 1000);
            const ssize_t got = ::read(port.Descriptor(), buffer.data(), buffer.size());
            ended = got > 0 && buffer[static_cast<size_t>(got) - 1] == 0xF7;
        }
    }
    return Seconds(Clock::now() - start).count();
}

// ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MiB.
double PeakMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main() {
    const fixtures::Bytes preset = fake::NumberedPreset("Bench", device::kEditBufferNumber);
    // The preset's message count; with the model query added it becomes the 35 used in the
    // per-message figures.
    const double messages = 34;

    fake::FakeUnitBehaviour slow;
    slow.replyDelay = 20ms;
    std::vector<double> slept;
    // Five runs. The fake's reply-wait time from each run is kept so its median can be set against
    // the send's median.
    const double slowSend = Runs(5, [&] {
        double wait = 0;
        const double seconds = SendOnce(slow, preset, {}, nullptr, &wait);
        slept.push_back(wait);
        return seconds;
    });
    // 34 x 0.020 = 0.68 s, so the 1.1 goal allows up to 0.748 s.
    const double unitTime = messages * 0.020;
    std::printf(
        "Send, unit takes 20 ms a reply   %.3f s for a preset (34 messages and the model query); "
        "unit's own time 34 x 20 ms = %.3f s: ratio %.3f (goal <= 1.1: %s); the fake slept "
        "%.3f s for its 35 replies: ratio %.3f\n",
        slowSend, unitTime, slowSend / unitTime, Verdict(slowSend <= 1.1 * unitTime), Median(slept),
        slowSend / Median(slept));

    const double fastSend = Runs(9, [&] { return SendOnce({}, preset, {}); });
    const double bareLoop = Runs(9, [&] { return BareLoopOnce(preset); });
    // The gap between the two medians spread over 35 messages, in microseconds: 7.0 ms against 3.5
    // ms gives 100 us a message.
    const double overhead = (fastSend - bareLoop) / (messages + 1) * 1e6;
    std::printf("Send, unit answers at once       %.2f ms a preset, %.1f us a message; bare "
                "write-and-read loop %.1f us a message: %.1f us above it (goal < 50: %s)\n",
                fastSend * 1e3, fastSend / (messages + 1) * 1e6, bareLoop / (messages + 1) * 1e6,
                overhead, Verdict(overhead < 50));

    fake::FakeUnitBehaviour fivePin;
    // 320 us a byte is the MIDI rate of 31,250 baud at 10 bits a byte.
    fivePin.byteTime = 320us;
    device::t_send_options paced;
    paced.pace = 0ms;
    double wireEnd = 0;
    const double sessionEnd = SendOnce(fivePin, preset, paced, &wireEnd);
    // The goal compares the fake's last byte, not the session's return, with size x 320 us.
    const double wireTime = static_cast<double>(preset.size()) * 320e-6;
    std::printf("Send at the 5-pin rate, pace 0   last byte taken after %.3f s (session returned "
                "after %.3f s); wire time %.3f s: ratio %.3f (goal <= 1.05: %s)\n",
                wireEnd, sessionEnd, wireTime, wireEnd / wireTime,
                Verdict(wireEnd <= 1.05 * wireTime));

    const fixtures::Bytes bank = fake::NumberedBank(0);
    std::vector<double> receiveTimes;
    std::vector<double> writeTimes;
    std::vector<double> tails;
    device::t_receive_options receiveOptions;
    // The printed tail is set beside this 500 ms silence setting; the dump itself is timed only up
    // to its last preset.
    receiveOptions.silence = 500ms;
    for (int run = 0; run < 5; ++run) {
        fake::FakeUnitBehaviour answering;
        answering.dumpAnswer = bank;
        fake::FakeUnit unit(answering);
        const auto start = Clock::now();
        device::MidiTransport port = Open(unit);
        // The last preset's arrival splits the run into the dump and the silence wait after it.
        Clock::time_point lastPreset;
        device::t_session_hooks hooks;
        // Each progress report overwrites the time, so after the receive it holds the time of the
        // last report.
        hooks.progress = [&](const device::t_session_progress&) { lastPreset = Clock::now(); };
        device::ReceiveSession session(port, receiveOptions, hooks);
        const device::t_receive_outcome outcome = session.ReceiveBank(0);
        const auto end = Clock::now();
        // Timed from opening the port to the last preset, so the silence wait and the checks after
        // it go into tails instead.
        const double seconds = Seconds(lastPreset - start).count();
        tails.push_back(Seconds(end - lastPreset).count());
        // The received bytes are compared with the bank the fake sent; any difference ends the
        // benchmark with status 1.
        if (outcome.kind != device::ReceiveResult::Received || outcome.bytes != bank) {
            std::fprintf(stderr, "receive failed: stop %d\n", static_cast<int>(outcome.stop));
            return 1;
        }
        receiveTimes.push_back(seconds);
        // The fake's own time writing the bank, used as the denominator of the ratio.
        writeTimes.push_back(Seconds(unit.AnswerWriteTime()).count());
    }
    const double receive = Median(receiveTimes);
    const double write = Median(writeTimes);
    std::printf("Receive a bank (830,336 bytes)   last preset in after %.1f ms (open, model query, "
                "request included); the fake wrote it in %.1f ms: ratio %.2f (goal <= 1.1: %s); "
                "then %.1f ms of silence wait (setting 500 ms) and checks\n",
                receive * 1e3, write * 1e3, receive / write, Verdict(receive <= 1.1 * write),
                Median(tails) * 1e3);
    // Peak resident size of the whole process, including every run above.
    std::printf("Peak memory of the whole run     %.1f MiB (goal < 32: %s)\n", PeakMiB(),
                Verdict(PeakMiB() < 32));
    return 0;
}
