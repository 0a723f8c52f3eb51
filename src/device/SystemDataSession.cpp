/*
 * Checks a file of sysex messages as a system dump, then sends it to the unit one message at a
 * time. PlanSystemSend splits the file and refuses whatever it can tell is not system data,
 * carrying the reason in an outcome; otherwise it keeps the messages as spans into the file.
 * SystemDataSession::Send gives a refusal back untouched, or hands the plan to a SystemSendRun.
 * The run checks the unit's model, sends each message through a MessageSender and fills one
 * outcome as it goes. The run holds references to the session's options and hooks and to the
 * caller's plan, so the plan and the file bytes it points into must outlive Send.
 */
#include "SystemDataSession.h"

#include "DeviceMessages.h"
#include "MessageSender.h"
#include "PresetLayout.h"
#include "UnitExchange.h"
#include "UnitInput.h"
#include "sysex/DumpFormat.h"
#include "sysex/DumpLayout.h"

#include <algorithm>
#include <utility>

namespace device {

namespace {

using sysex::kMakerPrefix;
// The system dump is taken to be among the functions of the unit's dumps, as a backup takes it.
using sysex::kFirstDumpFunction;
using sysex::kLastDumpFunction;
// A paced send stops at an error reply to the function of the message just sent, or to any of a
// preset's, which the preset-shaped system data is made of.
using sysex::IsPresetFunction;
using sysex::kPresetFunctions;

// Every refusal starts here with kind NotSystemData; callers then add the field their stop names,
// such as model, function or byte.
t_system_send_outcome Refusal(SystemSendStop stop, size_t messageIndex) {
    t_system_send_outcome refusal;
    refusal.kind = SystemSendResult::NotSystemData;
    refusal.stop = stop;
    refusal.messageIndex = messageIndex;
    return refusal;
}

// Why one message cannot be part of the system dump, or none.
std::optional<t_system_send_outcome> MessageFault(std::span<const uint8_t> message, size_t index,
                                                  std::optional<uint8_t> fileModel) {
    // The checks run in a fixed order: length and prefix, check byte, model, function. A message
    // with several faults is reported by the first one, and its length is checked before any of
    // its bytes is read.
    if (message.size() < sysex::kShortestDumpMessage ||
        !std::equal(kMakerPrefix.begin(), kMakerPrefix.end(), message.begin()))
        return Refusal(SystemSendStop::ForeignMessage, index);
    if (!HasRightCheckByte(message))
        return Refusal(SystemSendStop::WrongCheckByte, index);
    const uint8_t model = message[sysex::kModelByteOffset];
    const uint8_t function = message[sysex::kFunctionByteOffset];
    // fileModel is none while the first message is judged, so that message sets the model instead
    // of being compared with one.
    if (fileModel && model != *fileModel) {
        t_system_send_outcome refusal = Refusal(SystemSendStop::OtherModels, index);
        refusal.model = model;
        return refusal;
    }
    // IsPresetFunction is tested ahead of the dump range, so a preset's function is reported as
    // PresetMessage even when it lies inside kFirstDumpFunction..kLastDumpFunction.
    if (IsPresetFunction(function) || function < kFirstDumpFunction ||
        function > kLastDumpFunction) {
        t_system_send_outcome refusal =
            Refusal(IsPresetFunction(function) ? SystemSendStop::PresetMessage
                                               : SystemSendStop::NoDumpFunction,
                    index);
        refusal.function = function;
        return refusal;
    }
    return std::nullopt;
}

// Sends one plan once: a run is built for each Send and is not reused.
class SystemSendRun {
public:
    SystemSendRun(Transport& port, const t_system_send_options& options,
                  const t_session_hooks& hooks, const t_system_send_plan& plan)
        : m_port(port), m_options(options), m_hooks(hooks), m_input(port, WaitStopOf(hooks)),
          m_sender(m_input, options.timeout, options.pace, kPresetFunctions), m_plan(plan) {}

    t_system_send_outcome Run();

private:
    bool CheckModel();
    bool SendMessage(size_t index);
    bool Stop(SystemSendResult kind, SystemSendStop stop) {
        m_outcome.kind = kind;
        m_outcome.stop = stop;
        return false;
    }

    Transport& m_port;
    const t_system_send_options& m_options;
    const t_session_hooks& m_hooks;
    UnitInput m_input;
    MessageSender m_sender;
    const t_system_send_plan& m_plan;
    t_system_send_outcome m_outcome;
};

t_system_send_outcome SystemSendRun::Run() {
    // The file's context is filled in before the first step, so every early return carries
    // messageCount, fileModel, timeout and pace.
    m_outcome.messageCount = m_plan.messages.size();
    m_outcome.fileModel = m_plan.model;
    m_outcome.timeout = m_options.timeout;
    m_outcome.pace = m_options.pace;
    if (!CheckModel())
        return m_outcome;
    for (size_t index = 0; index < m_plan.messages.size(); ++index) {
        if (!SendMessage(index))
            return m_outcome;
        // messagesSent only grows after SendMessage returns true. For example, when message 2 of 5
        // times out, messagesSent stays 2 and messageIndex is 2.
        m_outcome.messagesSent = index + 1;
    }
    if (m_hooks.progress)
        m_hooks.progress({m_outcome.messageCount, m_outcome.messageCount, 0, {}});
    // After a paced send, the result is SentUnconfirmed once Drain reports that the bytes have
    // left. It is PortGone with GoneDraining when Drain returns false. An unpaced send ends Sent
    // without draining.
    if (m_options.pace) {
        if (m_port.Drain())
            Stop(SystemSendResult::SentUnconfirmed, SystemSendStop::None);
        else
            Stop(SystemSendResult::PortGone, SystemSendStop::GoneDraining);
        return m_outcome;
    }
    Stop(SystemSendResult::Sent, SystemSendStop::None);
    return m_outcome;
}

bool SystemSendRun::CheckModel() {
    // m_outcome is passed in, so a failed check leaves its result there, and Run returns it as it
    // stands.
    return CheckModelBeforeSend(m_input, m_options.timeout, m_options.pace.has_value(),
                                m_plan.model, m_outcome);
}

bool SystemSendRun::SendMessage(size_t index) {
    m_outcome.messageIndex = index;
    // Progress is reported before the cancel check. A cancel therefore still shows message index
    // as begun, and the stop names that unsent message through messageIndex.
    if (m_hooks.progress)
        m_hooks.progress({index, m_outcome.messageCount, 0, {}});
    if (m_hooks.cancelRequested && m_hooks.cancelRequested())
        return Stop(SystemSendResult::Cancelled, SystemSendStop::Cancelled);
    m_outcome.lastMessage = m_sender.Send(m_plan.messages[index]);
    if (m_outcome.lastMessage.end == MessageEnd::Confirmed)
        return true;
    // Every end other than Confirmed stops the send. The outcome's kind comes from ResultOf, and
    // lastMessage keeps the sender's full account.
    return Stop(ResultOf<SystemSendResult>(m_outcome.lastMessage.end), SystemSendStop::Message);
}

} // namespace

namespace {

bool OnlyPresetMessages(const std::vector<std::span<const uint8_t>>& messages) {
    // A message too short to hold a function byte counts as not a preset's, which makes the whole
    // file not preset-shaped.
    return std::all_of(messages.begin(), messages.end(), [](std::span<const uint8_t> message) {
        return message.size() > sysex::kFunctionByteOffset &&
               IsPresetFunction(message[sysex::kFunctionByteOffset]);
    });
}

// Presets whole, each numbered outside the model's banks and the edit buffer: what an XL's
// preset-shaped system data would have to be, for it could not be told from a bank otherwise.
bool IsPresetShapedSystemData(std::span<const uint8_t> file) {
    const t_preset_layout layout = LayOutPresets(file);
    return IsSound(layout) &&
           std::none_of(layout.presets.begin(), layout.presets.end(), [&](const auto& preset) {
               // A preset numbered n lies in bank n / kPresetsPerBank. It is counted as inside the
               // banks when that bank is below the model's bank count. Any such preset, or any
               // edit-buffer preset, makes the file a bank's presets rather than system data.
               return preset.number / kPresetsPerBank < BankCountOfModel(layout.model) ||
                      IsEditBuffer(preset.number);
           });
}

// What a file of presets that is no system data holds, for its refusal.
t_system_send_outcome PresetsRefusal(std::span<const uint8_t> file) {
    t_system_send_outcome refusal = Refusal(SystemSendStop::PresetsNotSystem, 0);
    const t_preset_layout layout = LayOutPresetMessages(file);
    refusal.presetCount = layout.presets.size();
    // firstNumber stays 0 when LayOutPresetMessages finds no preset.
    if (!layout.presets.empty())
        refusal.firstNumber = layout.presets.front().number;
    return refusal;
}

} // namespace

t_system_send_plan PlanSystemSend(std::span<const uint8_t> file) {
    t_system_send_plan plan;
    const sysex::t_message_split split = sysex::SplitMessages(file);
    // Each refusal records how many messages the split found and whatever model was known when it
    // was made. A refusal before the message loop therefore carries model 0, except OtherDump,
    // which sets plan.model first.
    const auto refuse = [&](t_system_send_outcome refusal) {
        refusal.messageCount = split.messages.size();
        refusal.fileModel = plan.model;
        plan.refusal = std::move(refusal);
        return plan;
    };
    // After a split error, messageCount and messageIndex both count the messages split before the
    // fault, and byte is the fault's offset in the file.
    if (split.error != sysex::MessageSplitError::None) {
        t_system_send_outcome refusal = Refusal(
            split.error == sysex::MessageSplitError::Unterminated ? SystemSendStop::UnendedMessage
                                                                  : SystemSendStop::ByteOutside,
            split.messages.size());
        refusal.byte = split.errorOffset;
        return refuse(refusal);
    }
    if (split.messages.empty())
        return refuse(Refusal(SystemSendStop::Empty, 0));
    // Only a recognised dump of another kind is refused here. A file seen as system data, or not
    // recognised at all, goes on to the per-message checks.
    if (sysex::t_other_dump other = sysex::RecogniseOtherDump(file);
        other.kind != sysex::t_other_dump::Kind::None &&
        other.kind != sysex::t_other_dump::Kind::SystemData) {
        t_system_send_outcome refusal = Refusal(SystemSendStop::OtherDump, 0);
        plan.model = other.model;
        refusal.other = std::move(other);
        return refuse(refusal);
    }
    std::optional<uint8_t> model;
    // In the first pass, every fault except PresetMessage refuses at once. The model test comes
    // before the function test, so preset messages must still all share the first message's model.
    for (size_t index = 0; index < split.messages.size(); ++index) {
        if (std::optional<t_system_send_outcome> fault =
                MessageFault(split.messages[index], index, model)) {
            // Presets are judged whole below; any other fault of a message is its own.
            if (fault->stop != SystemSendStop::PresetMessage)
                return refuse(*fault);
        }
        // The model is taken from the first message, whether or not it is a preset's.
        if (!model) {
            model = split.messages[index][sysex::kModelByteOffset];
            plan.model = *model;
        }
    }
    if (!IsKnownModel(plan.model))
        return refuse(Refusal(SystemSendStop::UnknownModel, 0));
    const bool presetShaped = OnlyPresetMessages(split.messages);
    // For the Axe-Fx II, only a file that begins as its system dump and passes CheckSystemDump is
    // accepted. A file of presets alone is refused as presets, and anything else is refused as
    // NotAxeFx2System.
    if (plan.model == sysex::kModelAxeFx2) {
        if (sysex::BeginsAsSystemDump(file)) {
            const sysex::t_system_dump_check check = sysex::CheckSystemDump(file);
            if (check.fault != sysex::SystemDumpFault::None) {
                t_system_send_outcome refusal = Refusal(SystemSendStop::NotWholeSystem, 0);
                refusal.systemCheck = check;
                return refuse(refusal);
            }
        } else if (presetShaped) {
            return refuse(PresetsRefusal(file));
        } else {
            return refuse(Refusal(SystemSendStop::NotAxeFx2System, 0));
        }
    } else if (presetShaped) {
        if (!IsPresetShapedSystemData(file))
            return refuse(PresetsRefusal(file));
    } else {
        // Not presets alone: every message must then be of a dump function that is no preset's.
        for (size_t index = 0; index < split.messages.size(); ++index) {
            if (std::optional<t_system_send_outcome> fault =
                    MessageFault(split.messages[index], index, plan.model))
                return refuse(*fault);
        }
    }
    // The spans are copied, not the bytes: the plan stays valid only while the file does.
    plan.messages = split.messages;
    return plan;
}

// The session keeps its own options and hooks, so the references a run takes to them last as long
// as the session.
SystemDataSession::SystemDataSession(Transport& port, t_system_send_options options,
                                     t_session_hooks hooks)
    : m_port(port), m_options(std::move(options)), m_hooks(std::move(hooks)) {}

t_system_send_outcome SystemDataSession::Send(std::span<const uint8_t> file) {
    return Send(PlanSystemSend(file));
}

t_system_send_outcome SystemDataSession::Send(const t_system_send_plan& plan) {
    // A refused plan never touches the port.
    if (plan.refusal)
        return *plan.refusal;
    SystemSendRun run(m_port, m_options, m_hooks, plan);
    return run.Run();
}

} // namespace device
