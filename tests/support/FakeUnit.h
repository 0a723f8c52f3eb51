// A fake unit on a pseudo-terminal in raw mode: the code under test opens PortPath() as it opens
// a raw MIDI node, and the fake reads and answers on the master side, on a thread of its own.
// Each test sets how it behaves; it records every message it received.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <termios.h>

namespace fake {

using Bytes = std::vector<uint8_t>;

struct FakeUnitBehaviour {
    // The model byte of the answer to the model query; none: the query goes unanswered.
    std::optional<uint8_t> model = 0x03;
    // The model bytes of the first answers to the model query, in order; `model` after them: a
    // unit whose answer changes between two questions of one session.
    std::vector<uint8_t> firstModels;
    // Reply 64 <function> 00 to each message of a dump it receives.
    bool replies = true;
    // Every reply (the model answer included) waits this long.
    std::chrono::microseconds replyDelay{0};
    // Dump messages are counted from 0 across the whole send (requests are not counted).
    std::optional<size_t> errorAtMessage; // reply errorCode to it, and go on replying
    uint8_t errorCode = 0x05;
    std::optional<size_t> hangUpAtMessage; // close the master side on receiving it
    // Heartbeats, tuner data and notices between messages, real-time bytes (F8, FE) inside
    // them, in everything the fake writes.
    bool noise = false;
    // Send the tempo heartbeat this often, all the time, as a unit with its MIDI output on does.
    std::optional<std::chrono::milliseconds> heartbeatEvery;
    // Take bytes at this pace, as a 5-pin MIDI wire does (320 us a byte); 0: at once.
    std::chrono::microseconds byteTime{0};
    // What it writes in answer to a bank or system data request.
    Bytes dumpAnswer;
    // Hang up after writing this many bytes of the answer.
    std::optional<size_t> hangUpAfterAnswerBytes;
    // Refuse such a request with this error code instead.
    std::optional<uint8_t> requestError;
    // Written before the code under test opens the port: input that waits for it, as stale
    // replies do.
    Bytes upFront;
    // Written at once with the answer to the model query, before and after it.
    Bytes beforeModelAnswer;
    Bytes afterModelAnswer;
    // The answer to the model query, or the replies to dump messages and requests, with a
    // wrong check byte.
    bool wrongCheckOnModelAnswer = false;
    bool wrongCheckOnDumpReplies = false;
    // Heartbeats without a pause, all the time, as fast as the port takes them.
    bool floods = false;
    // Send a status message of the unit's format that is none of a dump's (function 23, as a
    // looper status, with a right check byte) this often, all the time.
    std::optional<std::chrono::milliseconds> statusEvery;
    // Write the dump answer in pieces of this many bytes, each after this pause: a dump that
    // flows slowly (0: at once).
    size_t answerPiece = 0;
    std::chrono::milliseconds answerPiecePause{0};
    // Called once while such an answer is written, after its first piece and before the next:
    // what another program does while the dump comes.
    std::function<void()> whileAnswering;
    // Leave the terminal in its default (cooked) mode, as a terminal port is before it is used.
    bool cookedTerminal = false;
    // Sit on this device node instead of a pseudo-terminal: the raw side of a virtual MIDI port
    // of the real kernel, which the code under test reaches through another port or the
    // sequencer. PortPath() is then empty.
    std::string deviceNode;
    // The presets the unit holds, by preset number (bank * 128 + slot), as whole presets
    // numbered for their place. With a memory, a whole preset received (header to footer, every
    // check byte right) is stored at the number its header carries, the edit buffer (7F 00) not
    // stored; a bank request is answered from the memory (what it holds of that bank, in slot
    // order) unless dumpAnswer is set; the system data request is answered with systemData.
    // The system data is preset-shaped slots, as the Axe-Fx II sends it (MadeUpSystemData,
    // RealShapedSystemData): a whole preset received numbered for a system slot (03 xx on the
    // Axe-Fx II, SystemSlotsHigh) is stored in systemData at its slot, not in the memory.
    std::optional<std::map<int, Bytes>> memory;
    Bytes systemData;
    // Answer the firmware version request (function 08) with this major and minor number;
    // none: it is taken as any other message.
    std::optional<std::pair<uint8_t, uint8_t>> firmware;
    // Refuse the short request (08 alone) as too short (error 0C), answering only 08 00 00.
    bool firmwareWantsZeros = false;
    // Answer the end of an edit session (function 42) with 64 42 00, as the unit does (when it
    // replies at all); it is recorded in Received() either way and is no dump message.
    bool answersSessionEnd = true;
    // Send the MIDI clock (F8) this often, all the time, as a unit that sends its tempo does.
    std::optional<std::chrono::milliseconds> clockEvery;
    // The user cabs the unit holds, by cab number (1 ...), each a whole cab dump. With cabs, a
    // cab request (function 19) is answered with the cab held in that slot (nothing for an empty
    // one), and a whole cab received (header to footer, every check byte and the footer right)
    // is stored where its header sends it: a user cab here, a scratchpad or the current cab slot
    // apart (ScratchpadCab, CurrentSlotCab). Each cab message is replied to as a preset's are.
    std::optional<std::map<int, Bytes>> cabs;
    // Answer a cab request with the cab's header naming the current cab slot (7F), as a preset
    // asked for comes numbered 7F 00, instead of its own slot.
    bool cabAnswerForCurrentSlot = false;
    // Leave cab requests unanswered: neither a cab nor a reply comes.
    bool cabRequestsIgnored = false;
};

// A memory of made-up presets: every slot of the first `banks` banks, named "Unit A000" ...,
// numbered for its place.
std::map<int, Bytes> MadeUpMemory(int banks, uint8_t model = 0x03, int dataBlocks = 32);

// User cabs 1 to `count` in their real shape: the real cab (realdata's FreakIR.syx) placed in each
// slot for an Axe-Fx II where the real dumps are, else cabs built in code named "Unit cab 1" ...
// with samples of their own.
std::map<int, Bytes> HeldCabs(int count, uint8_t model = 0x03);

// F0 00 01 74 <model> 64 <function> <error> <check> F7: the unit's reply.
Bytes ReplyMessage(uint8_t model, uint8_t function, uint8_t error);

class FakeUnit {
public:
    explicit FakeUnit(FakeUnitBehaviour behaviour);
    FakeUnit(const FakeUnit&) = delete;
    FakeUnit& operator=(const FakeUnit&) = delete;
    ~FakeUnit();

    // The slave side's path: what --port would name.
    const std::string& PortPath() const { return m_slavePath; }
    // Every message received, in order, the model query and requests included.
    std::vector<Bytes> Received() const;
    // The dump messages received (all but the model query, the requests and 42), joined.
    Bytes DumpReceived() const;
    // When the last byte was taken from the wire.
    std::chrono::steady_clock::time_point LastByteTime() const;
    // How long writing the last dump answer took, from its request's end to its last byte.
    std::chrono::steady_clock::duration AnswerWriteTime() const;
    // The same for every dump answer it wrote, added up: the unit's own time to dump them.
    std::chrono::steady_clock::duration AnswersWriteTime() const;
    // The answers to bank and system data requests written whole so far.
    size_t AnswersWritten() const;
    // The time its replies have waited, as slept (a loaded machine oversleeps).
    std::chrono::steady_clock::duration ReplyWaitTime() const;
    // Replies before whose writing more bytes had come: the sender did not wait for them, and
    // more than one message was in flight (seen only when replies wait, replyDelay).
    size_t SentBeforeReply() const;
    // The terminal's mode is the one it was given when the fake was made.
    bool TerminalModeAsMade() const;
    // What the memory holds at the end (empty without a memory).
    std::map<int, Bytes> Memory() const;
    // The bank as the memory holds it: its presets in slot order, back to back.
    Bytes HeldBank(int bank) const;
    // The system data it holds at the end: as given, or as received since.
    Bytes SystemData() const;
    // The user cabs it holds at the end (empty without cabs).
    std::map<int, Bytes> Cabs() const;
    // The cab that came for scratchpad 1 to 4, or the current cab slot; empty when none did.
    Bytes ScratchpadCab(int scratchpad) const;
    Bytes CurrentSlotCab() const;
    // Waits until every byte written to the port before the call has been taken and answered:
    // one look at the wire that began after the call found nothing more. True at once when the
    // fake has stopped reading (it hung up); false when the deadline passed first. While it writes
    // an answer nobody reads (a dump whose receive stopped), it takes nothing.
    bool WaitUntilAllTaken(std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;
    // Waits until at least `count` messages have been received; false at the deadline.
    bool WaitUntilReceived(size_t count,
                           std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;
    // Stops the thread; the master side closes (the port hangs up). Called by the destructor.
    void Stop();

private:
    void OpenDeviceNode();
    void Run();
    void BeatWhenDue();
    void WriteAnswer(const Bytes& answer);
    void Take(uint8_t byte);
    void Answer(const Bytes& message);
    void AnswerFromMemory(const Bytes& request);
    void Remember(const Bytes& message);
    // Once a system slot came: the system data by slot, from what was held and what came.
    void RememberSystemSlot(const Bytes& preset);
    void Reply(uint8_t model, uint8_t function, uint8_t error);
    void AnswerModelQuery(uint8_t model);
    void AnswerFirmwareRequest(uint8_t model, const Bytes& request);
    // After the reply delay, with real-time bytes inside when noisy.
    void WriteReply(const Bytes& reply);
    void AnswerCabRequest(const Bytes& request);
    void RememberCab(const Bytes& message);
    void Flood();
    bool Write(const Bytes& bytes);
    void HangUp();

    FakeUnitBehaviour m_behaviour;
    int m_master = -1;
    int m_slave = -1; // held open so that the master never sees the slave side closed
    std::string m_slavePath;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed; // a message came, the wire was found empty, or
                                               // the thread ended
    std::vector<Bytes> m_received;
    size_t m_emptyLooks = 0; // looks at the wire that found nothing to read
    bool m_reading = true;   // false once the thread has ended
    std::chrono::steady_clock::time_point m_lastByte;
    std::chrono::steady_clock::duration m_answerWriteTime{};
    std::chrono::steady_clock::duration m_answersWriteTime{};
    std::chrono::steady_clock::duration m_replyWaitTime{};
    size_t m_sentBeforeReply = 0;
    size_t m_answersWritten = 0;
    size_t m_modelAnswers = 0;
    size_t m_bytesLeftInRead = 0; // bytes of the last read after the one being taken

    Bytes m_current;
    Bytes m_incomingPreset; // the messages of the preset coming, from its header
    std::optional<std::map<int, Bytes>> m_systemSlots; // the system data once a slot came
    bool m_inside = false;
    size_t m_dumpMessages = 0;
    std::chrono::steady_clock::time_point m_nextBeat;
    std::chrono::steady_clock::time_point m_nextStatus;
    std::chrono::steady_clock::time_point m_nextClock;
    termios m_madeMode{};
    Bytes m_incomingCab; // the messages of the cab coming, from its header
    std::map<int, Bytes> m_scratchpadCabs;
    Bytes m_currentSlotCab;
};

} // namespace fake
