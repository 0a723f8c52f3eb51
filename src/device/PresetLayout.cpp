/*
 * Splits a dump into presets, checking each one as it goes. LayOutPresets first refuses dumps that
 * are too large or are recognised as another kind. LayOutPresetMessages then cuts the bytes one
 * SysEx message at a time and feeds each message to a LayoutBuilder. The builder groups the
 * messages from a header to its footer into a t_layout_preset and appends it to the
 * t_preset_layout it shares with the caller. The first fault stops everything: Fail records it in
 * the layout, and the layout is returned as it stands.
 */
#include "PresetLayout.h"

#include "DeviceMessages.h"
#include "sysex/DumpFormat.h"
#include "sysex/PresetCheck.h"
#include "sysex/SysexMessages.h"

namespace device {

namespace {

// m_open is true between a header and its footer. m_blocksOfFirst holds the data block count of
// the last accepted preset, against which the next one is checked.
class LayoutBuilder {
public:
    explicit LayoutBuilder(t_preset_layout& layout) : m_layout(layout) {}

    bool Take(std::span<const uint8_t> message);
    bool Finish();
    bool Fail(t_layout_fault fault);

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

// presetIndex counts the presets already accepted, so it is the failing preset's index.
// messageIndex is the number of messages already taken, which is the position of the offending
// one. Fail always returns false, so callers can return its result directly.
bool LayoutBuilder::Fail(t_layout_fault fault) {
    fault.presetIndex = m_layout.presets.size();
    fault.messageIndex = m_open ? m_current.messages.size() : 0;
    if (m_open)
        fault.slot = m_current.number;
    m_layout.fault = fault;
    return false;
}

t_layout_fault Fault(LayoutFault kind) {
    t_layout_fault fault;
    fault.kind = kind;
    return fault;
}

bool LayoutBuilder::FailUnended() {
    return Fail(Fault(LayoutFault::NoFooter));
}

bool LayoutBuilder::Take(std::span<const uint8_t> message) {
    const t_incoming incoming = ClassifyIncoming(message);
    if (incoming.kind != IncomingKind::Dump)
        return Fail(Fault(LayoutFault::NotPartOfPreset));
    // The first dump message fixes the model, and every later one must match it.
    if (m_layout.presets.empty() && !m_open)
        m_layout.model = incoming.model;
    else if (incoming.model != m_layout.model) {
        t_layout_fault fault = Fault(LayoutFault::OtherModel);
        fault.model = incoming.model;
        fault.modelBefore = m_layout.model;
        return Fail(fault);
    }
    if (incoming.function == sysex::kFunctionHeader)
        return OpenPreset(message);
    if (!m_open)
        return Fail(Fault(LayoutFault::NoHeaderFirst));
    // A bad check byte is reported as FooterCheckByte on a footer and BlockCheckByte on any other
    // message; header check bytes are tested in OpenPreset.
    if (!incoming.checkRight && incoming.function == sysex::kFunctionFooter)
        return Fail(Fault(LayoutFault::FooterCheckByte));
    if (!incoming.checkRight)
        return Fail(Fault(LayoutFault::BlockCheckByte));
    m_current.messages.push_back(message);
    // The name is read once, when the second message arrives, from that message together with the
    // header.
    if (m_current.messages.size() == 2)
        m_current.name =
            sysex::ReadPresetName(*sysex::LeadingDumpHeader(m_current.messages[0]), message);
    if (incoming.function == sysex::kFunctionFooter)
        return ClosePreset();
    return true;
}

bool LayoutBuilder::OpenPreset(std::span<const uint8_t> message) {
    // A header while a preset is still open means the previous preset had no footer.
    if (m_open)
        return FailUnended();
    if (message.size() != sysex::kHeaderMessageSize) {
        t_layout_fault fault = Fault(LayoutFault::HeaderSize);
        fault.count = message.size();
        return Fail(fault);
    }
    // The number is read and m_open set before the check byte is tested, so Fail gives a
    // HeaderCheckByte fault its slot.
    m_current = {};
    m_current.number =
        PresetNumber(message[sysex::kPresetNumberHigh], message[sysex::kPresetNumberLow]);
    m_open = true;
    if (!HasRightCheckByte(message))
        return Fail(Fault(LayoutFault::HeaderCheckByte));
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
        // The footer is removed so that Fail reports its own index rather than one past it.
        m_current.messages.pop_back();
        return FailWhole(fault, bytes);
    }
    // The count is replaced after each accepted preset, so each preset is judged against the one
    // before it.
    m_blocksOfFirst = sysex::DataBlockCount(bytes);
    m_layout.presets.push_back(std::move(m_current));
    m_current = {};
    m_open = false;
    return true;
}

bool LayoutBuilder::FailWhole(sysex::PresetFault fault, std::span<const uint8_t> bytes) {
    if (fault == sysex::PresetFault::OtherBlockCount) {
        const int blocks = sysex::DataBlockCount(bytes);
        t_layout_fault wrong = Fault(LayoutFault::BlockCount);
        wrong.count = static_cast<size_t>(blocks);
        // When no count is known, the preset's own count stands in, and count then equals
        // expected.
        wrong.expected = static_cast<size_t>(
            sysex::BankDataBlockCount(m_layout.model, m_blocksOfFirst).value_or(blocks));
        return Fail(wrong);
    }
    if (fault == sysex::PresetFault::TooLarge) {
        t_layout_fault wrong = Fault(LayoutFault::PresetTooLarge);
        wrong.count = bytes.size();
        return Fail(wrong);
    }
    return Fail(Fault(LayoutFault::NotWhole));
}

bool LayoutBuilder::Finish() {
    if (m_open)
        return FailUnended();
    // An empty dump reaches this point with no preset and no open one.
    if (m_layout.presets.empty())
        return Fail(Fault(LayoutFault::NoPreset));
    return true;
}

// A dump larger than any unit takes is refused before any of its bytes is looked at.
bool FitsAnyUnit(LayoutBuilder& builder, size_t dumpSize) {
    if (dumpSize <= kLargestDumpSize)
        return true;
    t_layout_fault fault = Fault(LayoutFault::TooLarge);
    fault.count = dumpSize;
    return builder.Fail(fault);
}

} // namespace

t_preset_layout LayOutPresets(std::span<const uint8_t> dump) {
    t_preset_layout layout;
    LayoutBuilder builder(layout);
    if (!FitsAnyUnit(builder, dump.size()))
        return layout;
    // A dump recognised as another kind is refused whole, and the fault carries what was
    // recognised.
    if (sysex::t_other_dump other = sysex::RecogniseOtherDump(dump);
        other.kind != sysex::t_other_dump::Kind::None) {
        t_layout_fault fault = Fault(LayoutFault::OtherDump);
        fault.model = other.model;
        fault.other = std::move(other);
        builder.Fail(fault);
        return layout;
    }
    return LayOutPresetMessages(dump);
}

t_preset_layout LayOutPresetMessages(std::span<const uint8_t> dump) {
    t_preset_layout layout;
    LayoutBuilder builder(layout);
    if (!FitsAnyUnit(builder, dump.size()))
        return layout;
    for (size_t position = 0; position < dump.size();) {
        // One message at a time, so that a file of countless tiny messages is never split whole.
        const sysex::t_next_message cut = sysex::NextMessage(dump, position);
        // fault.byte is position, the offset where the failing message begins, since position has
        // not yet advanced.
        if (cut.error == sysex::MessageSplitError::Unterminated) {
            t_layout_fault fault = Fault(LayoutFault::UnendedMessage);
            fault.byte = position;
            builder.Fail(fault);
            return layout;
        }
        if (cut.error == sysex::MessageSplitError::BytesOutsideMessage) {
            t_layout_fault fault = Fault(LayoutFault::ByteOutside);
            fault.byte = position;
            builder.Fail(fault);
            return layout;
        }
        // Take's first fault ends the layout with the presets accepted so far and the fault
        // recorded.
        if (!builder.Take(cut.message))
            return layout;
        position = cut.end;
    }
    // After the last message, a preset still open is reported as NoFooter, and a dump with no
    // preset as NoPreset.
    builder.Finish();
    return layout;
}

// The header is copied, so only the returned message carries the new number and the dump keeps its
// own.
std::vector<uint8_t> RenumberedHeader(std::span<const uint8_t> header, int presetNumber) {
    std::vector<uint8_t> message(header.begin(), header.end());
    sysex::RenumberPresetTo(message, presetNumber);
    return message;
}

} // namespace device
