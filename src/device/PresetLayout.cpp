#include "PresetLayout.h"

#include "DeviceMessages.h"
#include "UserText.h"
#include "sysex/DumpFormat.h"
#include "sysex/PresetCheck.h"
#include "sysex/SysexMessages.h"

namespace device {

namespace {

// Which preset a sentence is about, inside the sentence: by its slot once its header has come,
// else by its place in the file.
std::string Position(size_t presetIndex, const std::optional<int>& slot) {
    if (slot) {
        //: %1 is a slot such as "A003", or "the edit buffer".
        return FillText(UserText("PresetLayout", "preset %1"), {SlotName(*slot)});
    }
    //: %1 counts the presets of the file from 1.
    return FillText(UserText("PresetLayout", "the preset at place %1 of the file"),
                    {std::to_string(presetIndex + 1)});
}

class LayoutBuilder {
public:
    explicit LayoutBuilder(t_preset_layout& layout) : m_layout(layout) {}

    bool Take(std::span<const uint8_t> message);
    bool Finish();
    bool Fail(const std::string& what);

private:
    bool FailUnended();
    bool OpenPreset(std::span<const uint8_t> message);
    bool ClosePreset();
    bool FailWhole(sysex::PresetFault fault, std::span<const uint8_t> bytes);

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
    return false;
}

bool LayoutBuilder::FailUnended() {
    //: %1 is a slot such as "A003", or "the edit buffer".
    return Fail(FillText(UserText("PresetLayout", "Preset %1 ends without its footer message."),
                         {SlotName(m_current.number)}));
}

bool LayoutBuilder::Take(std::span<const uint8_t> message) {
    const t_incoming incoming = ClassifyIncoming(message);
    const std::string where =
        Position(m_layout.presets.size(), m_open ? std::optional(m_current.number) : std::nullopt);
    if (incoming.kind != IncomingKind::Dump) {
        //: %1 counts the messages of the preset from 1; %2 is the preset.
        return Fail(FillText(UserText("PresetLayout", "Message %1 of %2 is no part of a preset."),
                             {std::to_string(m_open ? m_current.messages.size() + 1 : 1), where}));
    }
    if (m_layout.presets.empty() && !m_open)
        m_layout.model = incoming.model;
    else if (incoming.model != m_layout.model) {
        //: %1 is the preset; %2 and %3 are unit models.
        return Fail(FillText(
            UserText("PresetLayout", "A message of %1 is for %2, the messages before it for %3."),
            {where, ModelName(incoming.model), ModelName(m_layout.model)}));
    }
    if (incoming.function == sysex::kFunctionHeader)
        return OpenPreset(message);
    if (!m_open) {
        //: %1 counts the presets of the file from 1.
        return Fail(FillText(UserText("PresetLayout", "The preset at place %1 of the file does not "
                                                      "begin with a header message."),
                             {std::to_string(m_layout.presets.size() + 1)}));
    }
    if (!incoming.checkRight && incoming.function == sysex::kFunctionFooter) {
        //: %1 is the preset.
        return Fail(FillText(UserText("PresetLayout", "The footer of %1 has a wrong check byte."),
                             {where}));
    }
    if (!incoming.checkRight) {
        //: %1 counts the data blocks of the preset from 1; %2 is the preset.
        return Fail(
            FillText(UserText("PresetLayout", "Data block %1 of %2 has a wrong check byte."),
                     {std::to_string(m_current.messages.size()), where}));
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
        return FailUnended();
    if (message.size() != kHeaderMessageSize) {
        //: %1 is the preset; %2 the header message's length in bytes.
        return Fail(FillText(
            UserText("PresetLayout", "The header message of %1 is %2 bytes long, not 12."),
            {Position(m_layout.presets.size(), std::nullopt), std::to_string(message.size())}));
    }
    m_current = {};
    m_current.number = PresetNumber(message[kHeaderIdHighOffset], message[kHeaderIdLowOffset]);
    m_open = true;
    if (!HasRightCheckByte(message)) {
        //: %1 is the preset.
        return Fail(FillText(UserText("PresetLayout", "The header of %1 has a wrong check byte."),
                             {Position(m_layout.presets.size(), m_current.number)}));
    }
    m_current.messages.push_back(message);
    return true;
}

bool LayoutBuilder::ClosePreset() {
    // The messages lie back to back in the dump: the preset's bytes run from its header to its
    // footer, and the build's rule for a whole preset of a bank is the one that judges them.
    const std::span<const uint8_t> footer = m_current.messages.back();
    const std::span<const uint8_t> bytes(m_current.messages.front().data(),
                                         footer.data() + footer.size());
    const sysex::PresetFault fault = sysex::CheckBankPreset(bytes, m_layout.model, m_blocksOfFirst);
    if (fault != sysex::PresetFault::None) {
        m_current.messages.pop_back();
        return FailWhole(fault, bytes);
    }
    m_blocksOfFirst = sysex::DataBlockCount(bytes);
    m_layout.presets.push_back(std::move(m_current));
    m_current = {};
    m_open = false;
    return true;
}

bool LayoutBuilder::FailWhole(sysex::PresetFault fault, std::span<const uint8_t> bytes) {
    const std::string slot = SlotName(m_current.number);
    if (fault == sysex::PresetFault::OtherBlockCount) {
        const int blocks = sysex::DataBlockCount(bytes);
        const int expected =
            sysex::BankDataBlockCount(m_layout.model, m_blocksOfFirst).value_or(blocks);
        //: %1 is a slot such as "A003", or "the edit buffer"; %2 and %3 count data blocks.
        return Fail(
            FillText(UserText("PresetLayout", "Preset %1 has %2 data blocks where %3 belong."),
                     {slot, std::to_string(blocks), std::to_string(expected)}));
    }
    if (fault == sysex::PresetFault::TooLarge) {
        //: %1 is a slot such as "A003", or "the edit buffer"; %2 counts bytes.
        return Fail(
            FillText(UserText("PresetLayout",
                              "Preset %1 is %2 bytes long, longer than a preset of any unit."),
                     {slot, std::to_string(bytes.size())}));
    }
    //: %1 is a slot such as "A003", or "the edit buffer".
    return Fail(FillText(UserText("PresetLayout", "Preset %1 is not a whole preset."), {slot}));
}

bool LayoutBuilder::Finish() {
    if (m_open)
        return FailUnended();
    if (m_layout.presets.empty())
        return Fail(UserText("PresetLayout", "The dump holds no preset."));
    return true;
}

} // namespace

std::optional<int> KnownDataBlockCount(uint8_t model) {
    return sysex::KnownDataBlockCount(model);
}

t_preset_layout LayOutPresets(std::span<const uint8_t> dump) {
    t_preset_layout layout;
    LayoutBuilder builder(layout);
    if (dump.size() > kLargestDumpSize) {
        //: %1 and %2 count bytes.
        builder.Fail(FillText(UserText("PresetLayout", "It holds %1 bytes, more than the largest "
                                                       "dump any unit takes (6 banks of XL "
                                                       "presets, %2 bytes)."),
                              {std::to_string(dump.size()), std::to_string(kLargestDumpSize)}));
        return layout;
    }
    for (size_t position = 0; position < dump.size();) {
        // One message at a time, so that a file of countless tiny messages is never split whole.
        const sysex::t_next_message cut = sysex::NextMessage(dump, position);
        if (cut.error == sysex::MessageSplitError::Unterminated) {
            //: %1 counts the bytes of the file from 0.
            builder.Fail(
                FillText(UserText("PresetLayout", "The message at byte %1 has no end (F7)."),
                         {std::to_string(position)}));
            return layout;
        }
        if (cut.error == sysex::MessageSplitError::BytesOutsideMessage) {
            //: %1 counts the bytes of the file from 0.
            builder.Fail(FillText(UserText("PresetLayout", "Byte %1 stands outside any message."),
                                  {std::to_string(position)}));
            return layout;
        }
        if (!builder.Take(cut.message))
            return layout;
        position = cut.end;
    }
    builder.Finish();
    return layout;
}

std::string MessageName(size_t messageIndex, size_t messageCount) {
    if (messageIndex == 0) {
        //: The first message of a preset.
        return UserText("PresetLayout", "the header");
    }
    if (messageIndex + 1 == messageCount) {
        //: The last message of a preset.
        return UserText("PresetLayout", "the footer");
    }
    //: %1 counts the data blocks of a preset from 1.
    return FillText(UserText("PresetLayout", "data block %1"), {std::to_string(messageIndex)});
}

std::vector<uint8_t> RenumberedHeader(std::span<const uint8_t> header, int presetNumber) {
    std::vector<uint8_t> message(header.begin(), header.end());
    sysex::RenumberPresetTo(message, presetNumber);
    return message;
}

} // namespace device
