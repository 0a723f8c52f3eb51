/*
 * Reads the send preview dialog into a PreviewSeen and answers it. LookAt finds the dialog's parts
 * by object name ("summary", "onlyChangesBox", "slots") and walks the table's model row by row,
 * noting changed slots and whether each row's look matches its state. AnswerPreview wraps LookAt
 * in a ModalAnswerer step, then presses the named button or rejects the dialog.
 */
#include "PreviewAnswers.h"

#include "app/CSendPreviewDlg.h"
#include "unit/SlotComparisonModel.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTableView>

void LookAt(CSendPreviewDlg& preview, PreviewSeen& seen) {
    // frameGeometry includes the window frame, so the whole window, frame and all, must be within
    // 1366 x 768, and the size grip must be on.
    seen.fitsSmallScreen = preview.isSizeGripEnabled() && preview.frameGeometry().width() <= 1366 &&
                           preview.frameGeometry().height() <= 768;
    seen.summary = preview.findChild<QLabel*>("summary")->text();
    seen.onlyChanges = preview.findChild<QCheckBox*>("onlyChangesBox")->isChecked();
    const auto* table = preview.findChild<QTableView*>("slots");
    // The model the table shows, so `rows` counts only the rows on screen when "only changes" is
    // on.
    const QAbstractItemModel& shown = *table->model();
    seen.rows = shown.rowCount();
    // Unchanged rows are expected in exactly the table palette's disabled text colour.
    const QColor dimmed = table->palette().color(QPalette::Disabled, QPalette::Text);
    for (int row = 0; row < shown.rowCount(); ++row) {
        const QModelIndex slot = shown.index(row, SlotComparisonModel::SlotColumn);
        const bool changes = shown.data(slot, SlotComparisonModel::ChangesRole).toBool();
        if (changes)
            seen.changedSlots.append(slot.data().toString());
        // A changed row must have a bold font, and any other row must have the dimmed foreground.
        // Because of the AND below, one row that fails keeps looksHold false.
        const bool looks =
            changes ? shown.data(slot, Qt::FontRole).value<QFont>().bold()
                    : shown.data(slot, Qt::ForegroundRole).value<QBrush>().color() == dimmed;
        seen.looksHold = seen.looksHold && looks;
    }
    for (QPushButton* button : preview.findChildren<QPushButton*>()) {
        // The default button is put at the front and the others follow in findChildren order.
        if (button->isDefault())
            seen.buttons.prepend(button->text());
        else
            seen.buttons.append(button->text());
    }
}

ModalAnswerer::Step AnswerPreview(const char* button, PreviewSeen* seen) {
    return [button, seen](QWidget& dialog) {
        auto* preview = ExpectDialog<CSendPreviewDlg>(dialog);
        ASSERT_NE(preview, nullptr);
        if (seen != nullptr)
            LookAt(*preview, *seen);
        // An empty name means Cancel: the dialog is rejected and no button is searched for.
        if (*button == '\0') {
            preview->reject();
            return;
        }
        // The button is found by object name, such as kSendChanged or kSendAll.
        auto* pressed = preview->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(pressed, nullptr) << button;
        pressed->click();
    };
}
