// "Reorder your presets": the modal list in which the user puts the found presets in bank order
// before the bank is built. OK writes the shown order back into the preset path list; Cancel,
// Escape and the close box leave the list as it was.
//
// The user drags the selected presets with the left button: all of them move as one block to
// before or after the item under the cursor (the end on empty list area) when the button comes
// up over the list. Ctrl+Up/Down move the selection one place, Ctrl+Home/End to either end.
#pragma once

#include "reorder/DragImageWindow.h"
#include "reorder/ReorderArithmetic.h"

#include <QDialog>
#include <QEvent>
#include <QStringList>

#include <memory>
#include <optional>

class QKeyEvent;
class QListWidget;
class QMouseEvent;
class QPushButton;

class CBankReorderDlg : public QDialog {
    Q_OBJECT
public:
    // A bank has this many slots; entries after them are not shown.
    static constexpr int kShownEntries = 128;
    // The list item's data role that holds the preset path.
    static constexpr int kPathRole = Qt::UserRole;
    // The list item's data role that is true on the item that carries the drop highlight.
    static constexpr int kDropHighlightRole = Qt::UserRole + 1;

    // Shows `presetPaths`, which must outlive the dialog and which OK rewrites.
    explicit CBankReorderDlg(QStringList* presetPaths, QWidget* parent = nullptr);
    ~CBankReorderDlg() override;

    // The item label for a preset path: the file name without its last four characters
    // (UTF-16 units), so "Big Lead.syx" reads "Big Lead"; empty for four characters or fewer.
    static QString ItemText(const QString& path);

    QListWidget& PresetList() const { return *m_listPresets; }
    // The row last marked as the drop target, -1 for none. It is kept when a drag ends; after a
    // drop it is the target's row as it stood once the moved items were taken out.
    int DropTarget() const { return m_nDropTarget; }
    // The picture that follows the cursor; null exactly when no drag is under way.
    const DragImageWindow* DragImage() const { return m_pDragImage.get(); }

    // OK and Enter: the preset path list takes the item order, then the dialog closes.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A drag ends without a drop when the dialog hides or loses the focus.
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    void BindControls();
    void FillPresetList();
    void ApplyOrder();

    // Mouse events of the list's viewport, which holds the mouse grab during a drag.
    bool FilterViewportMouse(QEvent::Type type, const QMouseEvent& event);
    bool FilterListKey(const QKeyEvent& event);
    void NotePress(const QMouseEvent& event);
    bool FilterMove(const QMouseEvent& event);

    // `grabPoint` in viewport coordinates: where the left button went down.
    void OnBeginDragPresetList(QPoint grabPoint);
    void TrackDrag(QPoint globalPos);
    void FinishDrag(QPoint globalPos);
    // Ends a drag without a drop; nothing when no drag is under way.
    void EndDrag();
    // Ends a drag without a drop while the button may still be down (Escape, focus lost).
    void CancelDrag();
    DragPicture CreateSelectionDragImage(QPoint grabPoint) const;
    void DropSelectionAt(QPoint globalPos);
    void MoveSelectionFromKeyboard(reorder::BlockMove move);
    // Moves the selection as the arithmetic says; gives back the target it leaves.
    int ApplyMove(reorder::DropPosition at);
    bool IsOverList(QPoint globalPos) const;
    // Row -1 with `on` false clears the highlight from every item.
    void SetDropHighlight(int row, bool on);

    QStringList* m_pPresetPaths;
    std::unique_ptr<DragImageWindow> m_pDragImage;
    int m_nDropTarget = -1;
    // Where the left button went down on an item while no drag was under way (viewport
    // coordinates); a move far enough from it begins a drag.
    std::optional<QPoint> m_pendingDragStart;
    // A drag was cancelled while the left button was down: until it comes up, its moves and
    // its release do nothing, or Qt would take them for a selection sweep.
    bool m_bButtonHeldAfterDrag = false;
    QListWidget* m_listPresets = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
