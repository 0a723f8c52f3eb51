/*
 * Checks a dump file before any port is touched, then sends it preset by preset. PlanSend lays the
 * file out and refuses an unsound file, a missing target bank, a preset numbered outside the
 * model's banks, or two presets for one slot; it then records the number each preset goes to, and
 * PlanSendTo narrows this to one preset at a chosen number. SendSession::Send returns a refusal
 * unchanged, or builds a SendRun that checks the unit's model and sends each preset's messages in
 * order through MessageSender, filling one t_send_outcome as it goes. SendRun holds references
 * into the options, hooks and plan, so these must outlive the run.
 */
#include "SendSession.h"

#include "DeviceMessages.h"
#include "MessageSender.h"
#include "PresetLayout.h"
#include "UnitExchange.h"
#include "UnitInput.h"
#include "sysex/DumpLayout.h"

#include <map>
#include <utility>
#include <vector>

namespace device {

namespace {

// A paced send stops at an error reply to any message of a preset, not only the one just sent.
using sysex::kPresetFunctions;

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
        // A preset keeps its place within a bank; an edit-buffer preset takes its file index
        // instead. With kPresetsPerBank at 128 and target bank 2, preset 130 gets place 2 and goes
        // to 258, and an edit-buffer preset at file index 5 goes to 261.
        const int place = own >= kEditBufferNumber ? static_cast<int>(index % kPresetsPerBank)
                                                   : own % kPresetsPerBank;
        numbers.push_back(*targetBank * kPresetsPerBank + place);
    }
    return numbers;
}

// Only BankMissing maps to BankOutOfRange; every other stop becomes NotADump unless the caller
// overrides the kind, as PlanSendTo does for NotOnePreset.
t_send_outcome Refusal(SendStop stop, const t_preset_layout& layout) {
    t_send_outcome outcome;
    outcome.kind =
        stop == SendStop::BankMissing ? SendResult::BankOutOfRange : SendResult::NotADump;
    outcome.stop = stop;
    outcome.presetTotal = layout.presets.size();
    outcome.fileModel = layout.model;
    return outcome;
}

// A target bank the model lacks.
std::optional<t_send_outcome> BankMissing(const t_preset_layout& layout,
                                          std::optional<int> targetBank) {
    const int banks = BankCountOfModel(layout.model);
    // A negative target bank is refused as well as one at or past the model's bank count.
    if (!targetBank || (*targetBank >= 0 && *targetBank < banks))
        return std::nullopt;
    t_send_outcome refusal = Refusal(SendStop::BankMissing, layout);
    refusal.targetBank = targetBank;
    return refusal;
}

// A preset numbered for a bank the model lacks: the unit could not store it.
std::optional<t_send_outcome> NumberedOutside(const t_preset_layout& layout) {
    const int banks = BankCountOfModel(layout.model);
    for (const t_layout_preset& preset : layout.presets) {
        // Edit-buffer numbers are skipped. Any other number at or beyond banks * kPresetsPerBank
        // is refused, and only the first such preset is reported.
        if (IsEditBuffer(preset.number) || preset.number < banks * kPresetsPerBank)
            continue;
        t_send_outcome refusal = Refusal(SendStop::NumberedOutside, layout);
        refusal.slot = preset.number;
        return refusal;
    }
    return std::nullopt;
}

// Two presets that would go to one slot: the later would overwrite the earlier.
std::optional<t_send_outcome> SlotTwice(const t_preset_layout& layout,
                                        const std::vector<int>& numbers) {
    std::map<int, size_t> firstAt;
    for (size_t index = 0; index < numbers.size(); ++index) {
        // All edit-buffer numbers fold into one key, so two edit-buffer presets collide even when
        // their headers carry different edit-buffer numbers.
        const int slot = IsEditBuffer(numbers[index]) ? kEditBufferNumber : numbers[index];
        // emplace keeps the first index for a slot, so on a repeat, earlier points to the first
        // preset that claimed it.
        const auto [earlier, fresh] = firstAt.emplace(slot, index);
        if (fresh)
            continue;
        t_send_outcome refusal = Refusal(SendStop::SlotTwice, layout);
        refusal.slot = slot;
        refusal.earlierIndex = earlier->second;
        refusal.presetIndex = index;
        return refusal;
    }
    return std::nullopt;
}

// One run of a send: the file laid out, the unit's input, and where the run stands.
class SendRun {
public:
    // Members are initialised in declaration order, and m_input is declared before m_sender, so
    // the sender gets a constructed input to read replies from.
    SendRun(Transport& port, const t_send_options& options, const t_session_hooks& hooks,
            const t_send_plan& plan)
        : m_port(port), m_options(options), m_hooks(hooks), m_input(port, WaitStopOf(hooks)),
          m_sender(m_input, options.timeout, options.pace, kPresetFunctions), m_layout(plan.layout),
          m_numbers(plan.numbers) {}

    t_send_outcome Run();

private:
    bool CheckModel();
    bool SendPreset(size_t presetIndex);
    bool SendMessage(std::span<const uint8_t> message);
    bool Stop(SendResult kind, SendStop stop);

    Transport& m_port;
    const t_send_options& m_options;
    const t_session_hooks& m_hooks;
    UnitInput m_input;
    MessageSender m_sender;
    const t_preset_layout& m_layout;
    const std::vector<int>& m_numbers;
    t_send_outcome m_outcome;
    size_t m_preset = 0;
    size_t m_message = 0;
};

t_send_outcome SendRun::Run() {
    m_outcome.presetTotal = m_layout.presets.size();
    m_outcome.fileModel = m_layout.model;
    m_outcome.timeout = m_options.timeout;
    m_outcome.pace = m_options.pace;
    if (!CheckModel())
        return m_outcome;
    for (m_preset = 0; m_preset < m_layout.presets.size(); ++m_preset) {
        if (!SendPreset(m_preset))
            return m_outcome;
        // presetsSent only advances once every message of a preset has gone.
        m_outcome.presetsSent = m_preset + 1;
    }
    // A last progress report gives total of total, naming the final preset.
    if (m_hooks.progress)
        m_hooks.progress({m_outcome.presetTotal, m_outcome.presetTotal, m_numbers.back(),
                          m_layout.presets.back().name});
    // A finished send names no stopping place.
    m_outcome.slot.reset();
    // A paced send got no replies, so it drains the port and ends as SentUnconfirmed rather than
    // Sent.
    if (m_options.pace) {
        if (!m_port.Drain()) {
            Stop(SendResult::PortGone, SendStop::GoneDraining);
            return m_outcome;
        }
        m_outcome.kind = SendResult::SentUnconfirmed;
        m_outcome.stop = SendStop::None;
        return m_outcome;
    }
    m_outcome.kind = SendResult::Sent;
    m_outcome.stop = SendStop::None;
    return m_outcome;
}

bool SendRun::CheckModel() {
    // A model already known skips the query; a mismatch stops the run before any byte is sent.
    if (m_options.knownModel) {
        m_outcome.unitModel = m_options.knownModel;
        if (*m_options.knownModel != m_layout.model)
            return Stop(SendResult::ModelMismatch, SendStop::OtherModel);
        return true;
    }
    return CheckModelBeforeSend(m_input, m_options.timeout, m_options.pace.has_value(),
                                m_layout.model, m_outcome);
}

bool SendRun::SendPreset(size_t presetIndex) {
    const t_layout_preset& preset = m_layout.presets[presetIndex];
    m_outcome.slot = m_numbers[presetIndex];
    m_outcome.messageCount = preset.messages.size();
    if (m_hooks.progress)
        m_hooks.progress({presetIndex, m_outcome.presetTotal, m_numbers[presetIndex], preset.name});
    for (m_message = 0; m_message < preset.messages.size(); ++m_message) {
        m_outcome.messageIndex = m_message;
        // Cancel is checked before each message. At message 0 nothing of this preset has gone, so
        // the stop counts as between presets.
        if (m_hooks.cancelRequested && m_hooks.cancelRequested())
            return Stop(SendResult::Cancelled,
                        m_message > 0 ? SendStop::CancelledInside : SendStop::Cancelled);
        const std::span<const uint8_t> original = preset.messages[m_message];
        // Only the header is rewritten, and only when the target number differs. The header vector
        // lives until SendMessage returns, because the span points into it.
        const bool renumber = m_message == 0 && m_numbers[presetIndex] != preset.number;
        const std::vector<uint8_t> header =
            renumber ? RenumberedHeader(original, m_numbers[presetIndex]) : std::vector<uint8_t>();
        if (!SendMessage(renumber ? std::span<const uint8_t>(header) : original))
            return false;
    }
    return true;
}

bool SendRun::SendMessage(std::span<const uint8_t> message) {
    m_outcome.lastMessage = m_sender.Send(message);
    if (m_outcome.lastMessage.end == MessageEnd::Confirmed)
        return true;
    // Any end other than Confirmed stops the run; lastMessage keeps the details.
    return Stop(ResultOf<SendResult>(m_outcome.lastMessage.end), SendStop::Message);
}

// Always returns false, so callers can return its result directly.
bool SendRun::Stop(SendResult kind, SendStop stop) {
    m_outcome.kind = kind;
    m_outcome.stop = stop;
    return false;
}

} // namespace

t_send_plan PlanSend(std::span<const uint8_t> file, std::optional<int> targetBank) {
    t_send_plan plan;
    plan.layout = LayOutPresets(file);
    // An unsound layout is refused first, and its fault is copied into the refusal.
    if (!IsSound(plan.layout)) {
        plan.refusal = Refusal(SendStop::NotADump, plan.layout);
        plan.refusal->layoutFault = plan.layout.fault;
        return plan;
    }
    if (std::optional<t_send_outcome> missing = BankMissing(plan.layout, targetBank)) {
        plan.refusal = std::move(missing);
        return plan;
    }
    // Renumbered into a target bank, a preset's own bank no longer matters.
    if (std::optional<t_send_outcome> outside =
            targetBank ? std::nullopt : NumberedOutside(plan.layout)) {
        plan.refusal = std::move(outside);
        return plan;
    }
    plan.numbers = TargetNumbers(plan.layout, targetBank);
    // SlotTwice gives nullopt when all numbers differ, leaving the plan free to send.
    plan.refusal = SlotTwice(plan.layout, plan.numbers);
    return plan;
}

SendSession::SendSession(Transport& port, t_send_options options, t_session_hooks hooks)
    : m_port(port), m_options(std::move(options)), m_hooks(std::move(hooks)) {}

t_send_outcome SendSession::Send(std::span<const uint8_t> file) {
    return Send(PlanSend(file, m_options.targetBank));
}

t_send_plan PlanSendTo(std::span<const uint8_t> file, int presetNumber) {
    const bool editBuffer = IsEditBuffer(presetNumber);
    // Planned into the slot's bank (bank A for the edit buffer, which every model has): the bank
    // a model lacks is refused there, and the preset's own number no longer matters.
    t_send_plan plan = PlanSend(file, editBuffer ? 0 : presetNumber / kPresetsPerBank);
    if (plan.refusal)
        return plan;
    // A file with zero presets or more than one is refused.
    if (plan.layout.presets.size() != 1) {
        plan.refusal = Refusal(SendStop::NotOnePreset, plan.layout);
        plan.refusal->kind = SendResult::NotOnePreset;
        return plan;
    }
    // Replaces the computed number with the chosen one, whatever the header carries.
    plan.numbers = {presetNumber};
    return plan;
}

t_send_outcome SendSession::Send(const t_send_plan& plan) {
    // A refused plan never touches the port.
    if (plan.refusal)
        return *plan.refusal;
    SendRun run(m_port, m_options, m_hooks, plan);
    return run.Run();
}

} // namespace device
