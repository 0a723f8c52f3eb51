#include "ReceiveSession.h"

#include "DeviceMessages.h"
#include "PresetLayout.h"
#include "UnitInput.h"
#include "UserText.h"
#include "sysex/DumpFormat.h"
#include "sysex/SysexMessages.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <span>
#include <utility>

namespace device {

namespace {

// How often a quiet wait looks at the cancel check, and at the bytes of a message still flowing.
constexpr Milliseconds kCancelLook{100};

// The functions where the unit's dumps are: presets 77-79, cabs 7A-7C. The system dump is taken to
// be among them or of its request's function; its layout is not published.
constexpr uint8_t kFirstDumpFunction = 0x70;

constexpr std::array<uint8_t, 4> kUnitPrefix{sysex::kMessageStart, 0x00, 0x01, 0x74};

// The function byte of a message begun, once it has come and the message is of the unit's format.
std::optional<uint8_t> FunctionSoFar(std::span<const uint8_t> begun) {
    if (begun.size() <= sysex::kFunctionByteOffset ||
        !std::equal(kUnitPrefix.begin(), kUnitPrefix.end(), begun.begin()))
        return std::nullopt;
    return begun[sysex::kFunctionByteOffset];
}

bool IsPresetFunction(uint8_t function) {
    return function == sysex::kFunctionHeader || function == sysex::kFunctionDataBlock ||
           function == sysex::kFunctionFooter;
}

std::string FunctionList(const std::set<uint8_t>& functions) {
    std::string list;
    for (const uint8_t function : functions)
        list += (list.empty() ? "" : " ") + HexByte(function);
    return list;
}

std::string Count(size_t count) {
    return std::to_string(count);
}

std::string Count(Milliseconds time) {
    return std::to_string(time.count());
}

std::string GoneAfter(size_t presets) {
    if (presets == 1)
        return UserText("ReceiveSession",
                        "The MIDI port went away after 1 preset had come. Nothing was kept.");
    //: %1 is the number of presets received.
    return FillText(
        UserText("ReceiveSession",
                 "The MIDI port went away after %1 presets had come. Nothing was kept."),
        {Count(presets)});
}

// Kestrune read the port too slowly for the dump: the bytes lost would leave a hole in it.
std::string LostAfter(size_t presets) {
    if (presets == 1)
        return UserText("ReceiveSession", "The MIDI port's input overflowed after 1 preset had "
                                          "come: some of the dump's bytes were lost. Nothing "
                                          "was kept.");
    //: %1 is the number of presets received.
    return FillText(UserText("ReceiveSession",
                             "The MIDI port's input overflowed after %1 presets had come: some "
                             "of the dump's bytes were lost. Nothing was kept."),
                    {Count(presets)});
}

std::string CancelledAfter(size_t presets) {
    if (presets == 1)
        return UserText("ReceiveSession",
                        "Stopped on request after 1 preset had come. Nothing was kept.");
    //: %1 is the number of presets received.
    return FillText(UserText("ReceiveSession",
                             "Stopped on request after %1 presets had come. Nothing was kept."),
                    {Count(presets)});
}

class ReceiveRun {
public:
    ReceiveRun(Transport& port, const t_receive_options& options, const t_session_hooks& hooks,
               std::optional<int> bank)
        : m_port(port), m_options(options), m_hooks(hooks), m_input(port, WaitStopOf(hooks)),
          m_bank(bank) {}

    t_receive_outcome Run();

private:
    bool AskModel();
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
    bool CheckBank();
    bool CheckSystemData();
    bool Cancelled();
    bool Stop(ReceiveResult kind, const std::string& reason);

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
    if (!AskModel() || !Request() || !Collect())
        return m_outcome;
    if (m_bank ? !CheckBank() : !CheckSystemData())
        return m_outcome;
    m_outcome.kind = ReceiveResult::Received;
    m_outcome.bytes = std::move(m_dump);
    return m_outcome;
}

bool ReceiveRun::AskModel() {
    const t_model_answer answer = QueryModel(m_port, m_input, m_options.timeout);
    if (answer.status == InputStatus::PortGone)
        return Stop(ReceiveResult::PortGone,
                    UserText("ReceiveSession", "The MIDI port went away before the request."));
    if (answer.status == InputStatus::Cancelled) {
        Stop(ReceiveResult::Cancelled, CancelledAfter(0));
        return false;
    }
    if (answer.flooded) {
        //: %1 is a number of bytes.
        return Stop(ReceiveResult::Timeout,
                    FillText(UserText("ReceiveSession",
                                      "The MIDI port gave more than %1 bytes without a pause and "
                                      "without the answer to the model query: no unit that "
                                      "answers is there, or it floods its output."),
                             {Count(kWaitByteLimit)}));
    }
    if (answer.status == InputStatus::InputLost)
        return Stop(ReceiveResult::InputLost,
                    UserText("ReceiveSession", "The MIDI port's input overflowed, so the unit's "
                                               "answer to the model query may have been lost."));
    if (answer.status == InputStatus::Timeout) {
        const std::string timeout = Count(m_options.timeout);
        if (answer.writeTimedOut) {
            //: %1 is a time in milliseconds.
            return Stop(
                ReceiveResult::Timeout,
                FillText(UserText("ReceiveSession",
                                  "The MIDI port took no byte of the model query in %1 ms."),
                         {timeout}));
        }
        if (answer.heartbeatSeen) {
            //: %1 is a time in milliseconds.
            const std::string unanswered =
                UserText("ReceiveSession",
                         "The unit did not answer the model query within %1 ms, although its "
                         "tempo heartbeat came. A dump can only be received where the unit's "
                         "MIDI output reaches this port.");
            return Stop(ReceiveResult::NoAnswer, FillText(unanswered, {timeout}));
        }
        //: %1 is a time in milliseconds.
        const std::string unanswered =
            UserText("ReceiveSession",
                     "The unit did not answer the model query within %1 ms. A dump can only "
                     "be received where the unit's MIDI output reaches this port.");
        return Stop(ReceiveResult::NoAnswer, FillText(unanswered, {timeout}));
    }
    m_model = answer.model;
    m_outcome.unitModel = m_model;
    if (!IsKnownModel(m_model)) {
        //: %1 is the model, e.g. "model 0x12".
        return Stop(ReceiveResult::UnknownModel,
                    FillText(UserText("ReceiveSession",
                                      "The unit answered the model query as %1, a model Kestrune "
                                      "does not know. No dump was asked for or received."),
                             {ModelName(m_model)}));
    }
    if (m_bank && (*m_bank < 0 || *m_bank >= BankCountOfModel(m_model))) {
        //: %1 is the unit model, %2 a bank such as "bank D".
        return Stop(ReceiveResult::BankOutOfRange,
                    FillText(UserText("ReceiveSession", "The unit (%1) has no %2."),
                             {ModelName(m_model), BankName(*m_bank)}));
    }
    return true;
}

bool ReceiveRun::Request() {
    const std::vector<uint8_t> request =
        m_bank ? BankDumpRequest(m_model, static_cast<uint8_t>(*m_bank))
               : SystemDataRequest(m_model);
    const IoStatus written = m_port.WriteAll(request, m_options.timeout);
    if (written == IoStatus::PortGone)
        return Stop(
            ReceiveResult::PortGone,
            UserText("ReceiveSession", "The MIDI port went away while the request was sent."));
    if (written == IoStatus::Timeout) {
        //: %1 is a time in milliseconds.
        return Stop(ReceiveResult::Timeout,
                    FillText(UserText("ReceiveSession",
                                      "The MIDI port took no byte of the request in %1 ms."),
                             {Count(m_options.timeout)}));
    }
    return true;
}

bool ReceiveRun::Collect() {
    auto end = Clock::now() + m_options.silence;
    for (;;) {
        if (Cancelled())
            return false;
        const t_unit_message message = m_input.Next(std::min(end, Clock::now() + kCancelLook));
        if (message.status == InputStatus::PortGone) {
            return Stop(ReceiveResult::PortGone, GoneAfter(m_outcome.presetsReceived));
        }
        if (message.status == InputStatus::InputLost)
            return Stop(ReceiveResult::InputLost, LostAfter(m_outcome.presetsReceived));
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
            //: %1 is a time in milliseconds, %2 a list of function bytes in hex, e.g. "0E 23".
            return Stop(
                ReceiveResult::NothingCame,
                FillText(UserText("ReceiveSession",
                                  "The unit sent no system data in %1 ms after the request, only "
                                  "other messages (function %2). Nothing was kept."),
                         {Count(m_options.silence), FunctionList(m_otherFunctions)}));
        }
        //: %1 is a time in milliseconds.
        return Stop(ReceiveResult::NothingCame,
                    FillText(UserText("ReceiveSession",
                                      "The unit sent nothing in %1 ms after the request."),
                             {Count(m_options.silence)}));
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

bool ReceiveRun::OfTheDump(uint8_t function) const {
    if (m_bank)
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
            //: %1 is an error such as "error 01 (refused)".
            return Stop(ReceiveResult::UnitError,
                        FillText(UserText("ReceiveSession", "The unit answered %1 to the request."),
                                 {DescribeErrorCode(incoming.errorCode)}));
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
        //: %1 and %2 are unit models.
        return Stop(ReceiveResult::ModelMismatch,
                    FillText(UserText("ReceiveSession",
                                      "The unit said it is %1, but the dump it sent is for %2. "
                                      "Nothing was kept."),
                             {ModelName(m_model), ModelName(incoming.model)}));
    }
    if (m_dump.size() + message.bytes.size() > m_options.maxBytes) {
        //: %1 is a number of bytes.
        return Stop(
            ReceiveResult::BrokenDump,
            FillText(UserText("ReceiveSession", "The unit sent more than %1 bytes, which is "
                                                "no dump Kestrune knows."),
                     {Count(m_options.maxBytes)}));
    }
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
    if (message.bytes.size() == kHeaderMessageSize)
        m_slot =
            PresetNumber(message.bytes[kHeaderIdHighOffset], message.bytes[kHeaderIdLowOffset]);
    if (!m_bank || ++m_headers <= static_cast<size_t>(kPresetsPerBank))
        return true;
    m_outcome.slot = m_slot;
    m_outcome.messageIndex = 0;
    //: %1 is a bank such as "bank A".
    return Stop(ReceiveResult::BrokenDump,
                FillText(UserText("ReceiveSession", "The dump of %1 is not sound: more than 128 "
                                                    "presets came. Nothing was kept."),
                         {BankName(*m_bank)}));
}

void ReceiveRun::CountPreset() {
    ++m_outcome.presetsReceived;
    if (m_bank && m_outcome.presetsReceived == static_cast<size_t>(kPresetsPerBank))
        m_completeAt = Clock::now();
    if (!m_hooks.progress || !m_presetStart)
        return;
    const std::span<const uint8_t> preset =
        std::span<const uint8_t>(m_dump).subspan(*m_presetStart);
    const auto signature = sysex::LeadingDumpHeader(preset);
    m_hooks.progress({m_outcome.presetsReceived,
                      m_bank ? static_cast<size_t>(kPresetsPerBank) : m_outcome.presetsReceived,
                      m_slot.value_or(0),
                      signature ? sysex::ReadPresetName(*signature, preset) : std::string()});
}

bool ReceiveRun::CheckBank() {
    const t_preset_layout layout = LayOutPresets(m_dump);
    const size_t whole = layout.presets.size();
    auto at = [&](size_t presetIndex, size_t messageIndex) {
        m_outcome.slot = *m_bank * kPresetsPerBank + static_cast<int>(presetIndex);
        m_outcome.messageIndex = messageIndex;
    };
    if (m_brokenAfter) {
        // The cut-off message is missing from the dump: count whole presets up to where it was.
        size_t index = 0;
        size_t messages = 0;
        while (index < whole && messages + layout.presets[index].messages.size() <= *m_brokenAfter)
            messages += layout.presets[index++].messages.size();
        at(index, *m_brokenAfter - messages);
        //: %1 counts the messages of the preset from 1, %2 is the preset.
        return Stop(
            ReceiveResult::BrokenDump,
            FillText(UserText("ReceiveSession", "A message of the dump was cut off (message "
                                                "%1 of %2). Nothing was kept."),
                     {Count(m_outcome.messageIndex + 1), PresetLabel(*m_outcome.slot)}));
    }
    if (!layout.error.empty()) {
        at(layout.errorPreset, layout.errorMessage);
        if (layout.errorSlot)
            m_outcome.slot = layout.errorSlot;
        //: %1 is a bank such as "bank A", %2 a sentence saying what is wrong with its dump.
        return Stop(ReceiveResult::BrokenDump,
                    FillText(UserText("ReceiveSession",
                                      "The dump of %1 is not sound: %2 Nothing was kept."),
                             {BankName(*m_bank), layout.error}));
    }
    for (size_t index = 0; index < whole; ++index) {
        const int expected = *m_bank * kPresetsPerBank + static_cast<int>(index);
        if (layout.presets[index].number != expected) {
            at(index, 0);
            m_outcome.slot = layout.presets[index].number;
            //: %1 counts the presets of the dump from 1; %2 and %3 are slots such as "A003".
            return Stop(ReceiveResult::BrokenDump,
                        FillText(UserText("ReceiveSession", "Preset %1 of the dump is numbered %2 "
                                                            "where %3 belongs. Nothing was kept."),
                                 {Count(index + 1), SlotName(layout.presets[index].number),
                                  SlotName(expected)}));
        }
    }
    if (whole != kPresetsPerBank) {
        at(std::min(whole, static_cast<size_t>(kPresetsPerBank)), 0);
        if (whole < kPresetsPerBank) {
            //: %1 is a number of presets, %2 a bank such as "bank A", %3 the first slot missing.
            return Stop(
                ReceiveResult::ShortDump,
                FillText(UserText("ReceiveSession",
                                  "The unit sent %1 presets of %2, not 128: %3 and after it "
                                  "are missing. Nothing was kept."),
                         {Count(whole), BankName(*m_bank), SlotName(*m_outcome.slot)}));
        }
        //: %1 is a number of presets, %2 a bank such as "bank A".
        return Stop(ReceiveResult::ShortDump,
                    FillText(UserText("ReceiveSession",
                                      "The unit sent %1 presets of %2, not 128. Nothing was kept."),
                             {Count(whole), BankName(*m_bank)}));
    }
    return true;
}

bool ReceiveRun::CheckSystemData() {
    const auto all = std::span<const uint8_t>(m_dump);
    size_t position = 0;
    size_t index = 0;
    while (position < all.size()) {
        const sysex::t_next_message next = sysex::NextMessage(all, position);
        if (next.error != sysex::MessageSplitError::None || !HasRightCheckByte(next.message)) {
            m_outcome.messageIndex = index;
            //: %1 counts the messages of the system data from 1.
            return Stop(ReceiveResult::BrokenDump,
                        FillText(UserText("ReceiveSession", "Message %1 of the system data has a "
                                                            "wrong check byte. Nothing was kept."),
                                 {Count(index + 1)}));
        }
        position = next.end;
        ++index;
    }
    if (m_brokenAfter) {
        m_outcome.messageIndex = *m_brokenAfter;
        //: %1 counts the messages of the system data from 1.
        return Stop(ReceiveResult::BrokenDump,
                    FillText(UserText("ReceiveSession", "Message %1 of the system data was cut "
                                                        "off. Nothing was kept."),
                             {Count(*m_brokenAfter + 1)}));
    }
    return true;
}

bool ReceiveRun::Cancelled() {
    if (!m_hooks.cancelRequested || !m_hooks.cancelRequested())
        return false;
    Stop(ReceiveResult::Cancelled, CancelledAfter(m_outcome.presetsReceived));
    return true;
}

bool ReceiveRun::Stop(ReceiveResult kind, const std::string& reason) {
    m_outcome.kind = kind;
    m_outcome.reason = reason;
    return false;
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
    ReceiveRun run(m_port, m_options, m_hooks, bank);
    return run.Run();
}

} // namespace device
