#include "UnitCompare.h"

#include "DeviceFaultTexts.h"
#include "device/DeviceMessages.h"
#include "device/PresetLayout.h"
#include "files/DumpFile.h"
#include "files/FileSystemPath.h"
#include "sysex/DumpFormat.h"
#include "sysex/ModelConversion.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

using Kind = DeviceOutcome::Kind;

constexpr qint64 kSlots = sysex::kBankSlots;

// A dump file read whole and laid out for where its presets go. The plan's spans point into
// bytes, so a PlannedFile stays where it was made.
struct PlannedFile {
    std::vector<uint8_t> bytes;
    device::t_send_plan plan;
};

// The progress of one bank's read as part of all the banks the comparison reads.
class AllBanksProgress : public WorkProgress {
public:
    AllBanksProgress(WorkProgress& progress, qint64 banks) : m_progress(progress), m_banks(banks) {}

    void StartBank(qint64 index) { m_index = index; }
    void ReportProgress(const ProgressReport& progress) override {
        m_progress.ReportProgress(
            {m_index * kSlots + std::min(progress.done, kSlots), m_banks * kSlots, progress.text});
    }
    bool CancelRequested() override { return m_progress.CancelRequested(); }

private:
    WorkProgress& m_progress;
    qint64 m_banks;
    qint64 m_index = 0;
};

DeviceOutcome Failure(Kind kind, const QString& path, const QString& message) {
    return DeviceOutcome::Of(kind, path, message);
}

// Why a file the send would refuse cannot be compared either, in words of a comparison.
DeviceOutcome Refused(const device::t_send_outcome& refusal, const QString& path) {
    using device::SendStop;
    switch (refusal.stop) {
    case SendStop::NotADump:
        //: %1 is the file's path, %2 a sentence saying what is wrong with it.
        return Failure(
            Kind::NotADump, path,
            QCoreApplication::translate("UnitCompare", "%1 is no preset or bank the unit takes: %2")
                .arg(path, DeviceFaultTexts::LayoutFault(refusal.layoutFault)));
    case SendStop::NumberedOutside: {
        const int number = refusal.slot.value_or(0);
        //: %1 is the file's path, %2 a preset such as "preset D000", %3 a bank such as
        //: "bank D", %4 the unit model.
        return Failure(Kind::NotADump, path,
                       QCoreApplication::translate("UnitCompare",
                                                   "%1 is no preset or bank the unit takes: %2 is "
                                                   "numbered for %3, which %4 does not have.")
                           .arg(path, DeviceFaultTexts::PresetLabel(number),
                                DeviceFaultTexts::BankName(number / device::kPresetsPerBank),
                                DeviceFaultTexts::ModelName(refusal.fileModel)));
    }
    case SendStop::SlotTwice:
        //: %1 and %2 count the presets of the file from 1, %3 is the file's path, %4 a slot
        //: such as "C005", or "the edit buffer".
        return Failure(Kind::NotADump, path,
                       QCoreApplication::translate(
                           "UnitCompare", "The presets at places %1 and %2 of %3 both go to %4.")
                           .arg(QString::number(refusal.earlierIndex + 1),
                                QString::number(refusal.presetIndex + 1), path,
                                DeviceFaultTexts::SlotName(refusal.slot.value_or(0))));
    default:
        return Failure(Kind::NotADump, path, DeviceFaultTexts::SendOutcome(refusal));
    }
}

// The bytes planned as a send of them would plan them.
std::optional<DeviceOutcome> PlanBytes(std::vector<uint8_t> bytes, const QString& path,
                                       PlannedFile& into, std::optional<int> bankIndex,
                                       std::optional<int> presetNumber) {
    into.bytes = std::move(bytes);
    into.plan = presetNumber ? device::PlanSendTo(into.bytes, *presetNumber)
                             : device::PlanSend(into.bytes, bankIndex);
    if (into.plan.refusal)
        return Refused(*into.plan.refusal, path);
    return std::nullopt;
}

// Reads the file whole and plans it as a send into bankIndex (or of a single preset to
// presetNumber) would; why not, when it cannot be. A file larger than any dump is refused by its
// size, before it is read. Bytes given (read already by the caller) are planned as they are.
std::optional<DeviceOutcome> Plan(const QString& path, PlannedFile& into,
                                  std::optional<int> bankIndex = std::nullopt,
                                  std::optional<int> presetNumber = std::nullopt,
                                  const std::vector<uint8_t>* given = nullptr) {
    if (given != nullptr)
        return PlanBytes(*given, path, into, bankIndex, presetNumber);
    {
        const dumpfile::OpenedDumpFile file = dumpfile::OpenDumpFile(FileSystemPath(path));
        if (file.IsOpen() && file.Size() > device::kLargestDumpSize)
            //: %1 is the file's path, %2 and %3 count bytes.
            return Failure(
                Kind::NotADump, path,
                QCoreApplication::translate(
                    "UnitCompare",
                    "%1 holds %2 bytes, more than the largest dump any unit takes (6 banks of XL "
                    "presets, %3 bytes).")
                    .arg(path, QString::number(file.Size()),
                         QString::number(device::kLargestDumpSize)));
    }
    dumpfile::DumpFileContent content = dumpfile::ReadDumpFile(FileSystemPath(path));
    if (content.error != dumpfile::DumpFileError::None)
        //: %1 is the file's path, %2 why it could not be read.
        return Failure(Kind::CouldNotRead, path,
                       QCoreApplication::translate("UnitCompare", "Could not read %1: %2.")
                           .arg(path, content.Reason()));
    return PlanBytes(std::move(content.bytes), path, into, bankIndex, presetNumber);
}

bool OnlyEditBuffer(const device::t_send_plan& plan) {
    return std::all_of(plan.numbers.begin(), plan.numbers.end(),
                       [](int number) { return device::IsEditBuffer(number); });
}

// The rows of CompareSlots without the edit buffer's, whose place the outcome keeps.
void TakeRows(std::vector<SlotComparison> rows, CompareOutcome& outcome) {
    for (SlotComparison& row : rows) {
        if (device::IsEditBuffer(row.number))
            outcome.editBufferLeftOut = row.presetIndex;
        else
            outcome.rows.push_back(std::move(row));
    }
}

DeviceOutcome UnitOfOtherModel(const QString& path, uint8_t fileModel, uint8_t unitModel) {
    //: %1 is the file's path, %2 and %3 unit models such as "Axe-Fx II XL".
    return Failure(Kind::ModelMismatch, path,
                   QCoreApplication::translate(
                       "UnitCompare", "%1 is for %2, but the unit is %3; nothing was compared.")
                       .arg(path, DeviceFaultTexts::ModelName(fileModel),
                            DeviceFaultTexts::ModelName(unitModel)));
}

} // namespace

CompareOutcome UnitCompare::Compare(const CompareRequest& request) {
    PlannedFile file;
    if (std::optional<DeviceOutcome> refused = Plan(
            request.file, file, request.bankIndex, request.presetNumber, request.fileBytes.get())) {
        CompareOutcome outcome;
        outcome.failure = std::move(refused);
        return outcome;
    }
    if (OnlyEditBuffer(file.plan)) {
        CompareOutcome outcome;
        outcome.editBufferLeftOut = 0;
        //: %1 is the file's path.
        outcome.failure =
            Failure(Kind::NotADump, request.file,
                    QCoreApplication::translate("UnitCompare",
                                                "%1 holds only a preset for the edit buffer, which "
                                                "nothing reads back: there is nothing to compare.")
                        .arg(request.file));
        return outcome;
    }
    return request.other ? WithFile(request.file, *request.other, file.plan)
                         : WithUnit(request, file.plan);
}

CompareOutcome UnitCompare::WithUnit(const CompareRequest& request,
                                     const device::t_send_plan& plan) {
    CompareOutcome outcome;
    outcome.banksRead = BanksWrittenBy(plan);
    const uint8_t fileModel = plan.layout.model;
    AllBanksProgress progress(m_progress, static_cast<qint64>(outcome.banksRead.size()));
    DeviceWorkflows workflows(progress, m_advice);
    HeldPresets held;
    // A bank at a time, so that a unit of another model is told after its first bank, not its
    // last.
    for (size_t index = 0; index < outcome.banksRead.size(); ++index) {
        progress.StartBank(static_cast<qint64>(index));
        BanksRead read = workflows.ReadBanks({request.reach, {outcome.banksRead[index]}});
        if (read.unitModel)
            outcome.unitModel = read.unitModel;
        if (read.unitModel && *read.unitModel != fileModel) {
            outcome.failure = UnitOfOtherModel(request.file, fileModel, *read.unitModel);
            if (sysex::AreConvertibleModels(fileModel, *read.unitModel))
                outcome.failure->convertibleTo = read.unitModel;
            return outcome;
        }
        if (read.failure) {
            outcome.failure = std::move(read.failure);
            outcome.failure->path = request.file;
            return outcome;
        }
        for (const auto& [bank, bytes] : read.banks)
            AddHeldPresets(device::LayOutPresets(bytes), held);
    }
    TakeRows(CompareSlots(plan, held), outcome);
    return outcome;
}

CompareOutcome UnitCompare::WithFile(const QString& path, const QString& other,
                                     const device::t_send_plan& plan) {
    CompareOutcome outcome;
    PlannedFile held;
    if (std::optional<DeviceOutcome> refused = Plan(other, held)) {
        outcome.failure = std::move(refused);
        return outcome;
    }
    if (held.plan.layout.model != plan.layout.model) {
        //: %1 and %3 are files' paths, %2 and %4 unit models such as "Axe-Fx II XL".
        outcome.failure =
            Failure(Kind::ModelMismatch, path,
                    QCoreApplication::translate(
                        "UnitCompare", "%1 is for %2, but %3 is for %4; nothing was compared.")
                        .arg(path, DeviceFaultTexts::ModelName(plan.layout.model), other,
                             DeviceFaultTexts::ModelName(held.plan.layout.model)));
        return outcome;
    }
    HeldPresets presets;
    AddHeldPresets(held.plan.layout, presets);
    TakeRows(CompareSlots(plan, presets), outcome);
    return outcome;
}
