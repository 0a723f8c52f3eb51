// Device > Send File to Unit... with a cab file: where it goes, what it overwrites, the send.
#include "DeviceCommands.h"

#include "AppAdvice.h"
#include "CSendPreviewDlg.h"
#include "DeviceJob.h"
#include "DeviceOutcomeTexts.h"
#include "MessageBoxes.h"
#include "ScopedOverrideCursor.h"
#include "sysex/DumpFormat.h"
#include "sysex/SysexMessages.h"
#include "unit/CabFaultTexts.h"
#include "unit/UnitCabs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>

namespace {

using PlaceKind = sysex::t_cab_place::Kind;

// In ChooseCabPlace's list these take indices 1 to 4, between the user-cab entry at 0 and the
// optional current-slot entry at 5.
constexpr int kScratchpads = 4;

// The cab's name, from its first data message; "" when it has none.
QString CabName(std::span<const uint8_t> cab) {
    // The first message is the header and the name lies in the message that starts where it ends;
    // a split error, or no bytes after the header, gives an empty name.
    const sysex::t_next_message header = sysex::NextMessage(cab, 0);
    if (header.error != sysex::MessageSplitError::None || header.end >= cab.size())
        return {};
    return QString::fromStdString(sysex::CabNameOf(sysex::NextMessage(cab, header.end).message));
}

// "User cab 6", "Scratchpad 2": the place at the start of a sentence.
QString PlaceAtStart(const sysex::t_cab_place& place) {
    // Only the first character is raised, for example "user cab 6" becoming "User cab 6"; an empty
    // name stays empty.
    QString name = CabFaultTexts::PlaceName(place);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

// A cab read back that did not come although the unit answered: the send could still go, only
// without keeping what it overwrites.
bool CabUnreadable(const HeldCab& held) {
    // All three must hold: a failure while the unit never answered, or one of another kind, stops
    // the send instead of offering it without backup.
    return held.unitAnswered && held.failure.has_value() && ReadBackUnreadable(held.failure->kind);
}

void TellCabOutcome(const DeviceOutcome& outcome) {
    // A cancelled send gets no warning; the caller still shows its message in the status bar.
    if (!outcome.Succeeded() && outcome.kind != DeviceOutcome::Kind::Cancelled)
        MessageBoxes::Warn(DeviceOutcomeTexts::Warning(outcome));
}

} // namespace

std::optional<sysex::t_cab_place>
DeviceCommands::ChooseCabPlace(uint8_t model, const sysex::t_cab_place& proposed) {
    const int cabs = sysex::UserCabCount(model);
    //: %1 is the number of the last user cab (100 or 1024).
    QStringList items{
        QCoreApplication::translate("DeviceCommands", "A user cab (1 to %1)").arg(cabs)};
    for (int scratchpad = 1; scratchpad <= kScratchpads; ++scratchpad)
        items.append(PlaceAtStart({PlaceKind::Scratchpad, scratchpad}));
    const bool currentSlot = proposed.kind == PlaceKind::CurrentSlot;
    if (currentSlot)
        items.append(PlaceAtStart(proposed));
    // Preselected entry: the proposed scratchpad, the current slot, or else the user-cab entry,
    // which also covers a scratchpad number outside 1 to 4.
    int current = 0;
    if (proposed.kind == PlaceKind::Scratchpad && proposed.number >= 1 &&
        proposed.number <= kScratchpads)
        current = proposed.number;
    else if (currentSlot)
        current = kScratchpads + 1;

    QInputDialog dialog(OwnerWindow());
    dialog.setObjectName(QStringLiteral("cabPlaceChoice"));
    dialog.setWindowTitle(QCoreApplication::translate("DeviceCommands", "Send Cab"));
    dialog.setLabelText(QCoreApplication::translate("DeviceCommands", "Send the cab to:"));
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(items.value(current));
    {
        // The arrow cursor holds only while the dialog is open; the scope ends it before the
        // result is read.
        const ScopedOverrideCursor arrow(Qt::ArrowCursor);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
    }
    // The choice is mapped back to an index by its text; a text not in the list counts as
    // cancelled.
    const qsizetype chosen = items.indexOf(dialog.textValue());
    if (chosen < 0)
        return std::nullopt;
    if (chosen >= 1 && chosen <= kScratchpads)
        return sysex::t_cab_place{PlaceKind::Scratchpad, static_cast<int>(chosen)};
    // Only the current-slot entry lies past the scratchpads, so the proposed place is returned
    // unchanged.
    if (chosen > kScratchpads)
        return proposed;
    // Index 0 asks a second question for the number, starting at the proposed user cab when it is
    // in range, else 1. Example: a proposed user cab 150 on a model with 100 starts the prompt at
    // 1.
    const int number =
        proposed.kind == PlaceKind::UserCab && proposed.number <= cabs ? proposed.number : 1;
    bool taken = false;
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    //: %1 is the number of the last user cab. What the cab holds now shows before anything is
    //: sent.
    const int cab = QInputDialog::getInt(
        OwnerWindow(), QCoreApplication::translate("DeviceCommands", "Send Cab"),
        QCoreApplication::translate("DeviceCommands", "The user cab (1 to %1):").arg(cabs), number,
        1, std::max(cabs, 1), 1, &taken);
    if (!taken)
        return std::nullopt;
    return sysex::t_cab_place{PlaceKind::UserCab, cab};
}

// Returns nullopt when nothing is to be sent, false to send without keeping the overwritten cab,
// true to keep it first. A scratchpad or the current slot is never read first, so it always gives
// false or nullopt.
std::optional<bool> DeviceCommands::ConfirmCabSend(const sysex::t_cab_place& place,
                                                   const QString& name, const QString& port) {
    if (place.kind != PlaceKind::UserCab) {
        //: %1 is the cab's name, %2 "scratchpad 2" or "the current cab slot".
        const QString question =
            QCoreApplication::translate(
                "DeviceCommands",
                "Send \"%1\" to %2? It stores nothing there, so nothing is read or kept first.")
                .arg(name, CabFaultTexts::PlaceName(place));
        if (MessageBoxes::AskYesNo(question) != MessageBoxes::Reply::Yes) {
            ShowStatus(QCoreApplication::translate("DeviceCommands", "Nothing was sent."));
            return std::nullopt;
        }
        return false;
    }
    HeldCab held;
    const UnitReach reach = ReachFor(port);
    DeviceJob::Run(OwnerWindow(), QCoreApplication::translate("DeviceCommands", "Reading the Unit"),
                   QCoreApplication::translate("DeviceCommands", "Read %1"),
                   [&held, &place, &reach](WorkProgress& progress) {
                       // The read fills held, whose failure, name and unitAnswered fields decide
                       // every branch below.
                       held = UnitCabs(progress, AppAdvice()).ReadHeldCab(place.number, reach);
                   });
    if (held.failure.has_value()) {
        const DeviceOutcome& failure = *held.failure;
        // A stopped read ends quietly with a status line and no warning box.
        if (failure.kind == DeviceOutcome::Kind::Cancelled) {
            ShowStatus(QCoreApplication::translate("DeviceCommands",
                                                   "Reading the unit stopped; nothing was sent."));
            return std::nullopt;
        }
        // Every failure other than an unreadable cab from an answering unit ends here with a
        // warning.
        if (!CabUnreadable(held)) {
            MessageBoxes::Warn(DeviceOutcomeTexts::Warning(failure));
            ShowStatus(failure.message + u' ' +
                       QCoreApplication::translate("DeviceCommands", "Nothing was sent."));
            return std::nullopt;
        }
        //: %1 is "user cab 6".
        const QString unread =
            QCoreApplication::translate("DeviceCommands",
                                        "What %1 holds could not be read from the unit: %2")
                .arg(CabFaultTexts::PlaceName(place), DeviceOutcomeTexts::Warning(failure));
        //: %1 is "user cab 6".
        if (MessageBoxes::WarnOffering(
                unread, QCoreApplication::translate("DeviceCommands", "Send Without Backup..."),
                "sendWithoutBackupButton") &&
            MessageBoxes::AskYesNo(
                QCoreApplication::translate(
                    "DeviceCommands",
                    "The cab in %1 will not be kept anywhere first, and nothing will tell you what "
                    "it was. Send the cab without a backup?")
                    .arg(CabFaultTexts::PlaceName(place))) == MessageBoxes::Reply::Yes)
            return false;
        // Reached when the unreadable-cab warning is dismissed without its offer, or the
        // confirmation after it is declined.
        ShowStatus(failure.message + u' ' +
                   QCoreApplication::translate("DeviceCommands", "Nothing was sent."));
        return std::nullopt;
    }
    //: %1 is "User cab 6", %2 the name of the cab it holds, %3 the name of the cab to send.
    const QString question =
        QCoreApplication::translate(
            "DeviceCommands", "%1 holds \"%2\"; send \"%3\" there? What it holds is kept first.")
            .arg(PlaceAtStart(place), held.name, name);
    // Declining at this point leaves the unit untouched: only a read has happened.
    if (MessageBoxes::AskYesNo(question) != MessageBoxes::Reply::Yes) {
        ShowStatus(QCoreApplication::translate("DeviceCommands", "Nothing was sent."));
        return std::nullopt;
    }
    return true;
}

void DeviceCommands::SendCabFile(const QString& path, std::span<const uint8_t> bytes) {
    // The whole file is checked before any prompt, so a bad file asks nothing of the user or the
    // unit.
    const sysex::t_cab_check check = sysex::CheckCab(bytes);
    if (check.fault != sysex::CabFault::None) {
        //: %1 is a file, %2 what is wrong with it.
        const QString refused =
            QCoreApplication::translate("DeviceCommands", "Could not send %1: %2 Nothing was sent.")
                .arg(path, CabFaultTexts::CheckFault(check));
        MessageBoxes::Warn(refused);
        ShowStatus(refused);
        return;
    }
    // Read only once CheckCab has passed; the model fixes the user-cab count the place chooser
    // offers.
    const uint8_t model = bytes[sysex::kModelByteOffset];
    const std::optional<sysex::t_cab_place> place =
        ChooseCabPlace(model, sysex::CabPlaceOf(sysex::NextMessage(bytes, 0).message));
    if (!place.has_value())
        return;
    // The steps run in order, place, port, confirmation, send; each one that gives no value ends
    // the command before anything is sent.
    const std::optional<QString> port = PortOrTell();
    if (!port.has_value())
        return;
    const std::optional<bool> keep = ConfirmCabSend(*place, CabName(bytes), *port);
    if (!keep.has_value())
        return;
    CabSendRequest request;
    request.file = path;
    request.reach = ReachFor(*port);
    request.place = *place;
    // False when the place stores nothing or the user chose to send without a backup.
    request.keepOverwritten = *keep;
    DeviceOutcome outcome;
    DeviceJob::Run(OwnerWindow(),
                   QCoreApplication::translate("DeviceCommands", "Sending to the Unit"),
                   QCoreApplication::translate("DeviceCommands", "Sending %1"),
                   [&outcome, &request](WorkProgress& progress) {
                       outcome = UnitCabs(progress, AppAdvice()).SendCab(request);
                   });
    TellCabOutcome(outcome);
    // The status line shows the outcome's message for every outcome, cancelled ones included,
    // along with where the overwritten cab was kept.
    ShowStatus(outcome.message, outcome.keptIn);
}

std::optional<QString> DeviceCommands::ChooseBackupFolder(const QString& directory,
                                                          const QString& proposed, bool& cabs) {
    QFileDialog dialog(OwnerWindow(),
                       QCoreApplication::translate("DeviceCommands", "Back Up Everything Into"),
                       directory);
    // Qt's own dialog is needed because the check box is added to its layout; a native dialog has
    // no such layout.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    // The proposed folder starts selected in the chooser.
    dialog.selectFile(proposed);
    // Qt's own chooser lays itself out on a grid: the check box takes a row of its own below.
    auto* withCabs = new QCheckBox(
        QCoreApplication::translate("DeviceCommands",
                                    "Also back up every user cab (100 on an Axe-Fx II, 1024 on an "
                                    "XL or XL+: about a tenth of a second each)"),
        &dialog);
    withCabs->setObjectName(QStringLiteral("backUpCabsCheck"));
    // If the layout is not a grid, the check box is never shown and stays unchecked, so cabs ends
    // false.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(withCabs, grid->rowCount(), 0, 1, grid->columnCount());
    const ScopedOverrideCursor arrow(Qt::ArrowCursor);
    // On cancel or an empty selection, cabs is left as the caller set it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    cabs = withCabs->isChecked();
    return dialog.selectedFiles().constFirst();
}

void DeviceCommands::NoteCabsInSummary(CSendPreviewDlg& preview, int cabs) {
    // Found by the object name CSendPreviewDlg gives its summary label; without it the note is
    // dropped.
    auto* summary = preview.findChild<QLabel*>(QStringLiteral("summary"));
    if (summary == nullptr)
        return;
    //: %n counts the user cabs of the backup folder.
    summary->setText(summary->text() + u'\n' +
                     QCoreApplication::translate("DeviceCommands",
                                                 "The folder also holds %n user cabs: after the "
                                                 "banks, each is compared with the unit's and "
                                                 "sent where it differs.",
                                                 nullptr, cabs));
}

std::optional<DeviceCommands::SendWay> DeviceCommands::CabsOnlyRestoreChosen(const QString& folder,
                                                                             int cabs) {
    //: %1 is the backup folder, %n counts its user cabs.
    const QString question =
        QCoreApplication::translate("DeviceCommands",
                                    "The unit holds every preset of %1 already. The folder also "
                                    "holds %n user cabs: compare each with the unit's and send "
                                    "those that differ?",
                                    nullptr, cabs)
            .arg(folder);
    // A yes gives a default SendWay for the cabs alone; a no only tells the status bar.
    if (MessageBoxes::AskYesNo(question) != MessageBoxes::Reply::Yes) {
        ShowStatus(QCoreApplication::translate("DeviceCommands", "Nothing was sent."));
        return std::nullopt;
    }
    return SendWay{};
}
