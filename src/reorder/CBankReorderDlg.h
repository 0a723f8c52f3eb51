// "Reorder your presets": the modal list in which the user puts the found presets in bank order
// and picks the bank and the fill before the bank is built. Every preset is listed, those past
// the last slot greyed below the divider "not in the bank"; Order() gives all of them, and the
// caller keeps the ones that fit.
//
// The user drags the selected presets with the left button: all of them move as one block to
// before or after the row under the cursor (the end on empty list area) when the button comes
// up over the list; near the list's left or right edge the list scrolls. Ctrl+Up/Down move the
// selection one place, Ctrl+Home/End to either end. After a move the block stays selected and
// Shift+click and Shift+arrow extend from it.
//
// The presets and what each row shows are a ReorderListModel under a QListView; the dialog holds
// the controls and the drag.
#pragma once

#include "reorder/DragImageWindow.h"
#include "reorder/ReorderArithmetic.h"
#include "reorder/ReorderEntry.h"
#include "reorder/ReorderItemDelegate.h"
#include "reorder/ReorderListModel.h"
#include "reorder/ReorderSetup.h"

#include <QDialog>
#include <QEvent>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QListView;
class QMouseEvent;
class QPushButton;

class CBankReorderDlg : public QDialog {
    Q_OBJECT
public:
    // The list model's data role that holds the preset path.
    static constexpr int kPathRole = ReorderListModel::PathRole;
    // The list model's data role that holds a row's DropMark (DropMark.h) as an int.
    static constexpr int kDropMarkRole = ReorderListModel::DropMarkRole;

    CBankReorderDlg(std::vector<ReorderEntry> entries, ReorderSetup setup,
                    QWidget* parent = nullptr);
    ~CBankReorderDlg() override;

    // Every path in the shown order, those past the last slot included.
    QStringList Order() const;
    // The chosen bank, 0 for A.
    int BankIndex() const;
    // Whether the other slots get the empty preset; false where the model has none.
    bool Fill() const;
    // The presets renamed for this bank only (F2 or a double-click on a row), by path.
    QMap<QString, QString> Names() const;
    // The bank's rows as text, one "A000 Name" a line, for a forum post or a set list.
    QString ListText() const;

    // The item label for a preset path: the file name without its last four characters
    // (UTF-16 units), so "Big Lead.syx" reads "Big Lead"; empty for four characters or fewer.
    static QString ItemText(const QString& path);
    // The slot that row `row` shows before its name, "A000", "B017"; empty past the last slot.
    QString SlotLabel(int row) const;

    QListView& PresetList() const { return *m_listPresets; }
    // The row last under the cursor during a drag, -1 for list area without a row. It is kept
    // when a drag ends; after a drop it is the target's row as it stood once the moved items
    // were taken out.
    int DropTarget() const { return m_nDropTarget; }
    // The picture that follows the cursor; null exactly when no drag is under way.
    const DragImageWindow* DragImage() const { return m_pDragImage.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // At the first show the dialog takes a size and place that fit the screen's available area.
    void showEvent(QShowEvent* event) override;
    // A drag ends without a drop when the dialog hides or loses the focus.
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Asks the name the preset at `row` gets in this bank; a name the unit cannot hold is
    // refused, saying why.
    void RenameRow(int row);
    // Why the unit cannot hold `name` as a preset's name; empty when it can.
    QString NameProblem(const QString& name) const;

    // Where a drop at a point of the viewport goes, and the mark that shows it.
    struct PlannedDrop {
        int hitRow = -1;
        reorder::DropPosition at;
        bool endOfBank = false; // at the divider: the block becomes the end of the bank
        int markRow = -1;
        DropMark mark = DropMark::None;
    };

    void CreateControls();
    void BindControls();
    // The selected rows, in ascending order.
    std::vector<int> SelectedRows() const;
    void UpdateSummary();
    QSize PreferredSize() const;
    void FitToScreen();

    bool FilterViewportMouse(QEvent::Type type, const QMouseEvent& event);
    bool FilterListKey(const QKeyEvent& event);
    void NotePress(const QMouseEvent& event);
    bool FilterMove(const QMouseEvent& event);

    void OnBeginDragPresetList();
    void TrackDrag(QPoint globalPos);
    void AutoScroll();
    void FinishDrag(QPoint globalPos);
    // Ends a drag without a drop; nothing when no drag is under way.
    void EndDrag();
    // Ends a drag without a drop while the button may still be down (Escape, focus lost).
    void CancelDrag();
    DragPicture CreateSelectionDragImage() const;
    PlannedDrop PlanDrop(QPoint viewportPos) const;
    void DropSelectionAt(QPoint globalPos);
    void MoveSelectionFromKeyboard(reorder::BlockMove move);
    // Scrolls the list sideways until row `row` is in full view, or its left edge is.
    void RevealRow(int row);
    // Moves the selection as the arithmetic says; gives back the target it leaves.
    int ApplyMove(reorder::DropPosition at);
    // Selects the rows `first` to `last`, makes `currentRow` current and `first` the anchor that
    // Shift+click and Shift+arrow extend from.
    void SelectBlock(int first, int last, int currentRow);
    bool IsOverList(QPoint globalPos) const;

    ReorderSetup m_setup;
    std::unique_ptr<DragImageWindow> m_pDragImage;
    int m_nDropTarget = -1;
    // Where the left button went down on an item while no drag was under way (viewport
    // coordinates); a move far enough from it begins a drag.
    std::optional<QPoint> m_pendingDragStart;
    // A drag was cancelled while the left button was down: until it comes up, its moves and
    // its release do nothing, or Qt would take them for a selection sweep.
    bool m_bButtonHeldAfterDrag = false;
    QPoint m_lastDragPos; // global
    QTimer m_autoScrollTimer;
    bool m_bPlaced = false;
    bool m_bRefitted = false;
    QLabel* m_summary = nullptr;
    ReorderListModel* m_model = nullptr;
    QListView* m_listPresets = nullptr;
    ReorderItemDelegate* m_delegate = nullptr;
    QCheckBox* m_fillBox = nullptr;
    QComboBox* m_bankBox = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
