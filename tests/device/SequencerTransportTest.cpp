// The sequencer road through a fake of the libasound calls (these machines have no sequencer),
// with alsa-lib's real MIDI event coder turning the events back into bytes.
#include "device/alsa/SequencerTransport.h"
#include "device/ReceiveSession.h"
#include "device/SendSession.h"
#include "support/Fixtures.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using fixtures::Bytes;
using namespace std::chrono_literals;

// The model query's answer of an Axe-Fx II: function 64 to function 00, done.
const Bytes kModelAnswer{0xF0, 0x00, 0x01, 0x74, 0x03, 0x64, 0x00, 0x00, 0x62, 0xF7};

// One step of the kernel's input as the fake gives it: an event, or a call's failure.
struct t_input_step {
    // Every default describes a SysEx event from client 16, the address ParseAddress resolves, so
    // a step counts as the unit's input unless sourceClient is changed.
    snd_seq_event_type_t type = SND_SEQ_EVENT_SYSEX;
    Bytes bytes; // a SysEx chunk's bytes
    int error = 0;
    unsigned char sourceClient = 16; // the unit's port is 16:0
};

// The initializer leaves sourceClient out, so it keeps its default of 16 and the chunk counts as
// coming from the unit's port.
t_input_step SysexChunk(Bytes bytes) {
    return {SND_SEQ_EVENT_SYSEX, std::move(bytes), 0};
}
t_input_step Event(snd_seq_event_type_t type) {
    return {type, {}, 0};
}
// Input returns the error before it builds any event, so the NONE type of a failure step is never
// seen by the transport.
t_input_step Failure(int error) {
    return {SND_SEQ_EVENT_NONE, {}, error};
}
// A SysEx event another program sends to Kestrune's port.
t_input_step FromAnotherClient(Bytes bytes) {
    // Client 20 is not the 16 the transport subscribed to, so the tests expect these bytes to be
    // left out of what is read.
    return {SND_SEQ_EVENT_SYSEX, std::move(bytes), 0, 20};
}

// What the fake was asked and what it holds at the end lives here, outside the transport that
// owns the fake.
struct t_sequencer_record {
    std::string clientName;
    // Holds the last size SetInputPool accepted, which is the size asked, not the smaller size the
    // fake may report as granted.
    size_t inputPool = 0;
    std::vector<std::string> connectedTo, connectedFrom;
    std::vector<Bytes> sent; // one entry per SysEx event output
    int drains = 0;
    // Input pops from the front, so the order of the deque is the order in which the transport
    // sees steps.
    std::deque<t_input_step> input;
    // What the unit is still sending: a step comes into the input each time a read waits on an
    // empty one.
    std::deque<t_input_step> inFlight;
    // Called on every event sent, to queue the unit's answer.
    std::function<void(const Bytes&, std::deque<t_input_step>&)> unit;
    int openError = 0;
    int connectToError = 0;
    int connectFromError = 0;
    // Counts down once per refused OutputDirect call, so a value of 2 makes the first two sends
    // fail before any event is recorded.
    int outputBusyTimes = 0;     // -EAGAIN this many times before the first event is taken
    size_t grantedPool = 2000;   // what the kernel grants, whatever was asked
    // Input raises this when it pops a -ENOSPC step, before returning the error, so a hook can see
    // the loss as soon as the transport has read it.
    size_t lossesRead = 0;       // overflows the transport has read
    size_t poolRefusedAbove = 0; // when not 0, a larger pool is refused with -ENOMEM
    // Every size asked is kept in order, including the refused ones, so a test can check the whole
    // sequence of asks.
    std::vector<size_t> poolsAsked;
    // The system's ports as the listing joins them, and the root each listing was asked under.
    std::vector<device::t_midi_port> ports;
    std::vector<std::filesystem::path> listedUnder;
};

// Each call writes what it was asked into the shared record and answers from that record's fields;
// the record stays reachable after the transport takes ownership of the fake.
class FakeSequencerCalls final : public device::SequencerCalls {
public:
    explicit FakeSequencerCalls(t_sequencer_record& record) : m_record(record) {}

    // A zero openError means the open succeeds; the name is recorded either way.
    int Open(const std::string& clientName) override {
        m_record.clientName = clientName;
        return m_record.openError;
    }
    int CreatePort(const std::string&) override { return 0; }
    // Trace: with poolRefusedAbove 1000, an ask of 2000 returns -ENOMEM and leaves inputPool
    // alone, and an ask of 1000 is stored and returns min(1000, grantedPool).
    int SetInputPool(size_t events) override {
        m_record.poolsAsked.push_back(events);
        if (m_record.poolRefusedAbove != 0 && events > m_record.poolRefusedAbove)
            return -ENOMEM;
        m_record.inputPool = events;
        return static_cast<int>(std::min(events, m_record.grantedPool));
    }
    // Only these two texts resolve, and both resolve to 16:0; anything else, such as "99:9", gets
    // -EINVAL.
    int ParseAddress(const std::string& text, snd_seq_addr_t& address) override {
        if (text != "16:0" && text != "AXE-FX II")
            return -EINVAL;
        address.client = 16;
        address.port = 0;
        return 0;
    }
    // The address is recorded before the error is returned, so even a refused subscription shows
    // which port was tried.
    int ConnectTo(int, const snd_seq_addr_t& address) override {
        m_record.connectedTo.push_back(Name(address));
        return m_record.connectToError;
    }
    int ConnectFrom(int, const snd_seq_addr_t& address) override {
        m_record.connectedFrom.push_back(Name(address));
        return m_record.connectFromError;
    }
    // Busy refusals come before the checks, so a refused call records nothing; the fields are
    // checked only on an event the fake accepts.
    int OutputDirect(snd_seq_event_t& event) override {
        if (m_record.outputBusyTimes > 0) {
            --m_record.outputBusyTimes;
            return -EAGAIN;
        }
        EXPECT_EQ(event.type, SND_SEQ_EVENT_SYSEX);
        EXPECT_EQ(event.queue, SND_SEQ_QUEUE_DIRECT);
        EXPECT_EQ(event.dest.client, SND_SEQ_ADDRESS_SUBSCRIBERS);
        const auto* data = static_cast<const uint8_t*>(event.data.ext.ptr);
        // The bytes are copied out of the event's external pointer, so the record keeps them
        // however the transport later reuses its buffer.
        m_record.sent.emplace_back(data, data + event.data.ext.len);
        // The unit callback sees the copied message and queues its answer straight into input, so
        // the answer is ready for the next read without a Wait.
        if (m_record.unit)
            m_record.unit(m_record.sent.back(), m_record.input);
        // The event's length is returned as its result, the way a successful direct output is
        // reported.
        return static_cast<int>(event.data.ext.len);
    }
    int DrainOutput() override {
        ++m_record.drains;
        return 0;
    }
    // An empty input returns -EAGAIN, which makes the transport wait; Wait is where inFlight steps
    // arrive.
    int Input(snd_seq_event_t*& event) override {
        if (m_record.input.empty())
            return -EAGAIN;
        // The step is moved into m_current because m_event's data pointer points into its bytes,
        // and those bytes must stay alive until the next Input call.
        m_current = std::move(m_record.input.front());
        m_record.input.pop_front();
        if (m_current.error == -ENOSPC)
            ++m_record.lossesRead;
        if (m_current.error != 0)
            return m_current.error;
        // Clearing the event first means no field set for the previous step carries over to this
        // one.
        snd_seq_ev_clear(&m_event);
        m_event.type = m_current.type;
        m_event.source.client = m_current.sourceClient;
        m_event.source.port = 0;
        if (m_current.type == SND_SEQ_EVENT_SYSEX) {
            m_event.flags = SND_SEQ_EVENT_LENGTH_VARIABLE;
            m_event.data.ext.len = static_cast<unsigned int>(m_current.bytes.size());
            m_event.data.ext.ptr = m_current.bytes.data();
        }
        event = &m_event;
        return 0;
    }
    // At most one inFlight step moves per call, and only when input is asked for and none is
    // queued, which models a unit that is still sending. The timeout argument is ignored, so Wait
    // never blocks.
    int Wait(short events, int) override {
        if ((events & POLLIN) != 0 && m_record.input.empty() && !m_record.inFlight.empty()) {
            m_record.input.push_back(std::move(m_record.inFlight.front()));
            m_record.inFlight.pop_front();
        }
        // Input is ready whenever a step is queued; output always is.
        return (events & POLLOUT) != 0 || !m_record.input.empty() ? 1 : 0;
    }
    // The root is recorded so a test can check where the listing was asked for.
    std::vector<device::t_midi_port> ListPorts(const std::filesystem::path& root) override {
        m_record.listedUnder.push_back(root);
        return m_record.ports;
    }

private:
    // Formats an address as client:port, so {16, 0} becomes "16:0", the form the tests compare
    // against.
    static std::string Name(const snd_seq_addr_t& address) {
        return std::to_string(address.client) + ":" + std::to_string(address.port);
    }

    // The record is held by reference, so it must outlive the fake; the tests declare it before
    // the opened transport, so it is destroyed after.
    t_sequencer_record& m_record;
    // Owns the bytes that m_event.data.ext.ptr points at, from one Input call to the next.
    t_input_step m_current;
    snd_seq_event_t m_event{};
};

// Defaults to the unit's address and to the real root, so tests that do not look at /proc need no
// temporary directory.
device::t_sequencer_open Open(t_sequencer_record& record, const std::string& address = "16:0",
                              const std::filesystem::path& root = "/") {
    return device::OpenSequencerPort(address, std::make_unique<FakeSequencerCalls>(record), root);
}

// Everything the transport hands out until it has nothing more.
Bytes ReadAll(device::Transport& port, size_t bufferSize) {
    // Stops at the first status other than Done, so a Timeout on an empty input ends it, and so
    // does an InputLost, which leaves unread any bytes queued after the loss.
    Bytes all;
    Bytes buffer(bufferSize);
    for (;;) {
        // A 0ms wait reads only what is already queued, so the loop ends as soon as the input is
        // empty.
        const device::t_read_result read = port.ReadSome(buffer, 0ms);
        if (read.status != device::IoStatus::Done)
            return all;
        // Only the first count bytes of the buffer are new; the rest may still hold bytes from an
        // earlier read.
        all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<long>(read.count));
    }
}

// The kernel's way: the first chunk starts with F0, the last ends with F7, 256 bytes at most.
void QueueInChunks(std::deque<t_input_step>& input, const Bytes& message) {
    // For example, a 520-byte message becomes chunks 0–255, 256–511 and 512–519. An empty message
    // queues nothing.
    for (size_t at = 0; at < message.size(); at += 256) {
        const size_t end = std::min(message.size(), at + 256);
        input.push_back(SysexChunk(Bytes(message.begin() + static_cast<long>(at),
                                         message.begin() + static_cast<long>(end))));
    }
}

// The address given is the card name; ParseAddress turns it into 16:0, which is why both
// subscriptions record "16:0". The pool of 2000 is the first size asked.
TEST(SequencerTransport, OpensAKestruneClientSubscribedBothWays) {
    t_sequencer_record record;
    const device::t_sequencer_open opened = Open(record, "AXE-FX II");
    ASSERT_NE(opened.port, nullptr);
    EXPECT_EQ(record.clientName, "Kestrune");
    EXPECT_EQ(record.inputPool, 2000U);
    EXPECT_EQ(record.connectedTo, std::vector<std::string>{"16:0"});
    EXPECT_EQ(record.connectedFrom, std::vector<std::string>{"16:0"});
}

// In kept_at_the_default, every ask gets 200 back, less than asked, and the asks halve down to
// 250; in every_ask_refused, all four asks are refused, the pool reads 0, and the port still
// opens.
TEST(SequencerTransport, TheInputPoolIsTheLargestTheKernelGrants) {
    struct t_case {
        const char* name;
        size_t granted, refusedAbove;
        std::vector<size_t> asked;
        size_t pool;
    };
    // clang-format off
    const t_case cases[] = {
        {"all_asked",           2000, 0,    {2000},                 2000},
        {"no_memory_for_2000",  2000, 1000, {2000, 1000},           1000},
        {"kept_at_the_default", 200,  0,    {2000, 1000, 500, 250}, 200},
        {"every_ask_refused",   2000, 1,    {2000, 1000, 500, 250}, 0},
    };
    // clang-format on
    for (const t_case& c : cases) {
        // Names the failing case in the test's output, since all the cases share one body.
        SCOPED_TRACE(c.name);
        t_sequencer_record record;
        record.grantedPool = c.granted;
        record.poolRefusedAbove = c.refusedAbove;
        const device::t_sequencer_open opened = Open(record);
        ASSERT_NE(opened.port, nullptr);
        EXPECT_EQ(record.poolsAsked, c.asked);
        EXPECT_EQ(opened.port->InputPool(), c.pool);
    }
}

// Each case makes one call fail and checks the error and fault it maps to. In no_such_port,
// ParseAddress refuses "99:9", so no system error is carried and systemError stays 0.
TEST(SequencerTransport, ARefusedOpenSaysWhichPortAndWhy) {
    struct t_case {
        const char* name;
        std::string address;
        int openError, toError, fromError;
        device::PortOpenError error;
        device::OpenFault fault;
        int systemError;
    };
    // clang-format off
    const t_case cases[] = {
        {"no_sequencer",        "16:0",  -ENOENT, 0,       0,      device::PortOpenError::NotFound,         device::OpenFault::SequencerNotOpened,    ENOENT},
        {"no_such_port",        "99:9",  0,       0,       0,      device::PortOpenError::NotFound,         device::OpenFault::NoSequencerPort,       0},
        {"raw_user_holds_it",   "16:0",  0,       -EBUSY,  0,      device::PortOpenError::Busy,             device::OpenFault::SequencerBusy,         EBUSY},
        {"input_refused",       "16:0",  0,       0,       -EPERM, device::PortOpenError::PermissionDenied, device::OpenFault::SequencerRefused,      EPERM},
        {"other_refusal",       "16:0",  0,       -ENXIO,  0,      device::PortOpenError::Other,            device::OpenFault::SequencerNotConnected, ENXIO},
    };
    // clang-format on
    for (const t_case& c : cases) {
        // SCOPED_TRACE labels any failure with the case name.
        SCOPED_TRACE(c.name);
        t_sequencer_record record;
        record.openError = c.openError;
        record.connectToError = c.toError;
        record.connectFromError = c.fromError;
        const device::t_sequencer_open opened = Open(record, c.address);
        EXPECT_EQ(opened.port, nullptr);
        EXPECT_EQ(opened.error, c.error);
        EXPECT_EQ(opened.fault.kind, c.fault);
        EXPECT_EQ(opened.fault.port, c.address);
        EXPECT_EQ(opened.fault.systemError, c.systemError);
    }
}

// Parent directories are created first, so a deep /proc path can be written into an empty
// temporary root.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    fixtures::WriteFile(path, Bytes(text.begin(), text.end()));
}

// The unit's sequencer port 16:0 as the listing joins it to card 1's raw device 0.
device::t_midi_port UnitPortOverRaw() {
    // The sequencer address 16:0 equals the one ParseAddress yields, so the listing can join the
    // refused port to card 1's raw device 0.
    device::t_midi_port port;
    port.name = "hw:1,0";
    port.cardName = "AXE-FX II";
    port.portName = "AXE-FX II MIDI 1";
    port.node = device::RawMidiNode(1, 0);
    port.card = 1;
    port.device = 0;
    port.sequencer = device::t_sequencer_address{16, 0};
    return port;
}

// A subscription refused as busy names the raw device beneath the port and who holds it, from
// /proc/asound/card1/midi0's owner and /proc/<pid>/comm under the root given; where either
// cannot be found, it stays busy without a name.
TEST(SequencerTransport, ABusySubscriptionNamesTheRawDeviceBeneathAndItsHolder) {
    struct t_case {
        const char* name;
        bool joined;       // the listing joins 16:0 to hw:1,0
        const char* owner; // "Owner PID" of card 1's midi0; "" for none
        const char* comm;  // /proc/4242/comm; nullptr for none
        bool outputSide;   // the subscription from the unit's port is the one refused
        const char* rawName;
        int pid;
        const char* program;
    };
    // clang-format off
    const t_case cases[] = {
        {"held_by_an_editor",   true,  "4242", "editor", false, "hw:1,0", 4242, "editor"},
        {"refused_coming_back", true,  "4242", "editor", true,  "hw:1,0", 4242, "editor"},
        {"holder_without_comm", true,  "4242", nullptr,  false, "hw:1,0", 4242, ""},
        {"nobody_listed",       true,  "",     nullptr,  false, "",       0,    ""},
        {"no_raw_beneath",      false, "4242", "editor", false, "",       0,    ""},
    };
    // clang-format on
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        const fixtures::TempDir root;
        // The "Owner PID" line is added only when the case gives an owner, so in nobody_listed the
        // file exists but names no holder.
        std::string midi = "AXE-FX II\n\nOutput 0\n  Tx bytes     : 0\n";
        if (*c.owner != '\0')
            midi += std::string("  Owner PID    : ") + c.owner + "\n";
        WriteText(root.Path() / "proc/asound/card1/midi0", midi);
        // Without a comm file the pid is still found, so holder_without_comm expects pid 4242 with
        // an empty program name.
        if (c.comm)
            WriteText(root.Path() / "proc/4242/comm", std::string(c.comm) + "\n");
        t_sequencer_record record;
        (c.outputSide ? record.connectFromError : record.connectToError) = -EBUSY;
        if (c.joined)
            record.ports = {UnitPortOverRaw()};
        // The temporary root is passed through, so /proc is read under it and not from the machine
        // running the test.
        const device::t_sequencer_open opened = Open(record, "16:0", root.Path());
        EXPECT_EQ(opened.port, nullptr);
        EXPECT_EQ(opened.error, device::PortOpenError::Busy);
        EXPECT_EQ(opened.fault.kind, device::OpenFault::SequencerBusy);
        EXPECT_EQ(opened.fault.port, "16:0");
        EXPECT_EQ(opened.fault.systemError, EBUSY);
        // The listing is asked for exactly once, under the given root, even in no_raw_beneath,
        // where it joins nothing.
        EXPECT_EQ(record.listedUnder, std::vector<std::filesystem::path>{root.Path()});
        EXPECT_EQ(opened.fault.rawName, c.rawName);
        // ASSERT stops the case before the holder is dereferenced when the holder's presence is
        // not as expected.
        ASSERT_EQ(opened.fault.holder.has_value(), c.pid != 0);
        if (opened.fault.holder) {
            EXPECT_EQ(opened.fault.holder->pid, c.pid);
            EXPECT_EQ(opened.fault.holder->program, c.program);
        }
    }
}

// Two -EAGAIN refusals come before the first event is taken, so WriteAll must retry within its
// 200ms deadline and still send each message as one event.
TEST(SequencerTransport, EachMessageGoesAsOneDirectSysexEventAndIsDrained) {
    t_sequencer_record record;
    record.outputBusyTimes = 2;
    device::t_sequencer_open opened = Open(record);
    ASSERT_NE(opened.port, nullptr);
    const Bytes block = fake::NumberedPreset("Lead", 5);
    // The two slices are bytes 0–11 and 12–213 of the preset, so one message is short and one is
    // long; each must arrive as one event, unchanged.
    const Bytes first(block.begin(), block.begin() + 12);
    const Bytes second(block.begin() + 12, block.begin() + 214);
    EXPECT_EQ(opened.port->WriteAll(first, 200ms), device::IoStatus::Done);
    EXPECT_EQ(opened.port->WriteAll(second, 200ms), device::IoStatus::Done);
    EXPECT_EQ(record.sent, (std::vector<Bytes>{first, second}));
    // At least one drain per write; the test does not require more.
    EXPECT_GE(record.drains, 2);
}

// Clock, sensing, start and subscription events, and a SysEx event from another client, are mixed
// into the unit's chunks; only the preset's bytes may come out.
TEST(SequencerTransport, TheUnitsInputComesBackWholeWithoutRealTimeEvents) {
    struct t_case {
        const char* name;
        size_t bufferSize;
    };
    // A buffer smaller than an event hands its bytes out over several reads.
    const t_case cases[] = {{"large_buffer", 16384}, {"small_buffer", 7}};
    const Bytes preset = fake::NumberedPreset("Clean", 3);
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        t_sequencer_record record;
        device::t_sequencer_open opened = Open(record);
        ASSERT_NE(opened.port, nullptr);
        // After the clock and the chunks are queued, index 3 falls after the second chunk; once
        // SENSING is inserted there, index 5 falls after the third chunk, where START goes.
        record.input.push_back(Event(SND_SEQ_EVENT_CLOCK));
        QueueInChunks(record.input, preset);
        // Real-time events come between the chunks of a message.
        record.input.insert(record.input.begin() + 3, Event(SND_SEQ_EVENT_SENSING));
        record.input.insert(record.input.begin() + 5, Event(SND_SEQ_EVENT_START));
        record.input.push_back(Event(SND_SEQ_EVENT_PORT_SUBSCRIBED));
        record.input.push_back(FromAnotherClient({0xF0, 0x00, 0x01, 0x74, 0x03, 0x10, 0xF7}));
        // ReadAll stops only on an empty input, so every trailing step is consumed, and the final
        // emptiness check shows that none was left.
        EXPECT_EQ(ReadAll(*opened.port, c.bufferSize), preset);
        EXPECT_TRUE(record.input.empty());
    }
}

// One read must gather many chunks, not one event per read.
TEST(SequencerTransport, OneReadTakesEveryEventWaitingUpToItsBuffer) {
    // A bank's worth of events waiting: the kernel's pool would overflow if each read took one.
    const Bytes bank = fake::NumberedBank(0, 4);
    t_sequencer_record record;
    device::t_sequencer_open opened = Open(record);
    ASSERT_NE(opened.port, nullptr);
    QueueInChunks(record.input, bank);
    Bytes buffer(16384);
    const device::t_read_result read = opened.port->ReadSome(buffer, 0ms);
    ASSERT_EQ(read.status, device::IoStatus::Done);
    // A read stops only when less than a chunk's worth of room is left, so a 16384-byte buffer
    // gets at least 16128 bytes.
    EXPECT_GE(read.count, buffer.size() - 256);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<long>(read.count)),
              Bytes(bank.begin(), bank.begin() + static_cast<long>(read.count)));
    Bytes all(buffer.begin(), buffer.begin() + static_cast<long>(read.count));
    // The rest is read with the same buffer size, and the whole must equal the bank, with nothing
    // lost or repeated at the boundary.
    const Bytes rest = ReadAll(*opened.port, buffer.size());
    all.insert(all.end(), rest.begin(), rest.end());
    EXPECT_EQ(all, bank);
}

// The message chunks come before the overflow, so the first read returns the ten-byte answer
// whole, and the loss shows only on the next read.
TEST(SequencerTransport, BytesThatCameBeforeAnOverflowAreHandedOutFirst) {
    t_sequencer_record record;
    device::t_sequencer_open opened = Open(record);
    ASSERT_NE(opened.port, nullptr);
    const Bytes answer = kModelAnswer;
    QueueInChunks(record.input, answer);
    record.input.push_back(Failure(-ENOSPC));
    Bytes buffer(64);
    const device::t_read_result first = opened.port->ReadSome(buffer, 50ms);
    ASSERT_EQ(first.status, device::IoStatus::Done);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<long>(first.count)), answer);
    EXPECT_EQ(opened.port->ReadSome(buffer, 50ms).status, device::IoStatus::InputLost);
    // The loss is reported once; the input is then empty, so the read after it times out.
    EXPECT_EQ(opened.port->ReadSome(buffer, 50ms).status, device::IoStatus::Timeout);
}

// RealTimeDropped is keyed by MIDI status byte: 0xF8 clock, 0xFE active sensing, 0xFA start. Only
// the three clocks from client 16 count; the one from client 20 does not.
TEST(SequencerTransport, CountsTheUnitsRealTimeEventsItDrops) {
    t_sequencer_record record;
    device::t_sequencer_open opened = Open(record);
    ASSERT_NE(opened.port, nullptr);
    for (int tick = 0; tick < 3; ++tick)
        record.input.push_back(Event(SND_SEQ_EVENT_CLOCK));
    record.input.push_back(Event(SND_SEQ_EVENT_SENSING));
    t_input_step foreignClock = Event(SND_SEQ_EVENT_CLOCK);
    foreignClock.sourceClient = 20;
    record.input.push_back(foreignClock);
    QueueInChunks(record.input, kModelAnswer);
    EXPECT_EQ(ReadAll(*opened.port, 64), kModelAnswer);
    EXPECT_EQ(opened.port->RealTimeDropped(0xF8), 3U);
    EXPECT_EQ(opened.port->RealTimeDropped(0xFE), 1U);
    EXPECT_EQ(opened.port->RealTimeDropped(0xFA), 0U);
    // 0x10 is not a real-time status, so it counts 0.
    EXPECT_EQ(opened.port->RealTimeDropped(0x10), 0U);
}

// Each status is reported once per step: -ENOSPC gives InputLost, an empty input gives Timeout and
// -ENODEV gives PortGone.
TEST(SequencerTransport, AnOverflowedInputIsLostInputAndSilenceATimeout) {
    t_sequencer_record record;
    device::t_sequencer_open opened = Open(record);
    ASSERT_NE(opened.port, nullptr);
    record.input.push_back(Failure(-ENOSPC));
    Bytes buffer(64);
    EXPECT_EQ(opened.port->ReadSome(buffer, 50ms).status, device::IoStatus::InputLost);
    EXPECT_EQ(opened.port->ReadSome(buffer, 50ms).status, device::IoStatus::Timeout);
    record.input.push_back(Failure(-ENODEV));
    EXPECT_EQ(opened.port->ReadSome(buffer, 50ms).status, device::IoStatus::PortGone);
}

// A unit behind the fake: answers the model query, and the bank request with the bank in
// kernel-sized chunks, an overflow after `lostAfterPresets` presets when given.
std::function<void(const Bytes&, std::deque<t_input_step>&)>
UnitAnswering(const Bytes& bank, std::optional<size_t> lostAfterPresets = {}) {
    // A message whose fifth byte is 0x7F is answered as the model query, after a clock, so the
    // session must skip a real-time event before the answer.
    return [bank, lostAfterPresets](const Bytes& sent, std::deque<t_input_step>& input) {
        if (sent.size() > 5 && sent[4] == 0x7F) {
            input.push_back(Event(SND_SEQ_EVENT_CLOCK));
            QueueInChunks(input, kModelAnswer);
            return;
        }
        if (sent.size() > 5 && sent[5] == 0x1C) {
            // With lostAfterPresets 10, end is 10 × size / 128, the first ten presets of a
            // 128-preset bank; multiplying before dividing keeps the fraction exact when the size
            // divides by 128.
            const size_t end =
                lostAfterPresets ? *lostAfterPresets * bank.size() / 128 : bank.size();
            QueueInChunks(input, Bytes(bank.begin(), bank.begin() + static_cast<long>(end)));
            if (lostAfterPresets)
                input.push_back(Failure(-ENOSPC));
        }
    };
}

// Opens the fake, then asks a session for bank 0 with 300ms for the answer and for silence.
device::t_receive_outcome ReceiveBankA(t_sequencer_record& record) {
    device::t_sequencer_open opened = Open(record);
    EXPECT_NE(opened.port, nullptr);
    device::t_receive_options options;
    options.timeout = 300ms;
    options.silence = 300ms;
    device::ReceiveSession session(*opened.port, options);
    return session.ReceiveBank(0);
}

// With no loss, the unit's answer is the bank in chunks, and the session must return it unchanged.
TEST(SequencerTransport, ABankBackedUpOverTheSequencerComesByteExact) {
    const Bytes bank = fake::NumberedBank(0);
    t_sequencer_record record;
    record.unit = UnitAnswering(bank);
    const device::t_receive_outcome outcome = ReceiveBankA(record);
    EXPECT_EQ(outcome.kind, device::ReceiveResult::Received);
    EXPECT_EQ(outcome.bytes, bank);
}

// The unit sends ten presets and then an overflow, so the session must report lost input, return
// no bytes and say that ten presets came.
TEST(SequencerTransport, ABackupThatMeetsLostInputFailsAndSaysSo) {
    t_sequencer_record record;
    record.unit = UnitAnswering(fake::NumberedBank(0), 10);
    const device::t_receive_outcome outcome = ReceiveBankA(record);
    EXPECT_EQ(outcome.kind, device::ReceiveResult::InputLost);
    EXPECT_TRUE(outcome.bytes.empty());
    EXPECT_EQ(outcome.stop, device::ReceiveStop::InputLost);
    EXPECT_EQ(outcome.presetsReceived, 10u);
}

// Replies to each preset message; lost input instead of the reply to message `lostAt`.
std::function<void(const Bytes&, std::deque<t_input_step>&)> UnitReplying(size_t lostAt) {
    // The counter sits behind a shared pointer so every copy of the std::function counts the same
    // messages.
    auto count = std::make_shared<size_t>(0);
    return [count, lostAt](const Bytes& sent, std::deque<t_input_step>& input) {
        if (sent.size() > 5 && sent[4] == 0x7F) {
            QueueInChunks(input, kModelAnswer);
            return;
        }
        // Only messages that are not the model query are counted, starting at 1, so a lostAt of 0
        // never matches and the unit always replies.
        if (++*count == lostAt) {
            input.push_back(Failure(-ENOSPC));
            return;
        }
        // The reply carries the sent message's sixth byte at index 6. For 0x00 there, the XOR of
        // bytes 0–7 is 0xE2, masked to 0x62, the same check byte kModelAnswer carries.
        Bytes reply{0xF0, 0x00, 0x01, 0x74, 0x03, 0x64, sent[5], 0x00, 0x00, 0xF7};
        uint8_t check = 0;
        for (size_t i = 0; i < 8; ++i)
            check = static_cast<uint8_t>(check ^ reply[i]);
        reply[8] = static_cast<uint8_t>(check & 0x7F);
        QueueInChunks(input, reply);
    };
}

// The whole send is one model query plus 34 preset messages. With lostAt 4, the loss replaces the
// reply to the fourth preset message, and the send stops there after 1 + 4 events.
TEST(SequencerTransport, ASendOverTheSequencerGoesWholeAndLostInputStopsItThere) {
    const Bytes preset = fake::NumberedPreset("Crunch", 7);
    struct t_case {
        const char* name;
        size_t lostAt; // 0: never
        device::SendResult result;
        size_t eventsSent; // the model query and the preset's messages
    };
    // clang-format off
    const t_case cases[] = {
        {"whole",           0, device::SendResult::Sent,      1 + 34},
        {"lost_at_block_3", 4, device::SendResult::InputLost, 1 + 4},
    };
    // clang-format on
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        t_sequencer_record record;
        record.unit = UnitReplying(c.lostAt);
        device::t_sequencer_open opened = Open(record);
        ASSERT_NE(opened.port, nullptr);
        device::t_send_options options;
        options.timeout = 300ms;
        device::SendSession session(*opened.port, options);
        const device::t_send_outcome outcome = session.Send(preset);
        EXPECT_EQ(outcome.kind, c.result);
        ASSERT_EQ(record.sent.size(), c.eventsSent);
        Bytes presetSent;
        // Event 0 is the model query; the rest joined together must be a prefix of the preset, so
        // the messages went out unchanged and in order.
        for (size_t i = 1; i < record.sent.size(); ++i)
            presetSent.insert(presetSent.end(), record.sent[i].begin(), record.sent[i].end());
        EXPECT_EQ(presetSent,
                  Bytes(preset.begin(), preset.begin() + static_cast<long>(presetSent.size())));
        // Only the loss case checks where the send stopped and how the last message ended.
        if (c.lostAt != 0) {
            EXPECT_EQ(outcome.stop, device::SendStop::Message);
            EXPECT_EQ(outcome.lastMessage.end, device::MessageEnd::InputLost);
        }
    }
}

// A unit whose first `losses` bank dumps overflow the input after 10 presets: the kernel drops
// presets 10 to 19, and the rest of the dump is still on its way when the loss is read. A
// `queryLosses` first model answers are lost the same way.
std::function<void(const Bytes&, std::deque<t_input_step>&)>
UnitLosingDumps(const Bytes& bank, t_sequencer_record& record, size_t losses,
                size_t queryLosses = 0) {
    // Shared counters keep the number of queries and bank requests across the copies of the
    // std::function.
    auto requests = std::make_shared<size_t>(0);
    auto queries = std::make_shared<size_t>(0);
    return [bank, &record, losses, queryLosses, requests,
            queries](const Bytes& sent, std::deque<t_input_step>& input) {
        // One preset's size, taking the bank as 128 equal presets.
        const size_t preset = bank.size() / 128;
        if (sent.size() > 5 && sent[4] == 0x7F) {
            if (++*queries <= queryLosses)
                input.push_back(Failure(-ENOSPC));
            else
                QueueInChunks(input, kModelAnswer);
            return;
        }
        // Any message other than the model query and the bank request gets no answer.
        if (sent.size() <= 5 || sent[5] != 0x1C)
            return;
        // After `losses` lost dumps, the next request gets the whole bank.
        if (++*requests > losses) {
            QueueInChunks(input, bank);
            return;
        }
        // Presets 0–9 are queued now, then the loss; presets 20 to the end go into inFlight and
        // reach input one step per Wait, and presets 10–19 never arrive.
        QueueInChunks(input, Bytes(bank.begin(), bank.begin() + static_cast<long>(10 * preset)));
        input.push_back(Failure(-ENOSPC));
        QueueInChunks(record.inFlight,
                      Bytes(bank.begin() + static_cast<long>(20 * preset), bank.end()));
    };
}

// Counts the bank requests sent, meaning the events with 0x1C as their sixth byte, the same test
// the fake unit uses.
size_t BankRequests(const t_sequencer_record& record) {
    return static_cast<size_t>(
        std::count_if(record.sent.begin(), record.sent.end(),
                      [](const Bytes& sent) { return sent.size() > 5 && sent[5] == 0x1C; }));
}

// The bank is asked for at most three times: lost_three_times stops after three requests with ten
// presets. A lost model answer also asks again, as attempt 2, without another bank request.
TEST(SequencerTransport, ABankWhoseInputWasLostIsAskedForAgainTwiceAtMost) {
    struct t_case {
        const char* name;
        size_t losses, queryLosses;
        device::ReceiveResult result;
        size_t requests;
        std::vector<int> askedAgain; // the attempts told, in order
    };
    // clang-format off
    const t_case cases[] = {
        {"never_lost",         0, 0, device::ReceiveResult::Received,  1, {}},
        {"lost_once",          1, 0, device::ReceiveResult::Received,  2, {2}},
        {"lost_twice",         2, 0, device::ReceiveResult::Received,  3, {2, 3}},
        {"lost_three_times",   3, 0, device::ReceiveResult::InputLost, 3, {2, 3}},
        {"model_answer_lost",  0, 1, device::ReceiveResult::Received,  1, {2}},
        {"answer_then_dump",   1, 1, device::ReceiveResult::Received,  2, {2, 3}},
    };
    // clang-format on
    const Bytes bank = fake::NumberedBank(1);
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        t_sequencer_record record;
        record.unit = UnitLosingDumps(bank, record, c.losses, c.queryLosses);
        device::t_sequencer_open opened = Open(record);
        ASSERT_NE(opened.port, nullptr);
        device::t_receive_options options;
        options.timeout = 300ms;
        options.silence = 300ms;
        std::vector<int> askedAgain;
        device::t_session_hooks hooks;
        // Each notice must name bank 1 and three attempts; only the attempt numbers are collected,
        // in order.
        hooks.askingAgain = [&](const device::t_asking_again& again) {
            EXPECT_EQ(again.bank, 1);
            EXPECT_EQ(again.attempts, 3);
            askedAgain.push_back(again.attempt);
        };
        device::ReceiveSession session(*opened.port, options, hooks);
        const device::t_receive_outcome outcome = session.ReceiveBank(1);
        EXPECT_EQ(outcome.kind, c.result);
        EXPECT_EQ(BankRequests(record), c.requests);
        EXPECT_EQ(askedAgain, c.askedAgain);
        if (c.result == device::ReceiveResult::Received) {
            // The tail of a lost dump never ran into the next one: it had come before it was
            // asked.
            EXPECT_TRUE(record.inFlight.empty());
            EXPECT_EQ(outcome.bytes, bank);
        } else {
            EXPECT_TRUE(outcome.bytes.empty());
            EXPECT_EQ(outcome.stop, device::ReceiveStop::InputLost);
            EXPECT_EQ(outcome.presetsReceived, 10u);
        }
    }
}

// The stop comes only once the loss has been read, while the dump's tail is still in flight; the
// receive must end as cancelled, after one request.
TEST(SequencerTransport, AStopAskedForWhileALostDumpRunsOutEndsTheReceive) {
    t_sequencer_record record;
    record.unit = UnitLosingDumps(fake::NumberedBank(0), record, 1);
    device::t_sequencer_open opened = Open(record);
    ASSERT_NE(opened.port, nullptr);
    device::t_receive_options options;
    options.timeout = 300ms;
    options.silence = 300ms;
    device::t_session_hooks hooks;
    // Only the waits look: the stop comes in the wait for the lost dump's end.
    hooks.cancelRequested = [] { return false; };
    hooks.stopWaiting = [&] { return record.lossesRead > 0; };
    device::ReceiveSession session(*opened.port, options, hooks);
    const device::t_receive_outcome outcome = session.ReceiveBank(0);
    EXPECT_EQ(outcome.kind, device::ReceiveResult::Cancelled);
    EXPECT_EQ(outcome.stop, device::ReceiveStop::Cancelled);
    EXPECT_EQ(BankRequests(record), 1u);
    // The tail is still queued, which shows the receive ended before the lost dump had run out.
    EXPECT_FALSE(record.inFlight.empty());
}

} // namespace
