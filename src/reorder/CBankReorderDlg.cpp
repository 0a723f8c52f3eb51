#include "CBankReorderDlg.h"

#include "reorder/DropHighlightDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

std::vector<reorder::ReorderItem> ReadItems(const QListWidget& list) {
    std::vector<reorder::ReorderItem> items;
    items.reserve(static_cast<size_t>(list.count()));
    for (int row = 0; row < list.count(); ++row) {
        const QListWidgetItem& item = *list.item(row);
        items.push_back(
            {item.text(), item.data(CBankReorderDlg::kPathRole).toString(), item.isSelected()});
    }
    return items;
}

// The list keeps its items and takes the sequence's texts, paths and selection, row by row.
void WriteItems(QListWidget& list, const std::vector<reorder::ReorderItem>& items) {
    for (int row = 0; row < list.count(); ++row) {
        const reorder::ReorderItem& from = items[static_cast<size_t>(row)];
        QListWidgetItem& item = *list.item(row);
        item.setText(from.text);
        item.setData(CBankReorderDlg::kPathRole, from.data);
        item.setSelected(from.selected);
    }
    // Columns are as wide as their longest name, and the names have changed columns.
    list.doItemsLayout();
}

std::vector<int> SelectedRows(const QListWidget& list) {
    std::vector<int> rows;
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->isSelected()) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Which of the selected items is the current one, counted in the selection; 0 when the
// current item is not selected.
size_t CurrentOrdinal(const QListWidget& list, const std::vector<int>& selectedRows) {
    const auto current = std::find(selectedRows.begin(), selectedRows.end(), list.currentRow());
    return current == selectedRows.end() ? 0 : static_cast<size_t>(current - selectedRows.begin());
}

// How the list draws a selected item in its column, without focus or hover marks.
QStyleOptionViewItem DragItemOption(const QListWidget& list, const QRect& rect) {
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.state |= QStyle::State_Selected;
    option.rect = rect;
    option.font = list.font();
    option.widget = &list;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.textElideMode = list.textElideMode();
    option.showDecorationSelected =
        list.style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, &list) != 0;
    return option;
}

// The items of `rows` as the list draws them, each at its place within `bounds`, on a
// transparent ground; a null pixmap when none can be made. Items outside the viewport are
// drawn too.
QPixmap PaintItems(const QListWidget& list, const std::vector<int>& rows, const QRect& bounds) {
    const qreal ratio = list.devicePixelRatioF();
    QPixmap pixmap((QSizeF(bounds.size()) * ratio).toSize());
    if (pixmap.isNull()) {
        return {};
    }
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Plain rendering: a drop mark left on a dragged item is not part of its picture.
    const QStyledItemDelegate plain;
    for (const int row : rows) {
        const QListWidgetItem* item = list.item(row);
        const QRect rect = list.visualItemRect(item).translated(-bounds.topLeft());
        plain.paint(&painter, DragItemOption(list, rect), list.indexFromItem(item));
    }
    return pixmap;
}

// Dialog units of the dialog's font: a quarter of the average character width across, an
// eighth of the line height down, rounded to whole pixels.
QRect DialogRect(const QFontMetrics& metrics, int x, int y, int width, int height) {
    const auto across = [&](int units) { return (units * metrics.averageCharWidth() + 2) / 4; };
    const auto down = [&](int units) { return (units * metrics.height() + 4) / 8; };
    return {across(x), down(y), across(width), down(height)};
}

} // namespace

CBankReorderDlg::CBankReorderDlg(QStringList* presetPaths, QWidget* parent)
    : QDialog(parent), m_pPresetPaths(presetPaths) {
    CreateControls();
    BindControls();
    FillPresetList();
}

CBankReorderDlg::~CBankReorderDlg() {
    EndDrag();
    m_listPresets->viewport()->removeEventFilter(this);
    m_listPresets->removeEventFilter(this);
}

QString CBankReorderDlg::ItemText(const QString& path) {
    const QString fileName = path.mid(path.lastIndexOf(u'/') + 1);
    return fileName.size() <= 4 ? QString() : fileName.chopped(4);
}

void CBankReorderDlg::accept() {
    ApplyOrder();
}

void CBankReorderDlg::CreateControls() {
    setWindowTitle(QStringLiteral("Reorder your presets"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    m_listPresets = new QListWidget(this);
    m_listPresets->setObjectName(QStringLiteral("listPresets"));
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(m_okButton, &QPushButton::clicked, this, &CBankReorderDlg::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &CBankReorderDlg::reject);

    const QFontMetrics metrics = fontMetrics();
    setFixedSize(DialogRect(metrics, 0, 0, 412, 436).size());
    m_listPresets->setGeometry(DialogRect(metrics, 7, 7, 398, 404));
    m_okButton->setGeometry(DialogRect(metrics, 304, 415, 50, 14));
    m_cancelButton->setGeometry(DialogRect(metrics, 355, 415, 50, 14));
}

void CBankReorderDlg::BindControls() {
    // Names in columns, top to bottom and then left to right, scrolling sideways; several can
    // be selected at once; labels are neither edited nor sorted, and the order is ours alone.
    m_listPresets->setViewMode(QListView::ListMode);
    m_listPresets->setFlow(QListView::TopToBottom);
    m_listPresets->setWrapping(true);
    m_listPresets->setResizeMode(QListView::Adjust);
    m_listPresets->setWordWrap(false);
    m_listPresets->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_listPresets->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listPresets->setSortingEnabled(false);
    m_listPresets->setMovement(QListView::Static);
    m_listPresets->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_listPresets->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listPresets->setFocus();
    // Dragging and the keyboard moves are ours: Qt's item drag would move single items, and its
    // Ctrl+arrows move the current item without the selection.
    m_listPresets->setItemDelegate(new DropHighlightDelegate(kDropHighlightRole, m_listPresets));
    m_listPresets->viewport()->installEventFilter(this);
    // Moves without a button reach the viewport too: one during a drag means the release went
    // where the list never heard of it.
    m_listPresets->viewport()->setMouseTracking(true);
    m_listPresets->installEventFilter(this);
}

void CBankReorderDlg::FillPresetList() {
    const qsizetype shown = std::min<qsizetype>(m_pPresetPaths->size(), kShownEntries);
    for (qsizetype i = 0; i < shown; ++i) {
        const QString& path = m_pPresetPaths->at(i);
        auto* item = new QListWidgetItem(ItemText(path), m_listPresets);
        item->setData(kPathRole, path);
    }
}

void CBankReorderDlg::ApplyOrder() {
    QStringList ordered;
    ordered.reserve(m_listPresets->count());
    for (int i = 0; i < m_listPresets->count(); ++i) {
        ordered.append(m_listPresets->item(i)->data(kPathRole).toString());
    }
    *m_pPresetPaths = std::move(ordered);
    QDialog::accept();
}

bool CBankReorderDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_listPresets->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return FilterViewportMouse(event->type(), static_cast<const QMouseEvent&>(*event));
        default:
            break;
        }
    } else if (watched == m_listPresets && event->type() == QEvent::KeyPress) {
        return FilterListKey(static_cast<const QKeyEvent&>(*event));
    }
    return QDialog::eventFilter(watched, event);
}

void CBankReorderDlg::hideEvent(QHideEvent* event) {
    CancelDrag();
    QDialog::hideEvent(event);
}

void CBankReorderDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        CancelDrag();
    }
    QDialog::changeEvent(event);
}

bool CBankReorderDlg::FilterViewportMouse(QEvent::Type type, const QMouseEvent& event) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_pDragImage) {
            return true; // other buttons change nothing while dragging
        }
        m_bButtonHeldAfterDrag = false;
        NotePress(event);
        return false;
    case QEvent::MouseMove:
        return FilterMove(event);
    case QEvent::MouseButtonRelease:
        if (m_bButtonHeldAfterDrag && event.button() == Qt::LeftButton) {
            m_bButtonHeldAfterDrag = false;
            return true;
        }
        if (!m_pDragImage) {
            // No drag: Qt's own click handling, which narrows a selection to the clicked item
            // only now, so that pressing on a selection can drag all of it.
            m_pendingDragStart.reset();
            return false;
        }
        if (event.button() == Qt::LeftButton) {
            FinishDrag(event.globalPosition().toPoint());
        }
        return true;
    default:
        return false;
    }
}

bool CBankReorderDlg::FilterListKey(const QKeyEvent& event) {
    if (m_pDragImage) {
        if (event.key() == Qt::Key_Escape) {
            CancelDrag();
        }
        return true; // neither the list nor the dialog acts on keys while dragging
    }
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) {
        return false;
    }
    switch (event.key()) {
    case Qt::Key_Up:
        MoveSelectionFromKeyboard(reorder::BlockMove::Up);
        return true;
    case Qt::Key_Down:
        MoveSelectionFromKeyboard(reorder::BlockMove::Down);
        return true;
    case Qt::Key_Home:
        MoveSelectionFromKeyboard(reorder::BlockMove::ToTop);
        return true;
    case Qt::Key_End:
        MoveSelectionFromKeyboard(reorder::BlockMove::ToBottom);
        return true;
    default:
        return false;
    }
}

void CBankReorderDlg::NotePress(const QMouseEvent& event) {
    const QPoint pos = event.position().toPoint();
    if (event.button() == Qt::LeftButton && m_listPresets->itemAt(pos) != nullptr) {
        m_pendingDragStart = pos;
    } else {
        m_pendingDragStart.reset();
    }
}

// While the button is held after a press on an item, Qt sees no moves: it would select what
// the cursor passes over.
bool CBankReorderDlg::FilterMove(const QMouseEvent& event) {
    if (m_pDragImage) {
        if (event.buttons().testFlag(Qt::LeftButton)) {
            TrackDrag(event.globalPosition().toPoint());
        } else {
            CancelDrag(); // the release went elsewhere: no drop
        }
        return true;
    }
    if (m_bButtonHeldAfterDrag) {
        m_bButtonHeldAfterDrag = event.buttons().testFlag(Qt::LeftButton);
        return m_bButtonHeldAfterDrag;
    }
    if (!m_pendingDragStart) {
        return false;
    }
    if (!event.buttons().testFlag(Qt::LeftButton)) {
        m_pendingDragStart.reset();
        return false;
    }
    const QPoint moved = event.position().toPoint() - *m_pendingDragStart;
    if (moved.manhattanLength() >= QApplication::startDragDistance()) {
        OnBeginDragPresetList(*m_pendingDragStart);
        TrackDrag(event.globalPosition().toPoint());
    }
    return true;
}

void CBankReorderDlg::OnBeginDragPresetList(QPoint grabPoint) {
    m_pendingDragStart.reset();
    m_pDragImage = std::make_unique<DragImageWindow>(CreateSelectionDragImage(grabPoint), this);
    // Moves and the release reach the list wherever the cursor goes.
    m_listPresets->viewport()->grabMouse();
}

void CBankReorderDlg::TrackDrag(QPoint globalPos) {
    m_pDragImage->FollowCursor(globalPos);
    if (!IsOverList(globalPos)) {
        return; // the highlight stays where it was
    }
    SetDropHighlight(m_nDropTarget, false);
    const QPoint pos = m_listPresets->viewport()->mapFromGlobal(globalPos);
    const QListWidgetItem* item = m_listPresets->itemAt(pos);
    m_nDropTarget = item != nullptr ? m_listPresets->row(item) : -1;
    if (m_nDropTarget >= 0) {
        SetDropHighlight(m_nDropTarget, true);
    }
}

void CBankReorderDlg::FinishDrag(QPoint globalPos) {
    EndDrag();
    if (IsOverList(globalPos)) {
        DropSelectionAt(globalPos);
    }
}

void CBankReorderDlg::EndDrag() {
    if (!m_pDragImage) {
        return;
    }
    m_listPresets->viewport()->releaseMouse();
    m_pDragImage.reset();
}

void CBankReorderDlg::CancelDrag() {
    if (m_pDragImage) {
        EndDrag();
        m_bButtonHeldAfterDrag = true;
    }
}

DragPicture CBankReorderDlg::CreateSelectionDragImage(QPoint grabPoint) const {
    const std::vector<int> rows = SelectedRows(*m_listPresets);
    QRect bounds;
    QRegion shape;
    for (const int row : rows) {
        const QRect rect = m_listPresets->visualItemRect(m_listPresets->item(row));
        bounds = bounds.united(rect);
        shape += rect;
    }
    if (bounds.isEmpty()) {
        return {};
    }
    QPixmap pixmap = PaintItems(*m_listPresets, rows, bounds);
    if (pixmap.isNull()) {
        return {};
    }
    return {std::move(pixmap), shape.translated(-bounds.topLeft()), grabPoint - bounds.topLeft()};
}

void CBankReorderDlg::DropSelectionAt(QPoint globalPos) {
    const QPoint pos = m_listPresets->viewport()->mapFromGlobal(globalPos);
    const QListWidgetItem* item = m_listPresets->itemAt(pos);
    m_nDropTarget = item != nullptr ? m_listPresets->row(item) : -1;
    reorder::DropPosition at;
    if (item != nullptr) {
        SetDropHighlight(m_nDropTarget, false);
        const QRect rect = m_listPresets->visualItemRect(item);
        at =
            reorder::DropPositionAt(m_nDropTarget, pos.y(), rect.top(), rect.top() + rect.height());
    }
    m_nDropTarget = ApplyMove(at);
}

void CBankReorderDlg::MoveSelectionFromKeyboard(reorder::BlockMove move) {
    ApplyMove(reorder::BlockMoveTarget(ReadItems(*m_listPresets), move));
    const std::vector<int> rows = SelectedRows(*m_listPresets);
    if (!rows.empty()) {
        // The whole block when it fits, its first item in any case.
        m_listPresets->scrollToItem(m_listPresets->item(rows.back()));
        m_listPresets->scrollToItem(m_listPresets->item(rows.front()));
    }
}

int CBankReorderDlg::ApplyMove(reorder::DropPosition at) {
    const std::vector<int> selectedBefore = SelectedRows(*m_listPresets);
    if (selectedBefore.empty()) {
        return at.target;
    }
    const size_t current = CurrentOrdinal(*m_listPresets, selectedBefore);
    std::vector<reorder::ReorderItem> items = ReadItems(*m_listPresets);
    const int target = reorder::MoveSelection(items, at);
    WriteItems(*m_listPresets, items);
    // The current item moves with the block, so the focus mark and Shift+click stay with it.
    const std::vector<int> selectedAfter = SelectedRows(*m_listPresets);
    m_listPresets->setCurrentRow(selectedAfter[current], QItemSelectionModel::NoUpdate);
    return target;
}

bool CBankReorderDlg::IsOverList(QPoint globalPos) const {
    const QWidget& viewport = *m_listPresets->viewport();
    return viewport.rect().contains(viewport.mapFromGlobal(globalPos));
}

void CBankReorderDlg::SetDropHighlight(int row, bool on) {
    if (row >= 0) {
        m_listPresets->item(row)->setData(kDropHighlightRole, on);
        return;
    }
    for (int each = 0; each < m_listPresets->count(); ++each) {
        m_listPresets->item(each)->setData(kDropHighlightRole, false);
    }
}
