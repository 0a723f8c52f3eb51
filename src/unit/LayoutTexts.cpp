#include "DeviceTextParts.h"

// The words for a dump that is no whole preset or bank.
// The translation contexts are the device layer's, where each sentence was first written, so
// that the translations made for them keep working.

namespace DeviceFaultTexts {

using namespace parts;

QString LayoutFault(const device::t_layout_fault& fault) {
    using device::LayoutFault;
    const QString where = Position(fault.presetIndex, fault.slot);
    const QString slot = SlotName(fault.slot.value_or(0));
    switch (fault.kind) {
    case LayoutFault::None:
        return {};
    case LayoutFault::TooLarge:
        //: %1 and %2 count bytes.
        return QCoreApplication::translate("PresetLayout",
                                           "It holds %1 bytes, more than the largest dump any unit "
                                           "takes (6 banks of XL presets, %2 bytes).")
            .arg(Number(fault.count), Number(device::kLargestDumpSize));
    case LayoutFault::UnendedMessage:
        //: %1 counts the bytes of the file from 0.
        return QCoreApplication::translate("PresetLayout",
                                           "The message at byte %1 has no end (F7).")
            .arg(Number(fault.byte));
    case LayoutFault::ByteOutside:
        //: %1 counts the bytes of the file from 0.
        return QCoreApplication::translate("PresetLayout", "Byte %1 stands outside any message.")
            .arg(Number(fault.byte));
    case LayoutFault::NotPartOfPreset:
        //: %1 counts the messages of the preset from 1; %2 is the preset.
        return QCoreApplication::translate("PresetLayout",
                                           "Message %1 of %2 is no part of a preset.")
            .arg(Number(fault.messageIndex + 1), where);
    case LayoutFault::OtherModel:
        //: %1 is the preset; %2 and %3 are unit models.
        return QCoreApplication::translate(
                   "PresetLayout", "A message of %1 is for %2, the messages before it for %3.")
            .arg(where, ModelName(fault.model), ModelName(fault.modelBefore));
    case LayoutFault::NoHeaderFirst:
        //: %1 counts the presets of the file from 1.
        return QCoreApplication::translate(
                   "PresetLayout",
                   "The preset at place %1 of the file does not begin with a header "
                   "message.")
            .arg(Number(fault.presetIndex + 1));
    case LayoutFault::FooterCheckByte:
        //: %1 is the preset.
        return QCoreApplication::translate("PresetLayout",
                                           "The footer of %1 has a wrong check byte.")
            .arg(where);
    case LayoutFault::BlockCheckByte:
        //: %1 counts the data blocks of the preset from 1; %2 is the preset.
        return QCoreApplication::translate("PresetLayout",
                                           "Data block %1 of %2 has a wrong check byte.")
            .arg(Number(fault.messageIndex), where);
    case LayoutFault::HeaderSize:
        //: %1 is the preset; %2 the header message's length in bytes.
        return QCoreApplication::translate("PresetLayout",
                                           "The header message of %1 is %2 bytes long, not 12.")
            .arg(where, Number(fault.count));
    case LayoutFault::HeaderCheckByte:
        //: %1 is the preset.
        return QCoreApplication::translate("PresetLayout",
                                           "The header of %1 has a wrong check byte.")
            .arg(where);
    case LayoutFault::NoFooter:
        //: %1 is a slot such as "A003", or "the edit buffer".
        return QCoreApplication::translate("PresetLayout",
                                           "Preset %1 ends without its footer message.")
            .arg(slot);
    case LayoutFault::BlockCount:
        //: %1 is a slot such as "A003", or "the edit buffer"; %n and %2 count data blocks.
        return QCoreApplication::translate("PresetLayout",
                                           "Preset %1 has %n data blocks where %2 belong.", nullptr,
                                           Count(fault.count))
            .arg(slot, Number(fault.expected));
    case LayoutFault::PresetTooLarge:
        //: %1 is a slot such as "A003", or "the edit buffer"; %2 counts bytes.
        return QCoreApplication::translate(
                   "PresetLayout", "Preset %1 is %2 bytes long, longer than a preset of any unit.")
            .arg(slot, Number(fault.count));
    case LayoutFault::NotWhole:
        //: %1 is a slot such as "A003", or "the edit buffer".
        return QCoreApplication::translate("PresetLayout", "Preset %1 is not a whole preset.")
            .arg(slot);
    case LayoutFault::NoPreset:
        return QCoreApplication::translate("PresetLayout", "The dump holds no preset.");
    case LayoutFault::OtherDump:
        if (fault.other.kind == sysex::t_other_dump::Kind::SystemData)
            //: %1 says what the file is: the unit's system data, 128 slots.
            return QCoreApplication::translate("PresetLayout",
                                               "It is %1, no preset or bank: it goes back to the "
                                               "unit with restore --system.")
                .arg(dumpfile::OtherDumpDescription(fault.other));
        //: %1 says what the file is: a cab dump, a first-generation bank.
        return QCoreApplication::translate("PresetLayout", "It is %1.")
            .arg(dumpfile::OtherDumpDescription(fault.other));
    }
    return {};
}

} // namespace DeviceFaultTexts
