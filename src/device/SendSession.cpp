#include "SendSession.h"

#include "DeviceMessages.h"
#include "PresetLayout.h"
#include "UnitInput.h"
#include "UserText.h"
#include "sysex/DumpFormat.h"

#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace device {

namespace {

std::string Count(size_t count) {
    return std::to_string(count);
}

std::string Count(Milliseconds time) {
    return std::to_string(time.count());
}

// The sentence that ends every stop part-way.
std::string WentThrough(size_t sent, size_t total) {
    if (sent == 1) {
        //: %1 is the number of presets in the file.
        return FillText(UserText("SendSession", "1 preset of %1 was sent before it stopped."),
                        {Count(total)});
    }
    //: %1 is the number of presets sent, %2 the number in the file.
    return FillText(UserText("SendSession", "%1 presets of %2 were sent before it stopped."),
                    {Count(sent), Count(total)});
}

std::string SentConfirmed(size_t presets) {
    if (presets == 1)
        return UserText("SendSession", "1 preset sent; the unit confirmed every message.");
    //: %1 is the number of presets sent.
    return FillText(UserText("SendSession", "%1 presets sent; the unit confirmed every message."),
                    {Count(presets)});
}

std::string SentAtPace(size_t presets, Milliseconds pace) {
    if (presets == 1) {
        //: %1 is the time between two messages in milliseconds.
        return FillText(UserText("SendSession", "1 preset sent at a pace of %1 ms. Nothing was "
                                                "confirmed: the unit's replies were not awaited."),
                        {Count(pace)});
    }
    //: %1 is the number of presets sent, %2 the time between two messages in milliseconds.
    return FillText(UserText("SendSession", "%1 presets sent at a pace of %2 ms. Nothing was "
                                            "confirmed: the unit's replies were not awaited."),
                    {Count(presets), Count(pace)});
}

// A sentence about where the send stopped, and how far it went.
std::string Stopped(const std::string& sentence, size_t sent, size_t total) {
    return sentence + " " + WentThrough(sent, total);
}

std::string StoppedOnRequest(size_t sent, size_t total) {
    return Stopped(UserText("SendSession", "Stopped on request."), sent, total);
}

// Where each preset goes: as numbered, or into the target bank at its place there (one numbered
// for the edit buffer at its place in the file).
std::vector<int> TargetNumbers(const t_preset_layout& layout, std::optional<int> targetBank) {
    std::vector<int> numbers;
    for (size_t index = 0; index < layout.presets.size(); ++index) {
        const int own = layout.presets[index].number;
        if (!targetBank) {
            numbers.push_back(own);
            continue;
        }
        const int place = own >= kEditBufferNumber ? static_cast<int>(index % kPresetsPerBank)
                                                   : own % kPresetsPerBank;
        numbers.push_back(*targetBank * kPresetsPerBank + place);
    }
    return numbers;
}

std::optional<std::string> BankMissing(const t_preset_layout& layout,
                                       std::optional<int> targetBank) {
    const int banks = BankCountOfModel(layout.model);
    if (targetBank && (*targetBank < 0 || *targetBank >= banks)) {
        //: %1 is the unit model, %2 a bank such as "bank D".
        return FillText(UserText("SendSession", "%1 has no %2. Nothing was sent."),
                        {ModelName(layout.model), BankName(*targetBank)});
    }
    return std::nullopt;
}

// A preset numbered for a bank the model lacks: the unit could not store it.
std::optional<std::string> NumberedOutside(const t_preset_layout& layout) {
    const int banks = BankCountOfModel(layout.model);
    for (const t_layout_preset& preset : layout.presets) {
        if (IsEditBuffer(preset.number) || preset.number < banks * kPresetsPerBank)
            continue;
        //: %1 is a preset such as "preset D000", %2 a bank such as "bank D", %3 the unit model.
        return FillText(UserText("SendSession", "The file is no preset or bank the unit takes: "
                                                "%1 is numbered for %2, which %3 does not have. "
                                                "Nothing was sent."),
                        {PresetLabel(preset.number), BankName(preset.number / kPresetsPerBank),
                         ModelName(layout.model)});
    }
    return std::nullopt;
}

// Two presets that would go to one slot: the later would overwrite the earlier.
std::optional<std::string> SlotTwice(const std::vector<int>& numbers) {
    std::map<int, size_t> firstAt;
    for (size_t index = 0; index < numbers.size(); ++index) {
        const int slot = IsEditBuffer(numbers[index]) ? kEditBufferNumber : numbers[index];
        const auto [earlier, fresh] = firstAt.emplace(slot, index);
        if (fresh)
            continue;
        //: %1 and %2 count the presets of the file from 1; %3 is a slot such as "C005", or
        //: "the edit buffer".
        return FillText(UserText("SendSession", "The presets at places %1 and %2 of the file both "
                                                "go to %3. Nothing was sent."),
                        {Count(earlier->second + 1), Count(index + 1), SlotName(slot)});
    }
    return std::nullopt;
}

t_send_outcome Refusal(SendResult kind, const t_preset_layout& layout, std::string reason) {
    t_send_outcome outcome;
    outcome.kind = kind;
    outcome.presetTotal = layout.presets.size();
    outcome.reason = std::move(reason);
    return outcome;
}

// One run of a send: the file laid out, the unit's input, and where the run stands.
class SendRun {
public:
    SendRun(Transport& port, const t_send_options& options, const t_session_hooks& hooks,
            const t_send_plan& plan)
        : m_port(port), m_options(options), m_hooks(hooks), m_input(port, WaitStopOf(hooks)),
          m_layout(plan.layout), m_numbers(plan.numbers) {}

    t_send_outcome Run();

private:
    bool CheckModel();
    bool SendPreset(size_t presetIndex);
    bool SendMessage(std::span<const uint8_t> message);
    bool AwaitReply(uint8_t function);
    bool KeepPace(uint8_t function);
    bool StopAtError(uint8_t errorCode);
    bool StopFlooded();
    bool StopGoneAfter();
    bool StopInputLost();
    bool Stop(SendResult kind, const std::string& reason);
    std::string Here() const;

    Transport& m_port;
    const t_send_options& m_options;
    const t_session_hooks& m_hooks;
    UnitInput m_input;
    const t_preset_layout& m_layout;
    const std::vector<int>& m_numbers;
    t_send_outcome m_outcome;
    size_t m_preset = 0;
    size_t m_message = 0;
};

t_send_outcome SendRun::Run() {
    m_outcome.presetTotal = m_layout.presets.size();
    if (!CheckModel())
        return m_outcome;
    for (m_preset = 0; m_preset < m_layout.presets.size(); ++m_preset) {
        if (!SendPreset(m_preset))
            return m_outcome;
        m_outcome.presetsSent = m_preset + 1;
    }
    if (m_hooks.progress)
        m_hooks.progress({m_outcome.presetTotal, m_outcome.presetTotal, m_numbers.back(),
                          m_layout.presets.back().name});
    m_outcome.slot.reset();
    if (m_options.pace) {
        if (!m_port.Drain()) {
            Stop(SendResult::PortGone,
                 UserText("SendSession", "The MIDI port went away while the last bytes were "
                                         "leaving for the unit."));
            return m_outcome;
        }
        m_outcome.kind = SendResult::SentUnconfirmed;
        m_outcome.reason = SentAtPace(m_outcome.presetTotal, *m_options.pace);
        if (!m_outcome.unitModel)
            m_outcome.reason +=
                " " + UserText("SendSession", "The unit did not answer the model query either, "
                                              "so its model was not checked.");
        return m_outcome;
    }
    m_outcome.kind = SendResult::Sent;
    m_outcome.reason = SentConfirmed(m_outcome.presetTotal);
    return m_outcome;
}

bool SendRun::CheckModel() {
    const t_model_answer answer = QueryModel(m_port, m_input, m_options.timeout);
    if (answer.status == InputStatus::PortGone)
        return Stop(SendResult::PortGone,
                    UserText("SendSession", "The MIDI port went away before anything was sent."));
    if (answer.status == InputStatus::InputLost)
        return Stop(SendResult::InputLost,
                    UserText("SendSession", "The MIDI port's input overflowed, so the unit's "
                                            "answer to the model query may have been lost. "
                                            "Nothing was sent."));
    if (answer.status == InputStatus::Cancelled)
        return Stop(SendResult::Cancelled, StoppedOnRequest(0, m_outcome.presetTotal));
    if (answer.flooded) {
        //: %1 is a number of bytes.
        return Stop(SendResult::Timeout,
                    FillText(UserText("SendSession",
                                      "The MIDI port gave more than %1 bytes without a pause and "
                                      "without the answer to the model query: no unit that "
                                      "answers is there, or it floods its output. Nothing was "
                                      "sent."),
                             {Count(kWaitByteLimit)}));
    }
    if (answer.status == InputStatus::Timeout) {
        if (m_options.pace)
            return true;
        const std::string timeout = Count(m_options.timeout);
        if (answer.writeTimedOut) {
            //: %1 is a time in milliseconds.
            return Stop(SendResult::Timeout,
                        FillText(UserText("SendSession", "The MIDI port took no byte of the model "
                                                         "query in %1 ms. Nothing was sent."),
                                 {timeout}));
        }
        if (answer.heartbeatSeen) {
            //: %1 is a time in milliseconds.
            const std::string unanswered =
                UserText("SendSession",
                         "The unit did not answer the model query within %1 ms, although its "
                         "tempo heartbeat came. Nothing was sent. If no reply can come (a 5-pin "
                         "MIDI interface without its return cable), send with a pace.");
            return Stop(SendResult::NoAnswer, FillText(unanswered, {timeout}));
        }
        //: %1 is a time in milliseconds.
        const std::string unanswered = UserText(
            "SendSession", "The unit did not answer the model query within %1 ms. Nothing was "
                           "sent. If no reply can come (a 5-pin MIDI interface without its "
                           "return cable), send with a pace.");
        return Stop(SendResult::NoAnswer, FillText(unanswered, {timeout}));
    }
    m_outcome.unitModel = answer.model;
    if (answer.model != m_layout.model) {
        //: %1 is the file's unit model, %2 the attached unit's.
        return Stop(SendResult::ModelMismatch,
                    FillText(UserText("SendSession",
                                      "The file is for %1, but the unit is %2. Nothing was sent."),
                             {ModelName(m_layout.model), ModelName(answer.model)}));
    }
    return true;
}

bool SendRun::SendPreset(size_t presetIndex) {
    const t_layout_preset& preset = m_layout.presets[presetIndex];
    m_outcome.slot = m_numbers[presetIndex];
    if (m_hooks.progress)
        m_hooks.progress({presetIndex, m_outcome.presetTotal, m_numbers[presetIndex], preset.name});
    for (m_message = 0; m_message < preset.messages.size(); ++m_message) {
        m_outcome.messageIndex = m_message;
        if (m_hooks.cancelRequested && m_hooks.cancelRequested()) {
            std::string reason = StoppedOnRequest(m_outcome.presetsSent, m_outcome.presetTotal);
            if (m_message > 0) {
                //: %1 is the preset, %2 its first message not sent, e.g. "data block 6".
                reason += " " + FillText(UserText("SendSession", "It stopped inside %1: its "
                                                                 "messages from %2 on were not "
                                                                 "sent."),
                                         {PresetLabel(m_numbers[presetIndex]),
                                          MessageName(m_message, preset.messages.size())});
            }
            return Stop(SendResult::Cancelled, reason);
        }
        const std::span<const uint8_t> original = preset.messages[m_message];
        const bool renumber = m_message == 0 && m_numbers[presetIndex] != preset.number;
        const std::vector<uint8_t> header =
            renumber ? RenumberedHeader(original, m_numbers[presetIndex]) : std::vector<uint8_t>();
        if (!SendMessage(renumber ? std::span<const uint8_t>(header) : original))
            return false;
    }
    return true;
}

bool SendRun::SendMessage(std::span<const uint8_t> message) {
    // What came before the message cannot be its reply; a paced send keeps it, for the errors.
    if (!m_options.pace && !m_input.DropWaiting()) {
        if (m_input.InputLost())
            return StopInputLost();
        //: %1 is a message of a preset, e.g. "the header of preset A001".
        return Stop(SendResult::PortGone,
                    Stopped(FillText(UserText("SendSession",
                                              "The MIDI port went away while %1 was being sent."),
                                     {Here()}),
                            m_outcome.presetsSent, m_outcome.presetTotal));
    }
    const IoStatus written = m_input.Write(message, m_options.timeout);
    if (written == IoStatus::PortGone) {
        //: %1 is a message of a preset, e.g. "the header of preset A001".
        return Stop(SendResult::PortGone,
                    Stopped(FillText(UserText("SendSession",
                                              "The MIDI port went away while %1 was being sent."),
                                     {Here()}),
                            m_outcome.presetsSent, m_outcome.presetTotal));
    }
    if (written == IoStatus::Timeout) {
        //: %1 is a time in milliseconds, %2 a message of a preset.
        return Stop(SendResult::Timeout,
                    Stopped(FillText(UserText("SendSession", "The MIDI port took no byte for %1 "
                                                             "ms while %2 was being sent."),
                                     {Count(m_options.timeout), Here()}),
                            m_outcome.presetsSent, m_outcome.presetTotal));
    }
    if (written == IoStatus::Cancelled) {
        //: %1 is a message of a preset, e.g. "the header of preset A001".
        return Stop(SendResult::Cancelled,
                    StoppedOnRequest(m_outcome.presetsSent, m_outcome.presetTotal) + " " +
                        FillText(UserText("SendSession", "It stopped while the MIDI port took "
                                                         "no byte of %1."),
                                 {Here()}));
    }
    const uint8_t function = message[5];
    return m_options.pace ? KeepPace(function) : AwaitReply(function);
}

bool SendRun::AwaitReply(uint8_t function) {
    t_answer_wait wait(m_input, m_options.timeout);
    std::optional<uint8_t> otherFunction;
    for (;;) {
        const t_unit_message message = m_input.Next(wait);
        if (message.status == InputStatus::PortGone) {
            //: %1 is a message of a preset, e.g. "the header of preset A001".
            return Stop(SendResult::PortGone,
                        Stopped(FillText(UserText("SendSession", "The MIDI port went away while "
                                                                 "the unit's reply to %1 was "
                                                                 "awaited."),
                                         {Here()}),
                                m_outcome.presetsSent, m_outcome.presetTotal));
        }
        if (message.status == InputStatus::Cancelled) {
            //: %1 is a message of a preset, e.g. "the header of preset A001".
            return Stop(SendResult::Cancelled,
                        StoppedOnRequest(m_outcome.presetsSent, m_outcome.presetTotal) + " " +
                            FillText(UserText("SendSession", "It stopped while the unit's reply "
                                                             "to %1 was awaited."),
                                     {Here()}));
        }
        if (message.status == InputStatus::InputLost)
            return StopInputLost();
        if (message.status == InputStatus::Flooded)
            return StopFlooded();
        if (message.status == InputStatus::Timeout) {
            const std::string unreplied =
                otherFunction
                    //: %1 is a message of a preset, %2 a time in milliseconds, %3 a function
                    //: byte in hex.
                    ? FillText(UserText("SendSession", "The unit did not reply to %1 within %2 "
                                                       "ms (it replied to function %3 instead)."),
                               {Here(), Count(m_options.timeout), HexByte(*otherFunction)})
                    //: %1 is a message of a preset, %2 a time in milliseconds.
                    : FillText(
                          UserText("SendSession", "The unit did not reply to %1 within %2 ms."),
                          {Here(), Count(m_options.timeout)});
            return Stop(SendResult::Timeout,
                        Stopped(unreplied, m_outcome.presetsSent, m_outcome.presetTotal));
        }
        const t_incoming& incoming = message.incoming;
        if (!IsReplyTo(incoming, function)) {
            if (incoming.kind == IncomingKind::Reply && incoming.checkRight)
                otherFunction = incoming.answeredFunction;
            continue;
        }
        if (incoming.errorCode != kReplyDone)
            return StopAtError(incoming.errorCode);
        return true;
    }
}

bool SendRun::KeepPace(uint8_t function) {
    // Nothing is awaited, but an error that does come still stops the send; what is there is
    // read even at a pace of 0.
    t_answer_wait wait(m_input, *m_options.pace);
    if (!m_input.Poll())
        return m_input.InputLost() ? StopInputLost() : StopGoneAfter();
    for (;;) {
        const t_unit_message message = m_input.Next(wait);
        if (message.status == InputStatus::PortGone)
            return StopGoneAfter();
        if (message.status == InputStatus::InputLost)
            return StopInputLost();
        if (message.status == InputStatus::Cancelled)
            return Stop(SendResult::Cancelled,
                        StoppedOnRequest(m_outcome.presetsSent, m_outcome.presetTotal));
        if (message.status == InputStatus::Flooded)
            return StopFlooded();
        if (message.status == InputStatus::Timeout)
            return true;
        const t_incoming& incoming = message.incoming;
        if (incoming.errorCode != kReplyDone &&
            (IsReplyTo(incoming, function) || IsReplyTo(incoming, sysex::kFunctionHeader) ||
             IsReplyTo(incoming, sysex::kFunctionDataBlock) ||
             IsReplyTo(incoming, sysex::kFunctionFooter)))
            return StopAtError(incoming.errorCode);
    }
}

bool SendRun::StopGoneAfter() {
    //: %1 is a message of a preset, e.g. "the header of preset A001".
    return Stop(
        SendResult::PortGone,
        Stopped(FillText(UserText("SendSession", "The MIDI port went away after %1 was sent."),
                         {Here()}),
                m_outcome.presetsSent, m_outcome.presetTotal));
}

bool SendRun::StopInputLost() {
    //: %1 is a message of a preset, e.g. "the header of preset A001".
    return Stop(SendResult::InputLost,
                Stopped(FillText(UserText("SendSession",
                                          "The MIDI port's input overflowed after %1 was sent, "
                                          "so the unit's reply to it may have been lost."),
                                 {Here()}),
                        m_outcome.presetsSent, m_outcome.presetTotal));
}

bool SendRun::StopFlooded() {
    //: %1 is a number of bytes, %2 a message of a preset, e.g. "the header of preset A001".
    return Stop(SendResult::Timeout,
                Stopped(FillText(UserText("SendSession",
                                          "The MIDI port gave more than %1 bytes without a pause "
                                          "after %2 was sent, and no reply to it: the port never "
                                          "fell quiet."),
                                 {Count(kWaitByteLimit), Here()}),
                        m_outcome.presetsSent, m_outcome.presetTotal));
}

bool SendRun::StopAtError(uint8_t errorCode) {
    m_outcome.errorCode = errorCode;
    //: %1 is an error such as "error 01 (refused)", %2 a message of a preset.
    return Stop(SendResult::UnitError,
                Stopped(FillText(UserText("SendSession", "The unit answered %1 to %2."),
                                 {DescribeErrorCode(errorCode), Here()}),
                        m_outcome.presetsSent, m_outcome.presetTotal));
}

bool SendRun::Stop(SendResult kind, const std::string& reason) {
    m_outcome.kind = kind;
    m_outcome.reason = reason;
    return false;
}

std::string SendRun::Here() const {
    const size_t count = m_layout.presets[m_preset].messages.size();
    //: A message of a preset: %1 is "the header", "data block 3" or "the footer", %2 the preset.
    return FillText(UserText("SendSession", "%1 of %2"),
                    {MessageName(m_message, count), PresetLabel(m_numbers[m_preset])});
}

} // namespace

t_send_plan PlanSend(std::span<const uint8_t> file, std::optional<int> targetBank) {
    t_send_plan plan;
    plan.layout = LayOutPresets(file);
    if (!plan.layout.error.empty()) {
        //: %1 is a sentence saying what is wrong with the file.
        plan.refusal = Refusal(SendResult::NotADump, plan.layout,
                               FillText(UserText("SendSession", "The file is no preset or bank the "
                                                                "unit takes: %1 Nothing was sent."),
                                        {plan.layout.error}));
        return plan;
    }
    if (std::optional<std::string> missing = BankMissing(plan.layout, targetBank)) {
        plan.refusal = Refusal(SendResult::BankOutOfRange, plan.layout, std::move(*missing));
        return plan;
    }
    // Renumbered into a target bank, a preset's own bank no longer matters.
    if (std::optional<std::string> outside =
            targetBank ? std::nullopt : NumberedOutside(plan.layout)) {
        plan.refusal = Refusal(SendResult::NotADump, plan.layout, std::move(*outside));
        return plan;
    }
    plan.numbers = TargetNumbers(plan.layout, targetBank);
    if (std::optional<std::string> twice = SlotTwice(plan.numbers))
        plan.refusal = Refusal(SendResult::NotADump, plan.layout, std::move(*twice));
    return plan;
}

SendSession::SendSession(Transport& port, t_send_options options, t_session_hooks hooks)
    : m_port(port), m_options(std::move(options)), m_hooks(std::move(hooks)) {}

t_send_outcome SendSession::Send(std::span<const uint8_t> file) {
    return Send(PlanSend(file, m_options.targetBank));
}

t_send_outcome SendSession::Send(const t_send_plan& plan) {
    if (plan.refusal)
        return *plan.refusal;
    SendRun run(m_port, m_options, m_hooks, plan);
    return run.Run();
}

} // namespace device
