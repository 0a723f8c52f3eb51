/*
 * Implements the user commands that move sysex dumps between files and a connected unit: sending a
 * file, comparing it, backing up a bank or the whole unit, and restoring a backup folder. Each
 * command returns early while a DeviceJob runs, then gathers choices through dialogs (file, bank,
 * slot or folder) and gets the port last through PortOrTell. Device work always runs inside
 * DeviceJob::Run by way of InJob, and results go to the main view through TellOutcome and
 * ShowStatus. Sends and restores first compare the file with the unit; ChooseAfterPreview turns
 * that comparison into a SendWay or nothing, and the SendWay fills the request that RunSend or
 * RunRestore runs. Every request takes its timeouts from m_timings through ReachFor.
 */
#include "DeviceCommands.h"

#include "AppAdvice.h"
#include "CKestruneView.h"
#include "CPortsDlg.h"
#include "CSendPreviewDlg.h"
#include "DeviceJob.h"
#include "DeviceOutcomeTexts.h"
#include "MessageBoxes.h"
#include "ScopedOverrideCursor.h"
#include "UnitPorts.h"
#include "device/DeviceMessages.h"
#include "device/PresetLayout.h"
#include "document/WorkflowTexts.h"
#include "files/DumpFile.h"
#include "files/FileSystemPath.h"
#include "files/NativeName.h"
#include "files/PathEntry.h"
#include "sysex/DumpFormat.h"
#include "sysex/OtherDumps.h"
#include "unit/BackupFolders.h"
#include "unit/UnitBackup.h"
#include "unit/UnitCabs.h"
#include "unit/UnitRestore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QUrl>
#include <algorithm>
#include <string_view>

// True for the outcome kinds where the unit gave no whole answer: no answer, a timeout, a broken
// or short dump, or a unit error. Every other kind, Cancelled included, gives false.
// BankUnreadable uses this to decide whether a send may go on without a backup.
bool ReadBackUnreadable(DeviceOutcome::Kind kind) {
    using Kind = DeviceOutcome::Kind;
    switch (kind) {
    case Kind::NoAnswer:
    case Kind::Timeout:
    case Kind::BrokenDump:
    case Kind::ShortDump:
    case Kind::UnitError:
        return true;
    default:
        return false;
    }
}

namespace {

QString BankLetter(int bankIndex) {
    return QString(WorkflowTexts::BankLetter(bankIndex));
}

QString SystemDataItem() {
    return QCoreApplication::translate("DeviceCommands", "System data");
}

QString BankItem(int bankIndex) {
    return QCoreApplication::translate("DeviceCommands", "Bank %1").arg(BankLetter(bankIndex));
}

using MessageBoxes::Warn;

// The item chosen among `items`, or none on Cancel.
std::optional<int> ChooseItem(const QString& title, const QString& label, const QStringList& items,
                              int current, QWidget* owner) {
    // Qt's input dialog in combo-box mode, with no free text, so the returned text is normally one
    // of `items`.
    QInputDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("bankChoice"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // QStringList::value gives an empty string for an out-of-range `current` instead of failing,
    // so no item text is proposed in that case.
    dialog.setTextValue(items.value(current));
    // The cursor override lasts until the function returns, so it covers the whole modal exec.
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The choice is mapped back by its text. If two items are equal, the first one's index is
    // returned. A text not found in the list counts as Cancel.
    const qsizetype chosen = items.indexOf(dialog.textValue());
    if (chosen < 0) {
        return std::nullopt;
    }
    return static_cast<int>(chosen);
}

// What KindOf reports about a dump: whether it holds a whole bank, and its model byte. The
// defaults are a single preset and the Axe-Fx II model.
struct FileKind {
    bool bank = false;
    uint8_t model = sysex::kModelAxeFx2;
};

// Only the preset kind and model byte of ClassifyDump's answer are kept; anything else it finds is
// dropped here.
FileKind KindOf(std::span<const uint8_t> bytes) {
    const sysex::t_dump_info info = sysex::ClassifyDump(bytes);
    return {info.presetKind == sysex::kPresetKindBank, info.modelByte};
}

// The bank a bank file is numbered for (its first preset's), where the model has it; else A. A
// backup of bank B is offered for bank B, as the command line sends it there.
int BankNumberedFor(std::span<const uint8_t> bytes, uint8_t model) {
    const sysex::t_preset_location location = sysex::PresetLocationOf(bytes);
    // A slot location whose bank lies beyond the model's bank count falls back to 0. For example,
    // bank index 1 on a three-bank model gives 1, while bank index 4 on that model gives 0. A
    // location that is not a slot also gives 0.
    if (location.kind == sysex::t_preset_location::Kind::Slot &&
        location.bankIndex < sysex::BankCount(model)) {
        return location.bankIndex;
    }
    return 0;
}

// Why the chosen file cannot be sent or compared, in the words the workflows use for it.
DeviceOutcome UnreadFile(const QString& path, const dumpfile::DumpFileContent& content,
                         bool comparing) {
    // A file refused for its size is reported as NotADump, with both the size read and the largest
    // allowed size. Any other read error is reported as CouldNotRead with the content's own
    // reason. In each case `comparing` only drops the closing "Nothing was sent."
    if (content.sizeRefused.has_value()) {
        const QString size = QString::number(*content.sizeRefused);
        const QString largest = QString::number(device::kLargestDumpSize);
        //: %1 is the file's path, %2 and %3 count bytes.
        return DeviceOutcome::Of(
            DeviceOutcome::Kind::NotADump, path,
            comparing ? QCoreApplication::translate(
                            "DeviceCommands",
                            "%1 holds %2 bytes, more than the largest dump any unit takes (6 "
                            "banks of XL presets, %3 bytes).")
                            .arg(path, size, largest)
                      : QCoreApplication::translate(
                            "DeviceCommands",
                            "Could not send %1: it holds %2 bytes, more than the largest dump any "
                            "unit takes (6 banks of XL presets, %3 bytes). Nothing was sent.")
                            .arg(path, size, largest));
    }
    //: %1 is the file's path, %2 why it could not be read.
    return DeviceOutcome::Of(
        DeviceOutcome::Kind::CouldNotRead, path,
        comparing ? QCoreApplication::translate("DeviceCommands", "Could not read %1: %2.")
                        .arg(path, content.Reason())
                  : QCoreApplication::translate("DeviceCommands",
                                                "Could not read %1: %2. Nothing was sent.")
                        .arg(path, content.Reason()));
}

// An existing folder chosen in `directory`, `selected` proposed; none on Cancel.
std::optional<QString> ChooseFolder(const QString& title, const QString& directory,
                                    const QString& selected, QWidget* owner) {
    // Qt's own dialog, not the native one, limited to directories.
    QFileDialog dialog(owner, title, directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    // An empty `selected` proposes nothing, so the dialog opens on `directory` alone.
    if (!selected.isEmpty()) {
        dialog.selectFile(selected);
    }
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    // A dialog accepted with nothing selected is treated like Cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

// The work run as a DeviceJob (its progress dialog titled `title`, each preset shown on
// `presetLine`), and what it returned.
template <typename Outcome, typename Work>
Outcome InJob(const QString& title, const QString& presetLine, Work work) {
    // Outcome must be default-constructible, since it is assigned only inside the job. The lambda
    // captures this frame's locals by reference, so the work must be finished when Run returns,
    // which the return of `outcome` right after assumes.
    Outcome outcome;
    DeviceJob::Run(MessageBoxes::OwnerWindow(), title, presetLine,
                   [&outcome, &work](WorkProgress& progress) { outcome = work(progress); });
    return outcome;
}

} // namespace

// Only a reference to the ports is kept, so the UnitPorts must outlive this object.
DeviceCommands::DeviceCommands(UnitPorts& ports) : m_ports(ports) {}

QWidget* DeviceCommands::OwnerWindow() {
    return MessageBoxes::OwnerWindow();
}

// When no port is known, the user is warned with the ports' own text plus the NoPort hint. The
// empty optional is then returned, so callers simply stop.
std::optional<QString> DeviceCommands::PortOrTell() {
    std::optional<QString> port = m_ports.UnitPort();
    if (!port.has_value()) {
        Warn(m_ports.NoPortText() + QStringLiteral("\n\n") +
             DeviceOutcomeTexts::Hint(DeviceOutcome::Kind::NoPort));
    }
    return port;
}

void DeviceCommands::SendFileToUnit() {
    // A second command started while a job runs does nothing at all, without a message.
    if (DeviceJob::Running()) {
        return;
    }
    const std::optional<FileChoice> chosen = ChooseFileAndBank(
        QCoreApplication::translate("DeviceCommands", "Send File to Unit"), false);
    if (!chosen.has_value()) {
        return;
    }
    // A cab dump takes its own path and never reaches the preset preview.
    if (sysex::RecogniseOtherDump(*chosen->bytes).kind == sysex::t_other_dump::Kind::Cab) {
        SendCabFile(chosen->path, *chosen->bytes);
        return;
    }
    // A single preset goes where the user says: the edit buffer, or a slot.
    std::optional<int> presetNumber;
    // A bank file already got its bank from ChooseFileAndBank. Only a single preset is asked for a
    // place, and Cancel there ends the command.
    if (const FileKind kind = KindOf(*chosen->bytes); !kind.bank) {
        presetNumber = ChoosePresetPlace(kind.model);
        if (!presetNumber.has_value()) {
            return;
        }
    }
    // The port is looked up only after every choice is made, so a missing unit is reported last.
    const std::optional<QString> port = PortOrTell();
    if (port.has_value()) {
        PreviewAndSend(chosen->path, *port, chosen->bankIndex, presetNumber, chosen->bytes);
    }
}

// Place 0 in the list is the edit buffer, and place k is a slot of bank k − 1. The returned number
// is the edit buffer number or bank × kPresetsPerBank + slot.
std::optional<int> DeviceCommands::ChoosePresetPlace(uint8_t model) {
    const QString editBuffer = QCoreApplication::translate(
        "DeviceCommands", "The edit buffer (it plays there; nothing stored changes)");
    QStringList places{editBuffer};
    // At least one bank is offered even for a model whose bank count is zero.
    const int banks = std::max(sysex::BankCount(model), 1);
    for (int bank = 0; bank < banks; ++bank) {
        //: %1 is a bank such as "Bank B".
        places.append(
            QCoreApplication::translate("DeviceCommands", "A slot of %1").arg(BankItem(bank)));
    }
    const std::optional<int> place =
        ChooseItem(QCoreApplication::translate("DeviceCommands", "Send Preset"),
                   QCoreApplication::translate("DeviceCommands", "Send the preset to:"), places, 0,
                   OwnerWindow());
    if (!place.has_value()) {
        return std::nullopt;
    }
    if (*place == 0) {
        return device::kEditBufferNumber;
    }
    const int bank = *place - 1;
    bool chosen = false;
    // The cursor override covers the slot dialog that follows.
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    //: %1 is a bank such as "Bank B". What is in the slot now shows before anything is sent.
    const int slot = QInputDialog::getInt(
        OwnerWindow(), QCoreApplication::translate("DeviceCommands", "Send Preset"),
        QCoreApplication::translate("DeviceCommands", "The slot of %1 (0 to 127):")
            .arg(BankItem(bank)),
        0, 0, device::kPresetsPerBank - 1, 1, &chosen);
    if (!chosen) {
        return std::nullopt;
    }
    // For example, choosing "A slot of Bank B" (place 2, so bank 1) and slot 5 gives 1 ×
    // kPresetsPerBank + 5.
    return bank * device::kPresetsPerBank + slot;
}

// The bank's letters come from the unit, not from a file: D to F are offered too, and the
// unit's model answer decides (an Axe-Fx II refuses them, told as such).
void DeviceCommands::BackUpBank() {
    if (DeviceJob::Running()) {
        return;
    }
    QStringList items;
    // kMostBanks bank entries come first, and the system data entry comes last.
    for (int bank = 0; bank < sysex::kMostBanks; ++bank) {
        items.append(BankItem(bank));
    }
    items.append(SystemDataItem());
    const std::optional<int> chosen =
        ChooseItem(QCoreApplication::translate("DeviceCommands", "Back Up Bank"),
                   QCoreApplication::translate(
                       "DeviceCommands", "Back up from the unit (banks D to F: XL and XL+ only):"),
                   items, 0, OwnerWindow());
    if (!chosen.has_value()) {
        return;
    }
    // The last entry, at index kMostBanks, means the system data and is passed on as no bank.
    const std::optional<int> bankIndex =
        *chosen < sysex::kMostBanks ? std::optional<int>(*chosen) : std::optional<int>();
    const std::optional<QString> port = PortOrTell();
    if (!port.has_value()) {
        return;
    }
    // The save dialog opens in the home folder with a dated name proposed by BackupFileName, and a
    // missing suffix becomes .syx.
    QFileDialog save(OwnerWindow(), QCoreApplication::translate("DeviceCommands", "Save Backup As"),
                     QDir::homePath(),
                     QCoreApplication::translate("DeviceCommands", "Sysex Files (*.syx)"));
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setFileMode(QFileDialog::AnyFile);
    save.setDefaultSuffix(QStringLiteral("syx"));
    save.selectFile(BackupFileName(bankIndex, QDate::currentDate()));
    {
        const ScopedOverrideCursor arrow(Qt::ArrowCursor);
        if (save.exec() != QDialog::Accepted || save.selectedFiles().isEmpty()) {
            return;
        }
    }
    const QString target = save.selectedFiles().constFirst();
    // The dialog asked before it let an existing name be chosen.
    const QFileInfo entry(target);
    ReceiveBank(bankIndex, target, entry.exists() || entry.isSymLink(), *port);
}

QString DeviceCommands::UnitPresence() const {
    return m_ports.PresenceText();
}

void DeviceCommands::ChoosePort() {
    // The dialog works on the shared UnitPorts directly, so its result code is not needed here.
    CPortsDlg dialog(m_ports, OwnerWindow());
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    dialog.exec();
}

// A direct send: no preview, no compare and no preset number. fileBytes stays unset, so the
// workflow gets only the path.
DeviceOutcome DeviceCommands::SendFile(const QString& path, const QString& port,
                                       std::optional<int> bankIndex) {
    return RunSend(SendRequestFor(path, port, bankIndex, std::nullopt));
}

UnitReach DeviceCommands::ReachFor(const QString& port) const {
    // The reach is built from m_timings on every call, so a change of timings applies to the next
    // request.
    return UnitReach{port, std::chrono::milliseconds(m_timings.timeoutMs),
                     std::chrono::milliseconds(m_timings.silenceMs)};
}

SendRequest DeviceCommands::SendRequestFor(const QString& path, const QString& port,
                                           std::optional<int> bankIndex,
                                           std::optional<int> presetNumber) const {
    SendRequest request;
    request.file = path;
    request.reach = ReachFor(port);
    request.bankIndex = bankIndex;
    request.presetNumber = presetNumber;
    return request;
}

DeviceOutcome DeviceCommands::ReceiveBank(std::optional<int> bankIndex, const QString& target,
                                          bool replaceExisting, const QString& port) {
    ReceiveRequest request;
    request.bankIndex = bankIndex;
    request.target = target;
    request.replaceExisting = replaceExisting;
    request.reach = ReachFor(port);
    // The progress title names the bank letter, or the system data when no bank is given.
    const QString title =
        bankIndex.has_value()
            ? QCoreApplication::translate("DeviceCommands", "Backing Up Bank %1")
                  .arg(BankLetter(*bankIndex))
            : QCoreApplication::translate("DeviceCommands", "Backing Up the System Data");
    const DeviceOutcome outcome =
        InJob<DeviceOutcome>(title, QCoreApplication::translate("DeviceCommands", "Received %1"),
                             [&request](WorkProgress& progress) {
                                 return DeviceWorkflows(progress, AppAdvice()).ReceiveBank(request);
                             });
    // Passing false makes a cancellation be told in the words for receiving, not sending.
    TellOutcome(outcome, false);
    return outcome;
}

// A send that kept what it overwrote offers that folder however it ended: stopped or failed
// part-way, the presets that went are on the unit and the old ones only there.
void DeviceCommands::TellOutcome(const DeviceOutcome& outcome, bool sending) {
    QString status;
    // Success and cancellation are only shown in the status line. Every other outcome also raises
    // a warning box. In all three cases outcome.keptIn goes to ShowStatus.
    if (outcome.Succeeded()) {
        status = outcome.message;
    } else if (outcome.kind == DeviceOutcome::Kind::Cancelled) {
        status = DeviceOutcomeTexts::Cancelled(outcome, sending);
    } else {
        Warn(DeviceOutcomeTexts::Warning(outcome));
        status = outcome.message;
    }
    ShowStatus(status, outcome.keptIn);
}

void DeviceCommands::ShowStatus(const QString& status, const QString& folder) {
    // Without a main view nothing is shown. A folder is offered only when it is non-empty.
    if (g_pMainView != nullptr) {
        g_pMainView->SetStatusText(WorkflowTexts::ForStatusText(status));
        if (!folder.isEmpty())
            g_pMainView->OfferFolder(folder);
    }
}

// The name is "backup-", then the bank letter or "system", then the day in ISO form
// (year-month-day), then ".syx".
QString DeviceCommands::BackupFileName(std::optional<int> bankIndex, const QDate& day) {
    const QString what = bankIndex.has_value() ? BankLetter(*bankIndex) : QStringLiteral("system");
    return QStringLiteral("backup-%1-%2.syx").arg(what, day.toString(Qt::ISODate));
}

std::optional<DeviceCommands::FileChoice> DeviceCommands::ChooseFileAndBank(const QString& title,
                                                                            bool comparing) {
    // Qt's own open dialog, taking one existing file, with sysex files first in the filter list.
    QFileDialog dialog(OwnerWindow(), title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QCoreApplication::translate("DeviceCommands", "Sysex Files (*.syx)"),
                           QCoreApplication::translate("DeviceCommands", "All Files (*)")});
    {
        const ScopedOverrideCursor arrow(Qt::ArrowCursor);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
    }
    // The bank stays unset unless a bank file is chosen below. The bytes are null until the read.
    FileChoice chosen{dialog.selectedFiles().constFirst(), std::nullopt, nullptr};
    chosen.bytes = ReadFileOrTell(chosen.path, comparing);
    // A failed read has already been told by ReadFileOrTell.
    if (chosen.bytes == nullptr) {
        return std::nullopt;
    }
    const FileKind kind = KindOf(*chosen.bytes);
    // Only a bank file of a model that has banks is asked for a target bank. A single preset, or a
    // model with no banks, returns without a bank.
    if (kind.bank && sysex::BankCount(kind.model) > 0) {
        QStringList items;
        for (int bank = 0; bank < sysex::BankCount(kind.model); ++bank) {
            items.append(BankItem(bank));
        }
        const QString model = QString::fromUtf8(sysex::ModelName(kind.model));
        const QString label =
            comparing ? QCoreApplication::translate("DeviceCommands",
                                                    "Compare the bank with this bank of the %1:")
                      : QCoreApplication::translate("DeviceCommands",
                                                    "Send the bank into this bank of the %1:");
        chosen.bankIndex = ChooseItem(
            comparing ? QCoreApplication::translate("DeviceCommands", "Compare Bank")
                      : QCoreApplication::translate("DeviceCommands", "Send Bank"),
            label.arg(model), items, BankNumberedFor(*chosen.bytes, kind.model), OwnerWindow());
        // Cancel on the bank choice drops the whole choice, even though the file was already read.
        if (!chosen.bankIndex.has_value()) {
            return std::nullopt;
        }
    }
    return chosen;
}

std::shared_ptr<const std::vector<uint8_t>> DeviceCommands::ReadFileOrTell(const QString& path,
                                                                           bool comparing) {
    dumpfile::DumpFileContent content;
    // The read runs as a job with its own progress dialog, and is capped at the largest dump any
    // unit takes.
    DeviceJob::Run(
        OwnerWindow(), QCoreApplication::translate("DeviceCommands", "Reading the File"),
        QCoreApplication::translate("DeviceCommands", "Read %1"), [&content, &path](WorkProgress&) {
            content = dumpfile::ReadDumpFileUpTo(FileSystemPath(path), device::kLargestDumpSize);
        });
    if (content.error == dumpfile::DumpFileError::None) {
        // On success the bytes are moved into a shared, read-only vector, which later compares and
        // sends reuse without reading the file again.
        return std::make_shared<const std::vector<uint8_t>>(std::move(content.bytes));
    }
    // On failure the warning and the status line tell the same reason, and null is returned.
    const DeviceOutcome failure = UnreadFile(path, content, comparing);
    Warn(DeviceOutcomeTexts::Warning(failure));
    ShowStatus(failure.message);
    return nullptr;
}

void DeviceCommands::CompareWithUnit() {
    if (DeviceJob::Running()) {
        return;
    }
    const std::optional<FileChoice> chosen =
        ChooseFileAndBank(QCoreApplication::translate("DeviceCommands", "Compare with Unit"), true);
    if (!chosen.has_value()) {
        return;
    }
    const std::optional<QString> port = PortOrTell();
    if (!port.has_value()) {
        return;
    }
    // No preset number is given, so the comparison covers what the file itself holds.
    const CompareOutcome compared =
        CompareInJob(chosen->path, *port, chosen->bankIndex, std::nullopt, chosen->bytes);
    if (compared.failure.has_value()) {
        // A stopped comparison is only noted in the status line, with no warning box.
        if (compared.failure->kind == DeviceOutcome::Kind::Cancelled) {
            ShowStatus(QCoreApplication::translate("DeviceCommands", "Comparison stopped."));
            return;
        }
        Warn(DeviceOutcomeTexts::Warning(*compared.failure));
        ShowStatus(compared.failure->message);
        return;
    }
    // The rows are shown for comparing only; nothing is sent from this dialog.
    CSendPreviewDlg dialog(compared.rows, CSendPreviewDlg::Purpose::Compare, chosen->path,
                           OwnerWindow());
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    dialog.exec();
}

CompareOutcome DeviceCommands::CompareInJob(const QString& path, const QString& port,
                                            std::optional<int> bankIndex,
                                            std::optional<int> presetNumber,
                                            std::shared_ptr<const std::vector<uint8_t>> bytes) {
    CompareRequest request;
    request.file = path;
    // The bytes already read are passed on, so the unit is compared against them without reading
    // the file again.
    request.fileBytes = std::move(bytes);
    request.reach = ReachFor(port);
    request.bankIndex = bankIndex;
    request.presetNumber = presetNumber;
    return InJob<CompareOutcome>(QCoreApplication::translate("DeviceCommands", "Reading the Unit"),
                                 QCoreApplication::translate("DeviceCommands", "Read %1"),
                                 [&request](WorkProgress& progress) {
                                     return UnitCompare(progress, AppAdvice()).Compare(request);
                                 });
}

namespace {

// The unit answered, but a bank the send would overwrite did not come whole.
bool BankUnreadable(const CompareOutcome& compared) {
    // A failure without a unit model, meaning the unit gave no answer at all, gives false.
    // ChooseAfterPreview then shows a plain warning and offers no send without backup.
    return compared.unitModel.has_value() && compared.failure.has_value() &&
           ReadBackUnreadable(compared.failure->kind);
}

QString NothingSent() {
    return QCoreApplication::translate("DeviceCommands", "Nothing was sent.");
}

// A file of the XL for an XL+, or the other way: sent rewritten for the unit only if the user
// says so.
bool ConversionChosen(uint8_t unitModel) {
    // The file's model is taken as the other one of the pair: a unit that is an XL gives a file of
    // the XL+, and any other unit model gives a file of the XL.
    const uint8_t fileModel = unitModel == sysex::kModelXl ? sysex::kModelXlPlus : sysex::kModelXl;
    const auto name = [](uint8_t model) {
        const std::string_view text = sysex::ModelName(model);
        // The string_view is copied with its explicit size, as it need not end in a zero byte.
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    };
    //: %1 is the model the file was made on, %2 the unit's ("XL", "XL+").
    return MessageBoxes::AskYesNo(
               QCoreApplication::translate("DeviceCommands",
                                           "These presets were made on an %1. The %2 takes them "
                                           "unchanged apart from the model byte. Convert and send?")
                   .arg(name(fileModel), name(unitModel))) == MessageBoxes::Reply::Yes;
}

} // namespace

std::optional<DeviceOutcome>
DeviceCommands::PreviewAndSend(const QString& path, const QString& port,
                               std::optional<int> bankIndex, std::optional<int> presetNumber,
                               std::shared_ptr<const std::vector<uint8_t>> bytes) {
    // Callers that have no bytes yet pass null, and the file is read here. A failed read has been
    // told and sends nothing.
    if (bytes == nullptr) {
        bytes = ReadFileOrTell(path, false);
        if (bytes == nullptr) {
            return std::nullopt;
        }
    }
    SendRequest request = SendRequestFor(path, port, bankIndex, presetNumber);
    request.fileBytes = bytes;
    // The edit buffer stores nothing: nothing to read back, compare or keep.
    if (presetNumber && device::IsEditBuffer(*presetNumber)) {
        return RunSendToEditBuffer(request);
    }
    const CompareOutcome compared = CompareInJob(path, port, bankIndex, presetNumber, bytes);
    // The send reads back and compares the rewritten presets itself, and keeps what they replace.
    if (compared.failure.has_value() && compared.failure->convertibleTo.has_value()) {
        // Declining the conversion ends with the status "Nothing was sent." and no warning box.
        if (!ConversionChosen(*compared.failure->convertibleTo)) {
            ShowStatus(NothingSent());
            return std::nullopt;
        }
        request.convertModel = true;
        return RunSend(request);
    }
    // A file for the edit buffer alone overwrites nothing the unit stores: it goes as it is.
    if (compared.failure.has_value() && compared.editBufferLeftOut.has_value() &&
        compared.rows.empty()) {
        return RunSend(request);
    }
    // Every other outcome of the compare, failures included, is settled by the preview step.
    const std::optional<SendWay> way = ChooseAfterPreview(compared, path);
    if (!way.has_value()) {
        return std::nullopt;
    }
    // Only the two flags of the chosen way are copied into the request. The path, port, bank,
    // preset and bytes stay as built above.
    request.keepOverwritten = way->keepOverwritten;
    request.sendAll = way->sendAll;
    return RunSend(request);
}

std::optional<DeviceCommands::SendWay>
DeviceCommands::ChooseAfterPreview(const CompareOutcome& compared, const QString& path,
                                   int cabsToCompare) {
    // Failures come first: a cancelled read sends nothing, an unreadable bank may go on only
    // without a backup, and any other failure is warned about and ends the send.
    if (compared.failure.has_value()) {
        const DeviceOutcome& failure = *compared.failure;
        if (failure.kind == DeviceOutcome::Kind::Cancelled) {
            ShowStatus(QCoreApplication::translate("DeviceCommands",
                                                   "Reading the unit stopped; nothing was sent."));
            return std::nullopt;
        }
        if (BankUnreadable(compared)) {
            if (SendWithoutBackupChosen(failure)) {
                // Nothing could be read to compare or keep, so everything is sent and nothing
                // overwritten is kept.
                return SendWay{.keepOverwritten = false, .sendAll = true};
            }
            ShowStatus(failure.message + u' ' + NothingSent());
            return std::nullopt;
        }
        Warn(DeviceOutcomeTexts::Warning(failure));
        ShowStatus(failure.message);
        return std::nullopt;
    }
    // The dialog is built before it is shown so that its changed count can be checked first.
    CSendPreviewDlg preview(compared.rows, CSendPreviewDlg::Purpose::Send, path, OwnerWindow());
    if (cabsToCompare > 0) {
        // When a restore changes no preset but has cabs, CabsOnlyRestoreChosen alone decides the
        // way; otherwise the cabs are added to the summary.
        if (preview.ChangedCount() == 0)
            return CabsOnlyRestoreChosen(path, cabsToCompare);
        NoteCabsInSummary(preview, cabsToCompare);
    }
    // With nothing changed and no cabs to compare, the user is told and nothing is sent. The
    // dialog is never shown. %n takes the count of compared rows, for plural forms.
    if (preview.ChangedCount() == 0) {
        const int presets = static_cast<int>(compared.rows.size());
        //: %n counts the file's presets, %1 is the file's path.
        const QString same =
            QCoreApplication::translate(
                "DeviceCommands",
                "The unit holds every preset of %1 already (%n presets); nothing was sent.",
                nullptr, presets)
                .arg(path);
        MessageBoxes::Inform(same);
        ShowStatus(same);
        return std::nullopt;
    }
    {
        const ScopedOverrideCursor arrow(Qt::ArrowCursor);
        preview.exec();
    }
    // SendAll sets only sendAll. SendChanged takes SendWay's defaults. Both leave keepOverwritten
    // at its default.
    switch (preview.Chosen()) {
    case CSendPreviewDlg::Choice::Cancel:
        ShowStatus(NothingSent());
        return std::nullopt;
    case CSendPreviewDlg::Choice::SendAll:
        return SendWay{.sendAll = true};
    case CSendPreviewDlg::Choice::SendChanged:
        return SendWay{};
    }
    // Reached only for a Choice value not handled in the switch.
    return std::nullopt;
}

bool DeviceCommands::SendWithoutBackupChosen(const DeviceOutcome& failure) {
    // Two steps are needed: first the warning offers the extra button, and only then does a yes/no
    // question spell out that nothing overwritten will be kept. Closing the warning any other way
    // returns false.
    if (!MessageBoxes::WarnOffering(
            DeviceOutcomeTexts::Warning(failure),
            QCoreApplication::translate("DeviceCommands", "Send Without Backup..."),
            "sendWithoutBackupButton")) {
        return false;
    }
    //: %1 is the file's path.
    return MessageBoxes::AskYesNo(
               QCoreApplication::translate(
                   "DeviceCommands",
                   "The presets %1 overwrites on the unit will not be kept anywhere first, and "
                   "nothing will tell you what they were. Send it without a backup?")
                   .arg(failure.path)) == MessageBoxes::Reply::Yes;
}

std::optional<DeviceOutcome> DeviceCommands::RunSendToEditBuffer(SendRequest request) {
    // The first send goes without conversion.
    const DeviceOutcome outcome =
        InJob<DeviceOutcome>(QCoreApplication::translate("DeviceCommands", "Sending to the Unit"),
                             QCoreApplication::translate("DeviceCommands", "Sending %1"),
                             [&request](WorkProgress& progress) {
                                 return DeviceWorkflows(progress, AppAdvice()).SendFile(request);
                             });
    // An outcome that names no model to convert to is told as it is.
    if (!outcome.convertibleTo.has_value()) {
        TellOutcome(outcome, true);
        return outcome;
    }
    // When the outcome names a model the file converts to, the outcome is not told. The user is
    // asked instead, and on No only "Nothing was sent." is shown.
    if (!ConversionChosen(*outcome.convertibleTo)) {
        ShowStatus(NothingSent());
        return std::nullopt;
    }
    request.convertModel = true;
    // The same request goes again with convertModel set, through RunSend, which tells its outcome
    // without asking again.
    return RunSend(request);
}

DeviceOutcome DeviceCommands::RunSend(const SendRequest& request) {
    const DeviceOutcome outcome =
        InJob<DeviceOutcome>(QCoreApplication::translate("DeviceCommands", "Sending to the Unit"),
                             QCoreApplication::translate("DeviceCommands", "Sending %1"),
                             [&request](WorkProgress& progress) {
                                 return DeviceWorkflows(progress, AppAdvice()).SendFile(request);
                             });
    TellOutcome(outcome, true);
    return outcome;
}

void DeviceCommands::BackUpEverything() {
    if (DeviceJob::Running()) {
        return;
    }
    const std::optional<QString> port = PortOrTell();
    if (!port.has_value()) {
        return;
    }
    const QString root = backupfolders::BackupsRoot();
    // Filled in by ChooseBackupFolder with the user's choice about cabs.
    bool cabs = false;
    // When the backups root cannot be opened by the chooser, the home folder is offered with
    // nothing proposed, and no folder is made.
    if (!ChooserReaches(root)) {
        if (const std::optional<QString> folder =
                ChooseBackupFolder(QDir::homePath(), QString(), cabs)) {
            BackUpInto(*folder, *port, cabs);
        }
        return;
    }
    // The chooser takes only a folder that exists: the one proposed is made for it, and is
    // taken away again below unless the backup filled it (rmdir removes only an empty folder).
    const QString proposed = backupfolders::NewBackupFolder(QDateTime::currentDateTime());
    MakeFolders(proposed);
    const std::optional<QString> folder = ChooseBackupFolder(root, proposed, cabs);
    if (folder.has_value()) {
        BackUpInto(*folder, *port, cabs);
    }
    // Runs whether the user chose a folder or cancelled, so an unused proposed folder does not
    // stay behind.
    RemoveEmptyFolderAt(proposed);
}

bool DeviceCommands::ChooserReaches(const QString& root) {
    // When QtSpells accepts the root, it is taken as is. Otherwise the user is warned, with the
    // root named, and false is returned.
    if (QtSpells(root))
        return true;
    //: %1 is the backups folder.
    Warn(QCoreApplication::translate("DeviceCommands",
                                     "Kestrune keeps its backups in %1, but the name of that "
                                     "folder is no UTF-8 text, and the folder chooser cannot "
                                     "open it. Choose another folder.")
             .arg(root));
    return false;
}

void DeviceCommands::RestoreBackup() {
    if (DeviceJob::Running()) {
        return;
    }
    QString root = backupfolders::BackupsRoot();
    // The backups root is made so the chooser can open it. A root the chooser cannot open is
    // replaced by the home folder.
    if (ChooserReaches(root))
        MakeFolders(root);
    else
        root = QDir::homePath();
    // Nothing is preselected; the dialog opens on the root.
    const std::optional<QString> folder = ChooseFolder(
        QCoreApplication::translate("DeviceCommands", "Restore Backup"), root, {}, OwnerWindow());
    if (!folder.has_value()) {
        return;
    }
    const std::optional<QString> port = PortOrTell();
    if (port.has_value()) {
        PreviewAndRestore(*folder, *port);
    }
}

std::optional<DeviceOutcome> DeviceCommands::PreviewAndRestore(const QString& folder,
                                                               const QString& port) {
    RestoreRequest request;
    request.folder = folder;
    request.reach = ReachFor(port);
    // The unit is read and compared with the folder's backup before anything is restored.
    const CompareOutcome compared = InJob<CompareOutcome>(
        QCoreApplication::translate("DeviceCommands", "Reading the Unit"),
        QCoreApplication::translate("DeviceCommands", "Read %1"),
        [&request](WorkProgress& progress) {
            return UnitRestore(progress, AppAdvice()).CompareWithUnit(request);
        });
    const std::optional<SendWay> way =
        ChooseAfterPreview(compared, folder, static_cast<int>(UnitCabs::CabsIn(folder).size()));
    if (!way.has_value()) {
        return std::nullopt;
    }
    request.keepOverwritten = way->keepOverwritten;
    request.sendAll = way->sendAll;
    // The same request goes on to the restore, with the same folder and reach as the compare.
    return RunRestore(request);
}

DeviceOutcome DeviceCommands::BackUpInto(const QString& folder, const QString& port, bool cabs) {
    BackupRequest request;
    request.cabs = cabs;
    request.folder = folder;
    request.reach = ReachFor(port);
    // The request carries the moment the backup started.
    request.when = QDateTime::currentDateTime();
    const DeviceOutcome outcome =
        InJob<DeviceOutcome>(QCoreApplication::translate("DeviceCommands", "Backing Up the Unit"),
                             QCoreApplication::translate("DeviceCommands", "Received %1"),
                             [&request](WorkProgress& progress) {
                                 return UnitBackup(progress, AppAdvice()).BackUpEverything(request);
                             });
    if (outcome.Succeeded()) {
        // On success the status line and the folder offer both use the folder the outcome names in
        // path.
        OfferFolder(outcome.message, outcome.path);
    } else if (outcome.kind == DeviceOutcome::Kind::Cancelled) {
        // The count of a stopped part says nothing of the whole: what matters is that nothing
        // of the backup is left.
        ShowStatus(QCoreApplication::translate("DeviceCommands",
                                               "Backup stopped; nothing of it was kept."));
    } else {
        TellOutcome(outcome, false);
    }
    return outcome;
}

DeviceOutcome DeviceCommands::RestoreFrom(const QString& folder, const QString& port) {
    RestoreRequest request;
    request.folder = folder;
    request.reach = ReachFor(port);
    // No preview is made: keepOverwritten and sendAll keep the request's defaults.
    return RunRestore(request);
}

DeviceOutcome DeviceCommands::RunRestore(const RestoreRequest& request) {
    const DeviceOutcome outcome =
        InJob<DeviceOutcome>(QCoreApplication::translate("DeviceCommands", "Restoring a Backup"),
                             QCoreApplication::translate("DeviceCommands", "Sending %1"),
                             [&request](WorkProgress& progress) {
                                 return UnitRestore(progress, AppAdvice()).RestoreBanks(request);
                             });
    // Only a success that kept what it overwrote offers that folder. A success with nothing kept
    // falls through to TellOutcome, which shows its message.
    if (outcome.Succeeded() && !outcome.keptIn.isEmpty()) {
        OfferFolder(outcome.message, outcome.keptIn);
    } else if (outcome.kind == DeviceOutcome::Kind::Cancelled) {
        // The restore's own sentence names the banks restored before and where the old ones
        // are kept, which a count of the bank under way would not.
        ShowStatus(outcome.message, outcome.keptIn);
    } else {
        // Passing true makes the outcome be told in the words for sending.
        TellOutcome(outcome, true);
    }
    return outcome;
}

void DeviceCommands::OfferFolder(const QString& told, const QString& folder) {
    // The status line shows the folder before the question is asked.
    ShowStatus(told, folder);
    //: %1 is a folder.
    const QString question =
        QCoreApplication::translate("DeviceCommands", "Open %1 in the file manager?").arg(folder);
    if (MessageBoxes::AskYesNo(told + QStringLiteral("\n\n") + question) ==
        MessageBoxes::Reply::Yes) {
        // The folder is opened through m_folderOpener, and only on Yes.
        m_folderOpener(folder);
    }
}

void DeviceCommands::OpenInFileManager(const QString& folder) {
    // A folder URL to the desktop, never a command line: nothing in the path can become an
    // argument or a command. Its bytes as the system names the folder.
    if (!QDesktopServices::openUrl(LocalFileUrl(folder))) {
        //: %1 is a folder.
        Warn(QCoreApplication::translate("DeviceCommands",
                                         "No file manager could be started to show %1.")
                 .arg(folder));
    }
}
