/*
 * Emulates a MIDI unit for tests on a pseudo-terminal master, or on a given device node. The
 * constructor starts a thread that runs Run: it reads bytes, Take assembles them into F0…F7
 * messages, and Answer uses FakeUnitBehaviour to pick a response. That response may be a model
 * answer, a firmware or cab answer, a dump answer, or a reply, after the message is counted and
 * possibly remembered. The same thread writes the timed heartbeats, status messages, clock bytes
 * and floods between reads. Test threads read state under m_mutex and are woken through m_changed.
 * Stop must end the thread before the master descriptor is closed.
 */
#include "support/FakeUnit.h"

#include "support/Fixtures.h"
#include "support/UnitDumps.h"
#include "sysex/CabDump.h"
#include "sysex/DumpFormat.h"
#include "sysex/PresetCheck.h"
#include "sysex/SysexMessages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace fake {

namespace {

using Clock = std::chrono::steady_clock;

// F0 and F7 frame a system exclusive message; F8 and FE are real-time bytes, which may appear
// anywhere, even inside a message.
constexpr uint8_t kStart = 0xF0;
constexpr uint8_t kEnd = 0xF7;
constexpr uint8_t kClock = 0xF8;
constexpr uint8_t kActiveSensing = 0xFE;

// The check byte is computed over everything pushed before it, so it goes after the payload and
// before F7. For example, model 03, function 64 and a two-byte payload give a ten-byte message.
Bytes UnitMessage(uint8_t model, uint8_t function, const Bytes& payload) {
    // Byte by byte: GCC 12 at -O3 takes an insert into a fresh six-byte vector for an overflow.
    Bytes message;
    // Six header bytes, the check byte and F7 make the eight beyond the payload.
    message.reserve(payload.size() + 8);
    for (const uint8_t byte :
         {kStart, uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x74}, model, function})
        message.push_back(byte);
    for (const uint8_t byte : payload)
        message.push_back(byte);
    message.push_back(sysex::CheckByte(message));
    message.push_back(kEnd);
    return message;
}

// Heartbeat, tuner data and a name notice, with real-time bytes between them.
Bytes Chatter(uint8_t model) {
    // The bare heartbeat has no payload and no check byte, the same seven bytes BeatWhenDue
    // writes, with a clock byte before it and an active-sensing byte after it.
    Bytes chatter{kClock, kStart, 0x00, 0x01, 0x74, model, 0x10, kEnd, kActiveSensing};
    const Bytes tuner = UnitMessage(model, 0x0D, {0x21, 0x40});
    const Bytes notice = UnitMessage(model, 0x0F, {'A', 'm', 'p'});
    chatter.insert(chatter.end(), tuner.begin(), tuner.end());
    chatter.push_back(kClock);
    chatter.insert(chatter.end(), notice.begin(), notice.end());
    return chatter;
}

// Real-time bytes after the F0 and before the F7 of each message.
Bytes WithRealTimeInside(const Bytes& bytes) {
    Bytes noisy;
    noisy.reserve(bytes.size() + bytes.size() / 50);
    for (const uint8_t byte : bytes) {
        // FE goes before F7 and F8 after F0, so both added bytes fall strictly inside each
        // message: F0 7F F7 becomes F0 F8 7F FE F7.
        if (byte == kEnd)
            noisy.push_back(kActiveSensing);
        noisy.push_back(byte);
        if (byte == kStart)
            noisy.push_back(kClock);
    }
    return noisy;
}

// An exact match only, so any other model byte or check byte is not taken as a model query.
bool IsModelQuery(const Bytes& message) {
    return message == Bytes{0xF0, 0x00, 0x01, 0x74, 0x7F, 0x00, 0x7A, 0xF7};
}

bool IsDumpRequest(const Bytes& message) {
    // Classified only by the function byte (1C, or 43 for system data) and a minimum length; the
    // model byte is not looked at.
    return message.size() >= 8 && (message[5] == 0x1C || message[5] == 0x43);
}

bool IsSessionEnd(const Bytes& message) {
    // Exactly eight bytes means function 42 with no payload.
    return message.size() == 8 && message[5] == 0x42;
}

bool IsCabRequest(const Bytes& message) {
    // Nine bytes leave at least one slot byte at index 6 ahead of the check byte and F7.
    return message.size() >= 9 && message[5] == 0x19;
}

bool IsCabMessage(const Bytes& message) {
    // Any function from the cab header through the cab footer counts, so the cab functions are
    // taken to be one contiguous range.
    return message.size() >= 8 && message[5] >= sysex::kFunctionCabHeader &&
           message[5] <= sysex::kFunctionCabFooter;
}

} // namespace

// Keys run from 1 to count, so a count of 0 or less gives an empty map. The dereferenced
// placements assume every slot asked for is valid for the model.
std::map<int, Bytes> HeldCabs(int count, uint8_t model) {
    std::map<int, Bytes> cabs;
    const std::optional<std::filesystem::path> realData = fixtures::RealDataDir();
    // An empty real cab is what makes the loop build cabs in code instead.
    const Bytes real = realData && model == sysex::kModelAxeFx2
                           ? fixtures::ReadFile(*realData / "other" / "FreakIR.syx")
                           : Bytes{};
    for (int cab = 1; cab <= count; ++cab) {
        const sysex::t_cab_place place{sysex::t_cab_place::Kind::UserCab, cab};
        if (!real.empty()) {
            cabs[cab] = *sysex::PlaceCab(real, place);
            continue;
        }
        cabs[cab] = fixtures::MakeCabDumpAt("Unit cab " + std::to_string(cab),
                                            *sysex::CabSlotBytes(model, place), model,
                                            static_cast<uint32_t>(cab));
    }
    return cabs;
}

std::map<int, Bytes> MadeUpMemory(int banks, uint8_t model, int dataBlocks) {
    std::map<int, Bytes> memory;
    for (int number = 0; number < banks * 128; ++number) {
        // The bank letter is number / 128. The slot is three digits, from 1000 + number % 128 with
        // its leading 1 dropped. For example, 130 gives 'B' and "1002".substr(1), so "B002".
        const std::string slot = std::string(1, static_cast<char>('A' + number / 128)) +
                                 std::to_string(1000 + number % 128).substr(1);
        memory[number] = NumberedPreset("Unit " + slot, number, model, dataBlocks);
    }
    return memory;
}

// Function 64 carries the function being replied to and an error code; Answer uses 00 for
// accepted.
Bytes ReplyMessage(uint8_t model, uint8_t function, uint8_t error) {
    return UnitMessage(model, 0x64, {function, error});
}

// With a device node, no pseudo-terminal is made, so m_slave stays -1, PortPath is empty and
// TerminalModeAsMade is false.
FakeUnit::FakeUnit(FakeUnitBehaviour behaviour) : m_behaviour(std::move(behaviour)) {
    if (!m_behaviour.deviceNode.empty()) {
        OpenDeviceNode();
        return;
    }
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const char* name = ::ptsname(m_master);
    if (name == nullptr)
        throw std::runtime_error("no pseudo-terminal name");
    m_slavePath = name;
    // The slave is opened here to set its mode; the destructor closes it only after Stop.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &raw) != 0)
        throw std::runtime_error("pseudo-terminal slave not opened");
    if (!m_behaviour.cookedTerminal) {
        ::cfmakeraw(&raw);
        if (::tcsetattr(m_slave, TCSANOW, &raw) != 0)
            throw std::runtime_error("pseudo-terminal not raw");
    }
    // Read after the optional raw setting, so TerminalModeAsMade compares against the mode
    // actually set; the non-blocking master then makes Write and Run poll rather than block.
    if (::tcgetattr(m_slave, &m_madeMode) != 0)
        throw std::runtime_error("pseudo-terminal mode unknown");
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // upFront is written before the thread starts, so it sits waiting for the code under test when
    // it opens the port.
    if (!Write(m_behaviour.upFront))
        throw std::runtime_error("bytes up front not written");
    m_thread = std::thread([this] { Run(); });
}

void FakeUnit::OpenDeviceNode() {
    // Opened non-blocking for the same reason the pseudo-terminal master is made so.
    m_master = ::open(m_behaviour.deviceNode.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        throw std::runtime_error("device node " + m_behaviour.deviceNode + " not opened");
    if (!Write(m_behaviour.upFront))
        throw std::runtime_error("bytes up front not written");
    m_thread = std::thread([this] { Run(); });
}

FakeUnit::~FakeUnit() {
    // The thread is joined before the slave is closed.
    Stop();
    if (m_slave >= 0)
        ::close(m_slave);
}

void FakeUnit::Stop() {
    // Set before joining: Run, Write and WriteAnswer all check it, so the join waits at most about
    // one poll timeout, sleep or pause. A second Stop finds the thread unjoinable, and HangUp does
    // nothing once m_master is -1.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    HangUp();
}

void FakeUnit::HangUp() {
    if (m_master >= 0)
        ::close(m_master);
    // Setting -1 ends the loops in Run, Write and WriteAnswer, including when Answer hangs up from
    // the thread itself.
    m_master = -1;
}

bool FakeUnit::WaitUntilAllTaken(std::chrono::milliseconds deadline) const {
    std::unique_lock lock(m_mutex);
    // Answers are written on the reading thread before its next poll. A later empty poll therefore
    // means every byte written earlier was read and answered.
    const size_t lookedBefore = m_emptyLooks;
    return m_changed.wait_for(lock, deadline,
                              [&] { return !m_reading || m_emptyLooks > lookedBefore; });
}

bool FakeUnit::WaitUntilReceived(size_t count, std::chrono::milliseconds deadline) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, deadline, [&] {
        return !m_reading || m_received.size() >= count;
    }) && m_received.size() >= count;
}

std::vector<Bytes> FakeUnit::Received() const {
    const std::lock_guard lock(m_mutex);
    return m_received;
}

Bytes FakeUnit::DumpReceived() const {
    Bytes joined;
    for (const Bytes& message : Received()) {
        // Only the model query, dump requests and session end are dropped; firmware and cab
        // requests are joined with the dump messages.
        if (!IsModelQuery(message) && !IsDumpRequest(message) && !IsSessionEnd(message))
            joined.insert(joined.end(), message.begin(), message.end());
    }
    return joined;
}

Clock::time_point FakeUnit::LastByteTime() const {
    const std::lock_guard lock(m_mutex);
    return m_lastByte;
}

Clock::duration FakeUnit::AnswerWriteTime() const {
    const std::lock_guard lock(m_mutex);
    return m_answerWriteTime;
}

size_t FakeUnit::AnswersWritten() const {
    const std::lock_guard lock(m_mutex);
    return m_answersWritten;
}

Clock::duration FakeUnit::AnswersWriteTime() const {
    const std::lock_guard lock(m_mutex);
    return m_answersWriteTime;
}

bool FakeUnit::TerminalModeAsMade() const {
    termios now{};
    if (m_slave < 0)
        return false;
    if (::tcgetattr(m_slave, &now) != 0)
        return false;
    // Compares the four flag words and the whole c_cc array, but not the line speeds.
    return now.c_iflag == m_madeMode.c_iflag && now.c_oflag == m_madeMode.c_oflag &&
           now.c_cflag == m_madeMode.c_cflag && now.c_lflag == m_madeMode.c_lflag &&
           std::equal(std::begin(now.c_cc), std::end(now.c_cc), std::begin(m_madeMode.c_cc));
}

Clock::duration FakeUnit::ReplyWaitTime() const {
    const std::lock_guard lock(m_mutex);
    return m_replyWaitTime;
}

void FakeUnit::Run() {
    // Its destructor clears m_reading and wakes waiters on every way out of Run, including the
    // early return after a failed read.
    struct EndedTold {
        FakeUnit& unit;
        ~EndedTold() {
            {
                const std::lock_guard lock(unit.m_mutex);
                unit.m_reading = false;
            }
            unit.m_changed.notify_all();
        }
    } endedTold{*this};
    std::array<uint8_t, 4096> buffer{};
    const auto byteTime = m_behaviour.byteTime;
    std::optional<Clock::time_point> wireStart;
    size_t taken = 0;
    // All schedules start now, so the first heartbeat, status message and clock byte are due on
    // the first pass.
    m_nextBeat = Clock::now();
    m_nextStatus = Clock::now();
    m_nextClock = Clock::now();
    while (!m_stop && m_master >= 0) {
        BeatWhenDue();
        Flood();
        pollfd entry{m_master, POLLIN, 0};
        // When flooding, a zero timeout keeps Flood writing without pause; otherwise 5 ms bounds
        // both the idle wait and how late a timed write can be. A failed poll also counts as an
        // empty look.
        if (::poll(&entry, 1, m_behaviour.floods ? 0 : 5) <= 0) {
            {
                const std::lock_guard lock(m_mutex);
                ++m_emptyLooks;
            }
            m_changed.notify_all();
            continue;
        }
        // At the 5-pin rate, one byte at a time, each at its own time on the wire.
        const size_t want = byteTime.count() > 0 ? 1 : buffer.size();
        const ssize_t got = ::read(m_master, buffer.data(), want);
        // A read of 0 or a hard error ends the thread; EAGAIN and EINTR only retry.
        if (got <= 0) {
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            return;
        }
        const auto now = Clock::now();
        {
            const std::lock_guard lock(m_mutex);
            m_lastByte = now;
        }
        // Answer may hang up partway through a buffer, and the bytes left in it are then dropped.
        for (ssize_t index = 0; index < got && m_master >= 0; ++index) {
            // WriteReply uses this to tell that the sender had already sent more before the reply.
            m_bytesLeftInRead = static_cast<size_t>(got - index - 1);
            Take(buffer[static_cast<size_t>(index)]);
        }
        if (byteTime.count() > 0) {
            // Pacing is measured from the first byte, so sleep errors do not add up. After the nth
            // byte the loop waits until wireStart + n × byteTime; at 320 µs, the third byte ends
            // at 960 µs.
            if (!wireStart)
                wireStart = now;
            ++taken;
            std::this_thread::sleep_until(*wireStart + byteTime * static_cast<int64_t>(taken));
        }
    }
}

void FakeUnit::BeatWhenDue() {
    // Model 03 stamps the timed messages even when the model query goes unanswered.
    const uint8_t model = m_behaviour.model.value_or(0x03);
    if (m_behaviour.statusEvery && Clock::now() >= m_nextStatus) {
        // Each deadline moves by one period per write, so after a stall one write per pass is made
        // until the schedule catches up.
        m_nextStatus += *m_behaviour.statusEvery;
        Write(UnitMessage(model, 0x23, {0x01, 0x00}));
    }
    if (m_behaviour.clockEvery && Clock::now() >= m_nextClock) {
        m_nextClock += *m_behaviour.clockEvery;
        Write({kClock});
    }
    if (!m_behaviour.heartbeatEvery || Clock::now() < m_nextBeat)
        return;
    m_nextBeat += *m_behaviour.heartbeatEvery;
    Write({kStart, 0x00, 0x01, 0x74, model, 0x10, kEnd});
}

void FakeUnit::Flood() {
    if (!m_behaviour.floods)
        return;
    const uint8_t model = m_behaviour.model.value_or(0x03);
    Bytes beats;
    // 512 heartbeats of seven bytes each, 3584 bytes per call.
    for (int beat = 0; beat < 512; ++beat)
        beats.insert(beats.end(), {kStart, 0x00, 0x01, 0x74, model, 0x10, kEnd});
    // As much as the port takes now; the rest of the chunk is dropped, the next comes at once.
    [[maybe_unused]] const ssize_t written = ::write(m_master, beats.data(), beats.size());
}

// At once, or piece by piece with a pause before each. Nothing else is written meanwhile: the
// unit never puts a message inside another.
void FakeUnit::WriteAnswer(const Bytes& answer) {
    if (m_behaviour.answerPiece == 0) {
        Write(answer);
        return;
    }
    // Checking m_stop keeps a slowly paced answer from holding up Stop. A 10-byte answer in pieces
    // of 4 goes out as 4, 4 and 2.
    for (size_t at = 0; at < answer.size() && !m_stop; at += m_behaviour.answerPiece) {
        std::this_thread::sleep_for(m_behaviour.answerPiecePause);
        const size_t length = std::min(m_behaviour.answerPiece, answer.size() - at);
        Write(Bytes(answer.begin() + static_cast<std::ptrdiff_t>(at),
                    answer.begin() + static_cast<std::ptrdiff_t>(at + length)));
        if (at == 0 && m_behaviour.whileAnswering)
            m_behaviour.whileAnswering();
    }
}

void FakeUnit::Take(uint8_t byte) {
    // F0 always starts a new message, dropping an unfinished one. Bytes outside a message are
    // ignored, and real-time bytes inside one are kept in it.
    if (byte == kStart) {
        m_current = {byte};
        m_inside = true;
        return;
    }
    if (!m_inside)
        return;
    m_current.push_back(byte);
    if (byte != kEnd)
        return;
    m_inside = false;
    {
        const std::lock_guard lock(m_mutex);
        // Recorded before Answer runs, so WaitUntilReceived sees it even when the answer hangs up
        // or writes for a long time.
        m_received.push_back(m_current);
    }
    m_changed.notify_all();
    Answer(m_current);
}

void FakeUnit::Answer(const Bytes& message) {
    const uint8_t model = m_behaviour.model.value_or(0x03);
    // The chatter goes before any answer; if it cannot be written, the message goes unanswered.
    if (m_behaviour.noise && !Write(Chatter(model)))
        return;
    if (IsModelQuery(message)) {
        // Every query is counted, answered or not. With firstModels {05} and model 03, the first
        // query gets 05 and later ones get 03; with no model set, later ones go unanswered.
        const size_t asked = m_modelAnswers++;
        if (asked < m_behaviour.firstModels.size())
            AnswerModelQuery(m_behaviour.firstModels[asked]);
        else if (m_behaviour.model)
            AnswerModelQuery(model);
        return;
    }
    if (IsSessionEnd(message)) {
        if (m_behaviour.answersSessionEnd && m_behaviour.replies)
            Reply(model, 0x42, 0x00);
        return;
    }
    // The order of these checks decides the answer: a firmware or cab request is never treated as
    // a dump message. A request error wins over memory, and memory is used only when no dumpAnswer
    // is set.
    if (m_behaviour.firmware && message.size() > 5 && message[5] == 0x08) {
        AnswerFirmwareRequest(model, message);
        return;
    }
    if (m_behaviour.cabs && IsCabRequest(message)) {
        AnswerCabRequest(message);
        return;
    }
    if (IsDumpRequest(message) && m_behaviour.requestError) {
        Reply(model, message[5], *m_behaviour.requestError);
        return;
    }
    if (IsDumpRequest(message) && m_behaviour.memory && m_behaviour.dumpAnswer.empty()) {
        AnswerFromMemory(message);
        return;
    }
    if (IsDumpRequest(message)) {
        // The time measured includes the piece pauses and the 50 ms before a hang-up.
        const auto start = Clock::now();
        Bytes answer =
            m_behaviour.noise ? WithRealTimeInside(m_behaviour.dumpAnswer) : m_behaviour.dumpAnswer;
        // min keeps an answer shorter than the limit whole.
        if (m_behaviour.hangUpAfterAnswerBytes)
            answer.resize(std::min(answer.size(), *m_behaviour.hangUpAfterAnswerBytes));
        WriteAnswer(answer);
        if (m_behaviour.hangUpAfterAnswerBytes) {
            // Give the bytes written a moment to reach the slave side before the line drops.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            HangUp();
        }
        const std::lock_guard lock(m_mutex);
        m_answerWriteTime = Clock::now() - start;
        m_answersWriteTime += m_answerWriteTime;
        ++m_answersWritten;
        return;
    }
    // Every message that reaches this point is counted, whatever its function.
    const size_t index = m_dumpMessages++;
    if (m_behaviour.hangUpAtMessage && index == *m_behaviour.hangUpAtMessage) {
        HangUp();
        return;
    }
    if (!(m_behaviour.errorAtMessage && index == *m_behaviour.errorAtMessage))
        Remember(message);
    // A message of five bytes or fewer is treated as function 0.
    const uint8_t function = message.size() > 5 ? message[5] : 0;
    if (m_behaviour.errorAtMessage && index == *m_behaviour.errorAtMessage)
        Reply(model, function, m_behaviour.errorCode);
    else if (m_behaviour.replies)
        Reply(model, function, 0x00);
    if (m_behaviour.noise && function == sysex::kFunctionFooter)
        Write(UnitMessage(model, 0x14, {0x00, 0x05}));
}

// A preset is stored once its footer came and it is whole; a message refused with an error is
// not taken, so the preset it belongs to is never stored.
void FakeUnit::Remember(const Bytes& message) {
    // Cab messages are diverted before preset handling whenever cabs are held.
    if (m_behaviour.cabs && IsCabMessage(message)) {
        RememberCab(message);
        return;
    }
    if (!m_behaviour.memory || message.size() < 8)
        return;
    const uint8_t function = message[5];
    // A header restarts the collection, dropping whatever came before it.
    if (function == sysex::kFunctionHeader)
        m_incomingPreset.clear();
    m_incomingPreset.insert(m_incomingPreset.end(), message.begin(), message.end());
    if (function != sysex::kFunctionFooter)
        return;
    Bytes preset;
    // The swap leaves the collection empty for the next preset.
    preset.swap(m_incomingPreset);
    if (!sysex::IsWholePreset(preset, preset[sysex::kModelByteOffset]) || preset[6] == 0x7F)
        return;
    if (preset[6] == SystemSlotsHigh(preset[sysex::kModelByteOffset])) {
        RememberSystemSlot(preset);
        return;
    }
    const std::lock_guard lock(m_mutex);
    (*m_behaviour.memory)[preset[6] * 128 + preset[7]] = preset;
}

// The system data's slots in slot order, the one received put in at its own.
void FakeUnit::RememberSystemSlot(const Bytes& preset) {
    const std::lock_guard lock(m_mutex);
    // On the first system slot received, the map is seeded by splitting systemData into presets
    // keyed by their slot byte. A received slot then overwrites its own.
    if (!m_systemSlots) {
        m_systemSlots.emplace();
        for (Bytes& held : PresetsOf(m_behaviour.systemData))
            (*m_systemSlots)[held[7]] = std::move(held);
    }
    (*m_systemSlots)[preset[7]] = preset;
}

// A bank: what the memory holds of it, in slot order. The system data: as given.
void FakeUnit::AnswerFromMemory(const Bytes& request) {
    const uint8_t model = m_behaviour.model.value_or(0x03);
    // A bank 3 request to model 03 is also served from the system data.
    const bool system = request[5] == 0x43 || (model == 0x03 && request[6] == 3);
    const Bytes answer = system ? SystemData() : HeldBank(request[6]);
    const auto start = Clock::now();
    // Written without the lock held; SystemData and HeldBank take it themselves.
    WriteAnswer(m_behaviour.noise ? WithRealTimeInside(answer) : answer);
    const std::lock_guard lock(m_mutex);
    m_answerWriteTime = Clock::now() - start;
    m_answersWriteTime += m_answerWriteTime;
    ++m_answersWritten;
}

std::map<int, Bytes> FakeUnit::Memory() const {
    const std::lock_guard lock(m_mutex);
    // A copy made under the lock, empty without a memory.
    return m_behaviour.memory.value_or(std::map<int, Bytes>{});
}

Bytes FakeUnit::SystemData() const {
    const std::lock_guard lock(m_mutex);
    if (!m_systemSlots)
        return m_behaviour.systemData;
    Bytes joined;
    for (const auto& [slot, bytes] : *m_systemSlots)
        joined.insert(joined.end(), bytes.begin(), bytes.end());
    return joined;
}

Bytes FakeUnit::HeldBank(int bank) const {
    const std::lock_guard lock(m_mutex);
    Bytes held;
    if (!m_behaviour.memory)
        return held;
    // lower_bound up to the next bank's first key: bank 2 covers keys 256 to 383.
    for (auto it = m_behaviour.memory->lower_bound(bank * 128);
         it != m_behaviour.memory->end() && it->first < (bank + 1) * 128; ++it)
        held.insert(held.end(), it->second.begin(), it->second.end());
    return held;
}

void FakeUnit::Reply(uint8_t model, uint8_t function, uint8_t error) {
    Bytes reply = ReplyMessage(model, function, error);
    if (m_behaviour.wrongCheckOnDumpReplies)
        reply[reply.size() - 2] ^= 0x01;
    WriteReply(reply);
}

void FakeUnit::AnswerModelQuery(uint8_t model) {
    Bytes answer = ReplyMessage(model, 0x00, 0x00);
    if (m_behaviour.wrongCheckOnModelAnswer)
        answer[answer.size() - 2] ^= 0x01;
    // Bytes before, answer and bytes after go through a single WriteReply, so the delay applies
    // once and noise covers all three.
    Bytes written = m_behaviour.beforeModelAnswer;
    written.insert(written.end(), answer.begin(), answer.end());
    written.insert(written.end(), m_behaviour.afterModelAnswer.begin(),
                   m_behaviour.afterModelAnswer.end());
    WriteReply(written);
}

// F0 00 01 74 <model> 08 <major> <minor> <check> F7; the short request refused as too short
// when the fake wants 08 00 00.
void FakeUnit::AnswerFirmwareRequest(uint8_t model, const Bytes& request) {
    constexpr size_t kShortRequestSize = 8;
    // Eight bytes is a request with nothing after function 08.
    if (m_behaviour.firmwareWantsZeros && request.size() <= kShortRequestSize) {
        Reply(model, 0x08, 0x0C);
        return;
    }
    // Answer calls this only when firmware is set.
    WriteReply(
        UnitMessage(model, 0x08, {m_behaviour.firmware->first, m_behaviour.firmware->second}));
}

void FakeUnit::WriteReply(const Bytes& reply) {
    if (m_behaviour.replyDelay.count() > 0) {
        const auto start = Clock::now();
        std::this_thread::sleep_for(m_behaviour.replyDelay);
        const std::lock_guard lock(m_mutex);
        m_replyWaitTime += Clock::now() - start;
    }
    // A sender that waits for each reply has sent nothing more by now.
    pollfd entry{m_master, POLLIN, 0};
    // Bytes still waiting in the current read buffer, or readable on the master, both count as
    // sent before the reply.
    if (m_bytesLeftInRead > 0 || ::poll(&entry, 1, 0) > 0) {
        const std::lock_guard lock(m_mutex);
        ++m_sentBeforeReply;
    }
    Write(m_behaviour.noise ? WithRealTimeInside(reply) : reply);
}

// The cab held in the slot asked for, as a whole cab dump; nothing for a slot that holds none.
void FakeUnit::AnswerCabRequest(const Bytes& request) {
    if (m_behaviour.cabRequestsIgnored)
        return;
    const uint8_t model = m_behaviour.model.value_or(0x03);
    const size_t slotBytes = sysex::HasTwoByteCabSlot(model) ? 2 : 1;
    // A one-byte slot is the byte + 1, so slot 0 is cab 1. For two-byte slots, 01 02 gives 131.
    int cab = request[6] + 1;
    if (slotBytes == 2)
        cab = request[6] * 128 + request[7] + 1;
    Bytes answer;
    {
        const std::lock_guard lock(m_mutex);
        // Answer calls this only when cabs are set.
        if (const auto held = m_behaviour.cabs->find(cab); held != m_behaviour.cabs->end())
            answer = held->second;
    }
    if (answer.empty())
        return;
    if (m_behaviour.cabAnswerForCurrentSlot)
        answer = *sysex::PlaceCab(answer, {sysex::t_cab_place::Kind::CurrentSlot, 0});
    const auto start = Clock::now();
    WriteAnswer(m_behaviour.noise ? WithRealTimeInside(answer) : answer);
    const std::lock_guard lock(m_mutex);
    m_answerWriteTime = Clock::now() - start;
    m_answersWriteTime += m_answerWriteTime;
}

// A cab is stored once its footer came and it is whole, where its header sends it.
void FakeUnit::RememberCab(const Bytes& message) {
    // Collected like a preset, with a header restarting it.
    if (message[5] == sysex::kFunctionCabHeader)
        m_incomingCab.clear();
    m_incomingCab.insert(m_incomingCab.end(), message.begin(), message.end());
    if (message[5] != sysex::kFunctionCabFooter)
        return;
    Bytes cab;
    cab.swap(m_incomingCab);
    if (sysex::CheckCab(cab).fault != sysex::CabFault::None)
        return;
    // The first message, the header, decides where the whole cab is stored.
    const sysex::t_next_message header = sysex::NextMessage(cab, 0);
    const sysex::t_cab_place place = sysex::CabPlaceOf(header.message);
    const std::lock_guard lock(m_mutex);
    switch (place.kind) {
    case sysex::t_cab_place::Kind::UserCab:
        (*m_behaviour.cabs)[place.number] = cab;
        break;
    case sysex::t_cab_place::Kind::Scratchpad:
        m_scratchpadCabs[place.number] = cab;
        break;
    case sysex::t_cab_place::Kind::CurrentSlot:
        m_currentSlotCab = cab;
        break;
    // A cab with an unknown place is dropped.
    case sysex::t_cab_place::Kind::Unknown:
        break;
    }
}

std::map<int, Bytes> FakeUnit::Cabs() const {
    const std::lock_guard lock(m_mutex);
    return m_behaviour.cabs.value_or(std::map<int, Bytes>{});
}

Bytes FakeUnit::ScratchpadCab(int scratchpad) const {
    const std::lock_guard lock(m_mutex);
    const auto held = m_scratchpadCabs.find(scratchpad);
    return held == m_scratchpadCabs.end() ? Bytes{} : held->second;
}

Bytes FakeUnit::CurrentSlotCab() const {
    const std::lock_guard lock(m_mutex);
    return m_currentSlotCab;
}

size_t FakeUnit::SentBeforeReply() const {
    const std::lock_guard lock(m_mutex);
    return m_sentBeforeReply;
}

bool FakeUnit::Write(const Bytes& bytes) {
    size_t done = 0;
    // Partial writes continue from where they stopped. On EAGAIN or a zero write, the loop waits
    // up to 5 ms for room. It returns false when a hard error, Stop or a hang-up cuts the write
    // short; empty bytes give true at once.
    while (done < bytes.size() && !m_stop && m_master >= 0) {
        const ssize_t written = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd entry{m_master, POLLOUT, 0};
        ::poll(&entry, 1, 5);
    }
    return done == bytes.size();
}

} // namespace fake
