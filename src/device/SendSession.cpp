#include "SendSession.h"

#include "DeviceMessages.h"
#include "PresetLayout.h"
#include "UnitInput.h"
#include "sysex/DumpFormat.h"

#include <thread>
#include <utility>
#include <vector>

namespace device {

namespace {

std::string Presets(size_t count) {
    return std::to_string(count) + (count == 1 ? " preset" : " presets");
}

std::string WentThrough(size_t sent, size_t total) {
    return Presets(sent) + " of " + std::to_string(total) + (sent == 1 ? " was" : " were") +
           " sent before it stopped.";
}

// One run of a send: the file laid out, the unit's input, and where the run stands.
class SendRun {
public:
    SendRun(MidiTransport& port, const t_send_options& options, const t_session_hooks& hooks)
        : m_port(port), m_options(options), m_hooks(hooks), m_input(port) {}

    t_send_outcome Run(std::span<const uint8_t> file);

private:
    bool Prepare(std::span<const uint8_t> file);
    bool CheckModel();
    bool SendPreset(size_t presetIndex);
    bool SendMessage(std::span<const uint8_t> message);
    bool AwaitReply(uint8_t function);
    bool KeepPace(uint8_t function);
    bool StopAtError(uint8_t errorCode);
    bool Stop(SendResult kind, const std::string& reason);
    std::string Here() const;

    MidiTransport& m_port;
    const t_send_options& m_options;
    const t_session_hooks& m_hooks;
    UnitInput m_input;
    t_preset_layout m_layout;
    std::vector<int> m_numbers; // the number each preset is sent with
    t_send_outcome m_outcome;
    size_t m_preset = 0;
    size_t m_message = 0;
};

t_send_outcome SendRun::Run(std::span<const uint8_t> file) {
    if (!Prepare(file) || !CheckModel())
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
                 "The MIDI port went away while the last bytes were leaving for the unit.");
            return m_outcome;
        }
        m_outcome.kind = SendResult::SentUnconfirmed;
        m_outcome.reason = Presets(m_outcome.presetTotal) + " sent at a pace of " +
                           std::to_string(m_options.pace->count()) +
                           " ms. Nothing was confirmed: the unit's replies were not awaited.";
        if (!m_outcome.unitModel)
            m_outcome.reason += " The unit did not answer the model query either, so its model "
                                "was not checked.";
        return m_outcome;
    }
    m_outcome.kind = SendResult::Sent;
    m_outcome.reason = Presets(m_outcome.presetTotal) + " sent; the unit confirmed every message.";
    return m_outcome;
}

bool SendRun::Prepare(std::span<const uint8_t> file) {
    m_layout = LayOutPresets(file);
    if (!m_layout.error.empty())
        return Stop(SendResult::NotADump, "The file is no preset or bank the unit takes: " +
                                              m_layout.error + " Nothing was sent.");
    m_outcome.presetTotal = m_layout.presets.size();
    const bool renumber = m_options.targetBank && m_layout.presets.size() > 1;
    if (renumber &&
        (*m_options.targetBank < 0 || *m_options.targetBank >= BankCountOfModel(m_layout.model))) {
        return Stop(SendResult::BankOutOfRange, ModelName(m_layout.model) + " has no " +
                                                    BankName(*m_options.targetBank) +
                                                    ". Nothing was sent.");
    }
    for (size_t index = 0; index < m_layout.presets.size(); ++index) {
        const int own = m_layout.presets[index].number;
        if (!renumber) {
            m_numbers.push_back(own);
            continue;
        }
        // A preset keeps its place in the bank; one numbered for the edit buffer takes its
        // place in the file.
        const int place = own >= kEditBufferNumber ? static_cast<int>(index % kPresetsPerBank)
                                                   : own % kPresetsPerBank;
        m_numbers.push_back(*m_options.targetBank * kPresetsPerBank + place);
    }
    return true;
}

bool SendRun::CheckModel() {
    const t_model_answer answer = QueryModel(m_port, m_input, m_options.timeout);
    if (answer.status == InputStatus::PortGone)
        return Stop(SendResult::PortGone, "The MIDI port went away before anything was sent.");
    if (answer.status == InputStatus::Timeout) {
        if (m_options.pace)
            return true;
        if (answer.writeTimedOut)
            return Stop(SendResult::Timeout, "The MIDI port took no byte of the model query in " +
                                                 std::to_string(m_options.timeout.count()) +
                                                 " ms. Nothing was sent.");
        std::string reason = "The unit did not answer the model query within " +
                             std::to_string(m_options.timeout.count()) + " ms";
        reason += answer.heartbeatSeen ? ", although its tempo heartbeat came." : ".";
        reason += " Nothing was sent. If no reply can come (a 5-pin MIDI interface without its "
                  "return cable), send with a pace.";
        return Stop(SendResult::NoAnswer, reason);
    }
    m_outcome.unitModel = answer.model;
    if (answer.model != m_layout.model)
        return Stop(SendResult::ModelMismatch, "The file is for " + ModelName(m_layout.model) +
                                                   ", but the unit is " + ModelName(answer.model) +
                                                   ". Nothing was sent.");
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
            std::string reason =
                "Stopped on request. " + WentThrough(m_outcome.presetsSent, m_outcome.presetTotal);
            if (m_message > 0)
                reason += " It stopped inside " + PresetLabel(m_numbers[presetIndex]) +
                          ": its messages from " + MessageName(m_message, preset.messages.size()) +
                          " on were not sent.";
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
    const IoStatus written = m_port.WriteAll(message, m_options.timeout);
    if (written == IoStatus::PortGone)
        return Stop(SendResult::PortGone,
                    "The MIDI port went away while " + Here() + " was being sent. " +
                        WentThrough(m_outcome.presetsSent, m_outcome.presetTotal));
    if (written == IoStatus::Timeout)
        return Stop(SendResult::Timeout,
                    "The MIDI port took no byte for " + std::to_string(m_options.timeout.count()) +
                        " ms while " + Here() + " was being sent. " +
                        WentThrough(m_outcome.presetsSent, m_outcome.presetTotal));
    const uint8_t function = message[5];
    return m_options.pace ? KeepPace(function) : AwaitReply(function);
}

bool SendRun::AwaitReply(uint8_t function) {
    const auto deadline = Clock::now() + m_options.timeout;
    std::optional<uint8_t> otherFunction;
    for (;;) {
        const t_unit_message message = m_input.Next(deadline);
        if (message.status == InputStatus::PortGone)
            return Stop(SendResult::PortGone,
                        "The MIDI port went away while the unit's reply to " + Here() +
                            " was awaited. " +
                            WentThrough(m_outcome.presetsSent, m_outcome.presetTotal));
        if (message.status == InputStatus::Timeout) {
            std::string reason = "The unit did not reply to " + Here() + " within " +
                                 std::to_string(m_options.timeout.count()) + " ms";
            if (otherFunction)
                reason += " (it replied to function " + HexByte(*otherFunction) + " instead)";
            return Stop(SendResult::Timeout,
                        reason + ". " + WentThrough(m_outcome.presetsSent, m_outcome.presetTotal));
        }
        if (message.incoming.kind != IncomingKind::Reply)
            continue;
        if (message.incoming.answeredFunction != function) {
            otherFunction = message.incoming.answeredFunction;
            continue;
        }
        if (message.incoming.errorCode != kReplyDone)
            return StopAtError(message.incoming.errorCode);
        return true;
    }
}

bool SendRun::KeepPace(uint8_t function) {
    // Nothing is awaited, but an error that does come still stops the send.
    const auto deadline = Clock::now() + *m_options.pace;
    for (;;) {
        const t_unit_message message = m_input.Next(deadline);
        if (message.status == InputStatus::PortGone)
            return Stop(SendResult::PortGone,
                        "The MIDI port went away after " + Here() + " was sent. " +
                            WentThrough(m_outcome.presetsSent, m_outcome.presetTotal));
        if (message.status == InputStatus::Timeout)
            return true;
        const t_incoming& incoming = message.incoming;
        if (incoming.kind == IncomingKind::Reply && incoming.errorCode != kReplyDone &&
            (incoming.answeredFunction == function ||
             incoming.answeredFunction == sysex::kFunctionHeader ||
             incoming.answeredFunction == sysex::kFunctionDataBlock ||
             incoming.answeredFunction == sysex::kFunctionFooter))
            return StopAtError(incoming.errorCode);
    }
}

bool SendRun::StopAtError(uint8_t errorCode) {
    m_outcome.errorCode = errorCode;
    return Stop(SendResult::UnitError,
                "The unit answered " + DescribeErrorCode(errorCode) + " to " + Here() + ". " +
                    WentThrough(m_outcome.presetsSent, m_outcome.presetTotal));
}

bool SendRun::Stop(SendResult kind, const std::string& reason) {
    m_outcome.kind = kind;
    m_outcome.reason = reason;
    return false;
}

std::string SendRun::Here() const {
    const size_t count = m_layout.presets[m_preset].messages.size();
    return MessageName(m_message, count) + " of " + PresetLabel(m_numbers[m_preset]);
}

} // namespace

SendSession::SendSession(MidiTransport& port, t_send_options options, t_session_hooks hooks)
    : m_port(port), m_options(std::move(options)), m_hooks(std::move(hooks)) {}

t_send_outcome SendSession::Send(std::span<const uint8_t> file) {
    SendRun run(m_port, m_options, m_hooks);
    return run.Run(file);
}

} // namespace device
