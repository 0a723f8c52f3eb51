#include "PresetLayout.h"

#include "DeviceMessages.h"
#include "sysex/DumpFormat.h"
#include "sysex/SysexMessages.h"

#include <cctype>

namespace device {

namespace {

std::string Position(size_t presetIndex, const std::optional<int>& slot) {
    if (slot)
        return "preset " + SlotName(*slot);
    return "the preset at place " + std::to_string(presetIndex + 1) + " of the file";
}

class LayoutBuilder {
public:
    explicit LayoutBuilder(t_preset_layout& layout) : m_layout(layout) {}

    bool Take(std::span<const uint8_t> message);
    bool Finish();
    bool Fail(const std::string& what);

private:
    bool OpenPreset(std::span<const uint8_t> message);
    bool ClosePreset();

    t_preset_layout& m_layout;
    t_layout_preset m_current;
    bool m_open = false;
    std::optional<int> m_blocksOfFirst;
};

bool LayoutBuilder::Fail(const std::string& what) {
    m_layout.errorPreset = m_layout.presets.size();
    m_layout.errorMessage = m_open ? m_current.messages.size() : 0;
    if (m_open)
        m_layout.errorSlot = m_current.number;
    m_layout.error = what;
    if (!m_layout.error.empty())
        m_layout.error[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(what[0])));
    return false;
}

bool LayoutBuilder::Take(std::span<const uint8_t> message) {
    const t_incoming incoming = ClassifyIncoming(message);
    const std::string where =
        Position(m_layout.presets.size(), m_open ? std::optional(m_current.number) : std::nullopt);
    if (incoming.kind != IncomingKind::Dump)
        return Fail("Message " + std::to_string(m_open ? m_current.messages.size() + 1 : 1) +
                    " of " + where + " is no part of a preset.");
    if (m_layout.presets.empty() && !m_open)
        m_layout.model = incoming.model;
    else if (incoming.model != m_layout.model)
        return Fail("A message of " + where + " is for " + ModelName(incoming.model) +
                    ", the messages before it for " + ModelName(m_layout.model) + ".");
    if (incoming.function == sysex::kFunctionHeader)
        return OpenPreset(message);
    if (!m_open)
        return Fail(where + " does not begin with a header message.");
    if (!incoming.checkRight) {
        const std::string which = incoming.function == sysex::kFunctionFooter
                                      ? "The footer"
                                      : "Data block " + std::to_string(m_current.messages.size());
        return Fail(which + " of " + where + " has a wrong check byte.");
    }
    m_current.messages.push_back(message);
    if (m_current.messages.size() == 2)
        m_current.name =
            sysex::ReadPresetName(*sysex::LeadingDumpHeader(m_current.messages[0]), message);
    if (incoming.function == sysex::kFunctionFooter)
        return ClosePreset();
    return true;
}

bool LayoutBuilder::OpenPreset(std::span<const uint8_t> message) {
    if (m_open)
        return Fail(Position(m_layout.presets.size(), m_current.number) +
                    " ends without its footer message.");
    if (message.size() != kHeaderMessageSize)
        return Fail("The header message of " + Position(m_layout.presets.size(), std::nullopt) +
                    " is " + std::to_string(message.size()) + " bytes long, not 12.");
    m_current = {};
    m_current.number = PresetNumber(message[kHeaderIdHighOffset], message[kHeaderIdLowOffset]);
    m_open = true;
    if (!HasRightCheckByte(message))
        return Fail("The header of " + Position(m_layout.presets.size(), m_current.number) +
                    " has a wrong check byte.");
    m_current.messages.push_back(message);
    return true;
}

bool LayoutBuilder::ClosePreset() {
    const int blocks = static_cast<int>(m_current.messages.size()) - 2;
    const std::optional<int> known = KnownDataBlockCount(m_layout.model);
    const int expected = known ? *known : m_blocksOfFirst.value_or(blocks);
    if (blocks < 1 || blocks != expected) {
        m_current.messages.pop_back();
        return Fail(Position(m_layout.presets.size(), m_current.number) + " has " +
                    std::to_string(blocks) + " data blocks where " + std::to_string(expected) +
                    " belong.");
    }
    m_blocksOfFirst = blocks;
    m_layout.presets.push_back(std::move(m_current));
    m_current = {};
    m_open = false;
    return true;
}

bool LayoutBuilder::Finish() {
    if (m_open)
        return Fail(Position(m_layout.presets.size(), m_current.number) +
                    " ends without its footer message.");
    if (m_layout.presets.empty())
        return Fail("The dump holds no preset.");
    return true;
}

} // namespace

std::optional<int> KnownDataBlockCount(uint8_t model) {
    if (model == kModelAxeFx2)
        return 32;
    return std::nullopt;
}

t_preset_layout LayOutPresets(std::span<const uint8_t> dump) {
    t_preset_layout layout;
    const sysex::t_message_split split = sysex::SplitMessages(dump);
    LayoutBuilder builder(layout);
    for (const std::span<const uint8_t> message : split.messages) {
        if (!builder.Take(message))
            return layout;
    }
    if (split.error == sysex::MessageSplitError::Unterminated) {
        builder.Fail("The message at byte " + std::to_string(split.errorOffset) +
                     " has no end (F7).");
        return layout;
    }
    if (split.error == sysex::MessageSplitError::BytesOutsideMessage) {
        builder.Fail("Byte " + std::to_string(split.errorOffset) + " stands outside any message.");
        return layout;
    }
    builder.Finish();
    return layout;
}

std::string MessageName(size_t messageIndex, size_t messageCount) {
    if (messageIndex == 0)
        return "the header";
    if (messageIndex + 1 == messageCount)
        return "the footer";
    return "data block " + std::to_string(messageIndex);
}

std::vector<uint8_t> RenumberedHeader(std::span<const uint8_t> header, int presetNumber) {
    std::vector<uint8_t> message(header.begin(), header.end());
    message[kHeaderIdHighOffset] = static_cast<uint8_t>((presetNumber / kPresetsPerBank) & 0x7F);
    message[kHeaderIdLowOffset] = static_cast<uint8_t>(presetNumber % kPresetsPerBank);
    message[kHeaderCheckOffset] =
        sysex::CheckByte(std::span<const uint8_t>(message).first(kHeaderCheckOffset));
    return message;
}

} // namespace device
