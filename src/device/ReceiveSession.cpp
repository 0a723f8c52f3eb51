#include "ReceiveSession.h"

#include "DeviceMessages.h"
#include "PresetLayout.h"
#include "UnitInput.h"
#include "sysex/DumpFormat.h"
#include "sysex/DumpLayout.h"
#include "sysex/SysexMessages.h"
#include "sysex/SystemDump.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <utility>

namespace device {

namespace {

// The system dump is taken to be among the dump functions or of its request's function; its
// layout is not published.
using sysex::kFirstDumpFunction;

// The function byte of a message begun, once it has come and the message is of the unit's format.
std::optional<uint8_t> FunctionSoFar(std::span<const uint8_t> begun) {
    if (begun.size() <= sysex::kFunctionByteOffset ||
        !std::equal(sysex::kMakerPrefix.begin(), sysex::kMakerPrefix.end(), begun.begin()))
        return std::nullopt;
    return begun[sysex::kFunctionByteOffset];
}

using sysex::IsPresetFunction;

class ReceiveRun {
public:
    ReceiveRun(Transport& port, const t_receive_options& options, const t_session_hooks& hooks,
               std::optional<int> bank)
        : m_port(port), m_options(options), m_hooks(hooks), m_input(port, WaitStopOf(hooks)),
          m_bank(bank) {}

    t_receive_outcome Run();

private:
    bool AskModel();
    bool TakeModel(uint8_t model);
    bool Request();
    bool Collect();
    bool EndOfDump();
    bool OfTheDump(uint8_t function) const;
    bool Keeps(const t_unit_message& message) const;
    bool DumpBytesFlowed();
    bool DumpMessageUnderWay() const;
    bool Take(const t_unit_message& message);
    bool TakeHeader(const t_unit_message& message);
    void CountPreset();
    std::optional<int> SlotsBank() const;
    bool CheckBank();
    bool CheckSystemData();
    bool Cancelled();
    bool Stop(ReceiveResult kind, ReceiveStop stop);

    Transport& m_port;
    const t_receive_options& m_options;
    const t_session_hooks& m_hooks;
    UnitInput m_input;
    std::optional<int> m_bank;
    uint8_t m_model = 0;
    std::vector<uint8_t> m_dump;
    size_t m_messages = 0;
    std::optional<size_t> m_brokenAfter; // dump messages whole before the first cut-off one
    std::optional<int> m_slot;           // number of the last header that came
    std::optional<size_t> m_presetStart; // where in m_dump the open preset begins
    size_t m_headers = 0;                // presets begun
    std::optional<Clock::time_point> m_completeAt; // when a bank's 128th preset came whole
    // The unfinished message last looked at: which one (messages begun) and its size.
    std::pair<size_t, size_t> m_lastBegun{0, 0};
    std::set<uint8_t> m_otherFunctions; // functions of the unit's messages left out of the dump
    t_receive_outcome m_outcome;
};

t_receive_outcome ReceiveRun::Run() {
    m_outcome.bank = m_bank;
    m_outcome.timeout = m_options.timeout;
    m_outcome.silence = m_options.silence;
    m_outcome.maxBytes = m_options.maxBytes;
    if (!AskModel() || !Request() || !Collect())
        return m_outcome;
    if (SlotsBank() ? !CheckBank() : !CheckSystemData())
        return m_outcome;
    m_outcome.kind = ReceiveResult::Received;
    m_outcome.stop = ReceiveStop::None;
    m_outcome.bytes = std::move(m_dump);
    return m_outcome;
}

bool ReceiveRun::AskModel() {
    if (m_options.knownModel)
        return TakeModel(*m_options.knownModel);
    const t_model_answer answer = QueryModel(m_input, m_options.timeout);
    m_outcome.modelQuery = answer.end;
    m_outcome.heartbeatSeen = answer.heartbeatSeen;
    if (answer.end != AskEnd::Answered)
        return Stop(ResultOf<ReceiveResult>(answer.end), ReceiveStop::ModelQuery);
    return TakeModel(answer.model);
}

bool ReceiveRun::TakeModel(uint8_t model) {
    m_model = model;
    m_outcome.unitModel = m_model;
    if (!IsKnownModel(m_model))
        return Stop(ReceiveResult::UnknownModel, ReceiveStop::UnknownModel);
    if (m_bank && (*m_bank < 0 || *m_bank >= BankCountOfModel(m_model)))
        return Stop(ReceiveResult::BankOutOfRange, ReceiveStop::BankMissing);
    return true;
}

bool ReceiveRun::Request() {
    const std::vector<uint8_t> request =
        m_bank ? BankDumpRequest(m_model, static_cast<uint8_t>(*m_bank))
               : SystemDataRequest(m_model);
    const IoStatus written = m_port.WriteAll(request, m_options.timeout);
    if (written == IoStatus::PortGone)
        return Stop(ReceiveResult::PortGone, ReceiveStop::GoneWhileRequesting);
    if (written == IoStatus::Timeout)
        return Stop(ReceiveResult::Timeout, ReceiveStop::RequestNotTaken);
    return true;
}

bool ReceiveRun::Collect() {
    auto end = Clock::now() + m_options.silence;
    for (;;) {
        if (Cancelled())
            return false;
        const t_unit_message message = m_input.Next(std::min(end, Clock::now() + kCancelLookEvery));
        if (message.status == InputStatus::PortGone)
            return Stop(ReceiveResult::PortGone, ReceiveStop::GoneWhileCollecting);
        if (message.status == InputStatus::InputLost)
            return Stop(ReceiveResult::InputLost, ReceiveStop::InputLost);
        // Only the dump's own bytes hold the end off, those of a message still flowing too.
        if (DumpBytesFlowed() || (message.status == InputStatus::Message && Keeps(message)))
            end = Clock::now() + m_options.silence;
        if (m_completeAt && !DumpMessageUnderWay())
            end = std::min(end, *m_completeAt + m_options.grace);
        if (message.status == InputStatus::Timeout) {
            if (Clock::now() < end)
                continue;
            return EndOfDump();
        }
        if (message.brokenBefore > 0 && !m_brokenAfter)
            m_brokenAfter = m_messages;
        if (!Take(message))
            return false;
    }
}

// The silence has come. A message of the dump left unfinished makes it cut off; the unfinished
// bytes of anything else (a heartbeat, noise) are no part of it.
bool ReceiveRun::EndOfDump() {
    if (m_messages == 0) {
        if (!m_bank && !m_otherFunctions.empty()) {
            m_outcome.otherFunctions.assign(m_otherFunctions.begin(), m_otherFunctions.end());
            return Stop(ReceiveResult::NothingCame, ReceiveStop::OnlyOtherMessages);
        }
        return Stop(ReceiveResult::NothingCame, ReceiveStop::NothingCame);
    }
    const std::optional<uint8_t> unfinished = FunctionSoFar(m_input.Reassembler().CurrentMessage());
    if (unfinished && OfTheDump(*unfinished) && !m_brokenAfter)
        m_brokenAfter = m_messages;
    return true;
}

// A message of the dump has begun and not yet ended.
bool ReceiveRun::DumpMessageUnderWay() const {
    const std::optional<uint8_t> function = FunctionSoFar(m_input.Reassembler().CurrentMessage());
    return function && OfTheDump(*function);
}

// The presets of a bank are numbered for it; the Axe-Fx II's system data comes as 128 such
// presets numbered 03 00 .. 03 7F and is collected, ended and checked as a bank of that id_hi.
// What an XL or XL+ sends for its system data is not known: none.
std::optional<int> ReceiveRun::SlotsBank() const {
    if (m_bank)
        return m_bank;
    if (m_model == sysex::kModelAxeFx2)
        return sysex::kSystemSlotsHigh;
    return std::nullopt;
}

bool ReceiveRun::OfTheDump(uint8_t function) const {
    if (SlotsBank())
        return IsPresetFunction(function);
    const uint8_t requestFunction = SystemDataRequest(m_model)[sysex::kFunctionByteOffset];
    return function == requestFunction || function >= kFirstDumpFunction;
}

bool ReceiveRun::Keeps(const t_unit_message& message) const {
    const IncomingKind kind = message.incoming.kind;
    return (kind == IncomingKind::Dump || kind == IncomingKind::Other) &&
           OfTheDump(message.incoming.function);
}

// Bytes came into an unfinished message of the dump since the last look.
bool ReceiveRun::DumpBytesFlowed() {
    const MessageReassembler& input = m_input.Reassembler();
    const std::pair<size_t, size_t> begun{input.MessagesBegun(), input.CurrentMessage().size()};
    const bool grew = begun != m_lastBegun;
    m_lastBegun = begun;
    const std::optional<uint8_t> function = FunctionSoFar(input.CurrentMessage());
    return grew && function && OfTheDump(*function);
}

bool ReceiveRun::Take(const t_unit_message& message) {
    const t_incoming& incoming = message.incoming;
    switch (incoming.kind) {
    case IncomingKind::Reply:
        if (incoming.errorCode != kReplyDone &&
            (incoming.answeredFunction == kFunctionBankRequest ||
             incoming.answeredFunction == kFunctionSystemRequestXl)) {
            m_outcome.errorCode = incoming.errorCode;
            return Stop(ReceiveResult::UnitError, ReceiveStop::UnitError);
        }
        return true;
    case IncomingKind::Dump:
    case IncomingKind::Other:
        if (Keeps(message))
            break;
        m_otherFunctions.insert(incoming.function);
        return true;
    default:
        return true;
    }
    if (incoming.model != m_model) {
        m_outcome.dumpModel = incoming.model;
        return Stop(ReceiveResult::ModelMismatch, ReceiveStop::OtherModel);
    }
    if (m_dump.size() + message.bytes.size() > m_options.maxBytes)
        return Stop(ReceiveResult::BrokenDump, ReceiveStop::TooManyBytes);
    if (incoming.function == sysex::kFunctionHeader && !TakeHeader(message))
        return false;
    m_dump.insert(m_dump.end(), message.bytes.begin(), message.bytes.end());
    ++m_messages;
    if (incoming.function == sysex::kFunctionFooter)
        CountPreset();
    return true;
}

// A preset begins. A bank has 128: the unit's count is wrong from the 129th on.
bool ReceiveRun::TakeHeader(const t_unit_message& message) {
    m_presetStart = m_dump.size();
    m_slot.reset();
    if (message.bytes.size() == sysex::kHeaderMessageSize)
        m_slot = PresetNumber(message.bytes[sysex::kPresetNumberHigh],
                              message.bytes[sysex::kPresetNumberLow]);
    if (!SlotsBank() || ++m_headers <= static_cast<size_t>(kPresetsPerBank))
        return true;
    m_outcome.slot = m_slot;
    m_outcome.messageIndex = 0;
    return Stop(ReceiveResult::BrokenDump, ReceiveStop::MoreThanABank);
}

void ReceiveRun::CountPreset() {
    ++m_outcome.presetsReceived;
    if (SlotsBank() && m_outcome.presetsReceived == static_cast<size_t>(kPresetsPerBank))
        m_completeAt = Clock::now();
    if (!m_hooks.progress || !m_presetStart)
        return;
    const std::span<const uint8_t> preset =
        std::span<const uint8_t>(m_dump).subspan(*m_presetStart);
    const auto signature = sysex::LeadingDumpHeader(preset);
    m_hooks.progress(
        {m_outcome.presetsReceived,
         SlotsBank() ? static_cast<size_t>(kPresetsPerBank) : m_outcome.presetsReceived,
         m_slot.value_or(0),
         signature ? sysex::ReadPresetName(*signature, preset) : std::string()});
}

bool ReceiveRun::CheckBank() {
    const int bank = *SlotsBank();
    // The system data is what was asked for: not refused for being the system data.
    const t_preset_layout layout = m_bank ? LayOutPresets(m_dump) : LayOutPresetMessages(m_dump);
    const size_t whole = layout.presets.size();
    auto at = [&](size_t presetIndex, size_t messageIndex) {
        m_outcome.slot = bank * kPresetsPerBank + static_cast<int>(presetIndex);
        m_outcome.messageIndex = messageIndex;
    };
    if (m_brokenAfter) {
        // The cut-off message is missing from the dump: count whole presets up to where it was.
        size_t index = 0;
        size_t messages = 0;
        while (index < whole && messages + layout.presets[index].messages.size() <= *m_brokenAfter)
            messages += layout.presets[index++].messages.size();
        at(index, *m_brokenAfter - messages);
        return Stop(ReceiveResult::BrokenDump, ReceiveStop::MessageCutOff);
    }
    if (!IsSound(layout)) {
        at(layout.fault.presetIndex, layout.fault.messageIndex);
        if (layout.fault.slot)
            m_outcome.slot = layout.fault.slot;
        m_outcome.layoutFault = layout.fault;
        return Stop(ReceiveResult::BrokenDump, ReceiveStop::NotSound);
    }
    for (size_t index = 0; index < whole; ++index) {
        const int expected = bank * kPresetsPerBank + static_cast<int>(index);
        if (layout.presets[index].number != expected) {
            at(index, 0);
            m_outcome.slot = layout.presets[index].number;
            m_outcome.presetIndex = index;
            m_outcome.expectedSlot = expected;
            return Stop(ReceiveResult::BrokenDump, ReceiveStop::Misnumbered);
        }
    }
    if (whole != kPresetsPerBank) {
        at(std::min(whole, static_cast<size_t>(kPresetsPerBank)), 0);
        return Stop(ReceiveResult::ShortDump,
                    whole < kPresetsPerBank ? ReceiveStop::Short : ReceiveStop::NotABank);
    }
    return true;
}

// The system data of a unit whose layout is not known: its messages, each whole with a right
// check byte; when it comes preset-shaped (nothing but presets' messages), whole presets.
bool ReceiveRun::CheckSystemData() {
    const auto all = std::span<const uint8_t>(m_dump);
    size_t position = 0;
    size_t index = 0;
    bool presetShaped = true;
    while (position < all.size()) {
        const sysex::t_next_message next = sysex::NextMessage(all, position);
        if (next.error != sysex::MessageSplitError::None || !HasRightCheckByte(next.message)) {
            m_outcome.messageIndex = index;
            return Stop(ReceiveResult::BrokenDump, ReceiveStop::SystemCheckByte);
        }
        presetShaped = presetShaped && next.message.size() > sysex::kFunctionByteOffset &&
                       IsPresetFunction(next.message[sysex::kFunctionByteOffset]);
        position = next.end;
        ++index;
    }
    if (m_brokenAfter) {
        m_outcome.messageIndex = *m_brokenAfter;
        return Stop(ReceiveResult::BrokenDump, ReceiveStop::SystemCutOff);
    }
    if (!presetShaped)
        return true;
    const t_preset_layout layout = LayOutPresetMessages(m_dump);
    if (IsSound(layout))
        return true;
    m_outcome.slot = layout.fault.slot;
    m_outcome.presetIndex = layout.fault.presetIndex;
    m_outcome.messageIndex = layout.fault.messageIndex;
    m_outcome.layoutFault = layout.fault;
    return Stop(ReceiveResult::BrokenDump, ReceiveStop::NotSound);
}

bool ReceiveRun::Cancelled() {
    if (!m_hooks.cancelRequested || !m_hooks.cancelRequested())
        return false;
    Stop(ReceiveResult::Cancelled, ReceiveStop::Cancelled);
    return true;
}

bool ReceiveRun::Stop(ReceiveResult kind, ReceiveStop stop) {
    m_outcome.kind = kind;
    m_outcome.stop = stop;
    return false;
}

enum class RunOut { Quiet, PortGone, Cancelled, Endless };

// The unit goes on sending the rest of a dump whose input was lost: asked again at once, that
// tail would run into the new dump. Drops what comes until no byte of a dump message has come
// for the silence; Endless once more than a dump's bytes came meanwhile.
RunOut LetTheDumpRunOut(Transport& port, const t_receive_options& options,
                        const t_session_hooks& hooks, bool bank, uint8_t model) {
    const uint8_t requestFunction = SystemDataRequest(model)[sysex::kFunctionByteOffset];
    auto ofTheDump = [&](std::optional<uint8_t> function) {
        return function && (bank ? IsPresetFunction(*function)
                                 : *function == requestFunction || *function >= kFirstDumpFunction);
    };
    const std::function<bool()> stop = WaitStopOf(hooks);
    MessageReassembler input;
    std::array<uint8_t, 4096> buffer{};
    size_t taken = 0;
    std::pair<size_t, size_t> begun{0, 0};
    auto end = Clock::now() + options.silence;
    while (Clock::now() < end) {
        if (stop && stop())
            return RunOut::Cancelled;
        const auto wait = std::chrono::ceil<Milliseconds>(end - Clock::now());
        const t_read_result read = port.ReadSome(buffer, std::min(wait, kCancelLookEvery));
        if (read.status == IoStatus::PortGone)
            return RunOut::PortGone;
        // Timeout, or more input lost: the tail is dropped either way.
        if (read.status != IoStatus::Done)
            continue;
        taken += read.count;
        if (taken > options.maxBytes)
            return RunOut::Endless;
        input.Push(std::span<const uint8_t>(buffer.data(), read.count));
        bool dumpBytes = false;
        while (input.HasMessage())
            dumpBytes = ofTheDump(FunctionSoFar(input.TakeMessage())) || dumpBytes;
        const std::pair<size_t, size_t> now{input.MessagesBegun(), input.CurrentMessage().size()};
        dumpBytes = dumpBytes || (now != begun && ofTheDump(FunctionSoFar(input.CurrentMessage())));
        begun = now;
        if (dumpBytes)
            end = Clock::now() + options.silence;
    }
    return RunOut::Quiet;
}

} // namespace

ReceiveSession::ReceiveSession(Transport& port, t_receive_options options, t_session_hooks hooks)
    : m_port(port), m_options(std::move(options)), m_hooks(std::move(hooks)) {}

t_receive_outcome ReceiveSession::ReceiveBank(int bank) {
    return Receive(bank);
}

t_receive_outcome ReceiveSession::ReceiveSystemData() {
    return Receive(std::nullopt);
}

t_receive_outcome ReceiveSession::Receive(std::optional<int> bank) {
    for (int attempt = 1;; ++attempt) {
        ReceiveRun run(m_port, m_options, m_hooks, bank);
        t_receive_outcome outcome = run.Run();
        if (outcome.kind != ReceiveResult::InputLost || attempt == kReceiveAttempts)
            return outcome;
        if (!AfterLostInput(outcome))
            return outcome;
        if (m_hooks.askingAgain)
            m_hooks.askingAgain({bank, attempt + 1, kReceiveAttempts});
    }
}

// Once the rest of a dump whose input was lost has come, the dump can be asked for again; the
// outcome says why not when it cannot.
bool ReceiveSession::AfterLostInput(t_receive_outcome& outcome) {
    // Lost while the model answer was awaited: no dump was asked for, none flows.
    if (outcome.stop != ReceiveStop::InputLost || !outcome.unitModel)
        return true;
    switch (LetTheDumpRunOut(m_port, m_options, m_hooks, outcome.bank.has_value(),
                             *outcome.unitModel)) {
    case RunOut::Quiet:
        return true;
    case RunOut::PortGone:
        outcome.kind = ReceiveResult::PortGone;
        outcome.stop = ReceiveStop::GoneWhileCollecting;
        return false;
    case RunOut::Cancelled:
        outcome.kind = ReceiveResult::Cancelled;
        outcome.stop = ReceiveStop::Cancelled;
        return false;
    case RunOut::Endless:
        return false;
    }
    return false;
}

} // namespace device
