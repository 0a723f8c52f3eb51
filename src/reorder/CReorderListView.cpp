#include "reorder/CReorderListView.h"

#include "reorder/ReorderItemDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// Milliseconds between two auto-scroll steps.
constexpr int kAutoScrollInterval = 30;

// Which of the selected rows is the current one, counted in the selection; 0 when the
// current row is not selected.
size_t CurrentOrdinal(const QListView& list, const std::vector<int>& selectedRows) {
    const auto current =
        std::find(selectedRows.begin(), selectedRows.end(), list.currentIndex().row());
    return current == selectedRows.end() ? 0 : static_cast<size_t>(current - selectedRows.begin());
}

// How the list draws a selected item in its column, without focus or hover marks.
QStyleOptionViewItem DragItemOption(const QListView& list, const QRect& rect) {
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

// The rectangles of `rows` without the divider, in viewport coordinates.
std::vector<QRect> RowRects(const QListView& list, const std::vector<int>& rows) {
    std::vector<QRect> rects;
    rects.reserve(rows.size());
    for (const int row : rows) {
        const QModelIndex index = list.model()->index(row, 0);
        QRect rect = list.visualRect(index);
        rect.setTop(rect.top() + ReorderItemDelegate::DividerHeight(index, list.fontMetrics()));
        rects.push_back(rect);
    }
    return rects;
}

// The names of `rows` as the list draws them, each at its place within `bounds`, on a
// transparent ground; a null pixmap when none can be made. Items outside the viewport are
// drawn too. The slots are left out: they are the places the presets leave.
QPixmap PaintItems(const QListView& list, const std::vector<int>& rows,
                   const std::vector<QRect>& rects, const QRect& bounds) {
    const qreal ratio = list.devicePixelRatioF();
    QPixmap pixmap((QSizeF(bounds.size()) * ratio).toSize());
    if (pixmap.isNull()) {
        return {};
    }
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QStyledItemDelegate plain;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QRect rect = rects[i].translated(-bounds.topLeft());
        plain.paint(&painter, DragItemOption(list, rect), list.model()->index(rows[i], 0));
    }
    return pixmap;
}

} // namespace

CReorderListView::CReorderListView(ReorderListModel* model, QWidget* parent)
    : QListView(parent), m_model(model) {
    // Names in columns, top to bottom and then left to right, scrolling sideways; several can
    // be selected at once; labels are neither edited nor sorted, and the order is ours alone.
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMovement(QListView::Static);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // By the pixel, so that scrolling during a drag runs smoothly.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setModel(m_model);
    setItemDelegate(new ReorderItemDelegate(this));
    connect(this, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { emit RenameAsked(index.row()); });
    // Moves without a button reach the viewport too: one during a drag means the release went
    // where the list never heard of it.
    viewport()->setMouseTracking(true);

    m_autoScrollTimer.setInterval(kAutoScrollInterval);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &CReorderListView::AutoScroll);
}

CReorderListView::~CReorderListView() {
    // The model may be gone already: only the grab and the picture are left to end.
    if (m_pDragImage) {
        m_autoScrollTimer.stop();
        viewport()->releaseMouse();
        m_pDragImage.reset();
    }
}

bool CReorderListView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (FilterViewportMouse(event->type(), static_cast<const QMouseEvent&>(*event))) {
            return true;
        }
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

bool CReorderListView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (FilterKey(static_cast<const QKeyEvent&>(*event))) {
            return true;
        }
        break;
    case QEvent::WindowDeactivate:
        CancelDrag(); // the focus went to another window
        break;
    default:
        break;
    }
    return QListView::event(event);
}

void CReorderListView::hideEvent(QHideEvent* event) {
    CancelDrag();
    QListView::hideEvent(event);
}

std::vector<int> CReorderListView::SelectedRows() const {
    const QItemSelectionModel& selection = *selectionModel();
    std::vector<int> rows;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (selection.isSelected(m_model->index(row))) {
            rows.push_back(row);
        }
    }
    return rows;
}

bool CReorderListView::FilterViewportMouse(QEvent::Type type, const QMouseEvent& event) {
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

bool CReorderListView::FilterKey(const QKeyEvent& event) {
    if (m_pDragImage) {
        if (event.key() == Qt::Key_Escape) {
            CancelDrag();
        }
        return true; // neither the list nor the dialog acts on keys while dragging
    }
    if (event.key() == Qt::Key_F2 && event.modifiers() == Qt::NoModifier) {
        emit RenameAsked(currentIndex().row());
        return true;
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

void CReorderListView::NotePress(const QMouseEvent& event) {
    const QPoint pos = event.position().toPoint();
    if (event.button() == Qt::LeftButton && indexAt(pos).isValid()) {
        m_pendingDragStart = pos;
    } else {
        m_pendingDragStart.reset();
    }
}

// While the button is held after a press on an item, Qt sees no moves: it would select what
// the cursor passes over.
bool CReorderListView::FilterMove(const QMouseEvent& event) {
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
        OnBeginDragPresetList();
        TrackDrag(event.globalPosition().toPoint());
    }
    return true;
}

void CReorderListView::OnBeginDragPresetList() {
    m_pendingDragStart.reset();
    m_pDragImage = std::make_unique<DragImageWindow>(CreateSelectionDragImage(), this);
    // Moves and the release reach the list wherever the cursor goes.
    viewport()->grabMouse();
    m_autoScrollTimer.start();
}

void CReorderListView::TrackDrag(QPoint globalPos) {
    m_lastDragPos = globalPos;
    m_pDragImage->FollowCursor(globalPos);
    if (!IsOverList(globalPos)) {
        m_model->SetDropMark(-1, DropMark::None); // a release here drops nothing
        return;
    }
    const PlannedDrop drop = PlanDrop(viewport()->mapFromGlobal(globalPos));
    m_nDropTarget = drop.hitRow;
    m_model->SetDropMark(drop.markRow, drop.mark);
}

void CReorderListView::AutoScroll() {
    if (!m_pDragImage) {
        m_autoScrollTimer.stop();
        return;
    }
    const QWidget& port = *viewport();
    const QPoint pos = port.mapFromGlobal(m_lastDragPos);
    if (pos.y() < 0 || pos.y() >= port.height()) {
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    const int step = reorder::AutoScrollStep(pos.x(), port.width(), 2 * metrics.height(),
                                             4 * metrics.averageCharWidth());
    QScrollBar& bar = *horizontalScrollBar();
    const int before = bar.value();
    bar.setValue(before + step);
    if (bar.value() != before) {
        TrackDrag(m_lastDragPos); // the rows under the cursor have changed
    }
}

void CReorderListView::FinishDrag(QPoint globalPos) {
    EndDrag();
    if (IsOverList(globalPos)) {
        DropSelectionAt(globalPos);
    }
}

void CReorderListView::EndDrag() {
    if (!m_pDragImage) {
        return;
    }
    m_autoScrollTimer.stop();
    viewport()->releaseMouse();
    m_pDragImage.reset();
    m_model->SetDropMark(-1, DropMark::None);
}

void CReorderListView::CancelDrag() {
    if (m_pDragImage) {
        EndDrag();
        m_bButtonHeldAfterDrag = true;
    }
}

DragPicture CReorderListView::CreateSelectionDragImage() const {
    const std::vector<int> rows = SelectedRows();
    const std::vector<QRect> rects = RowRects(*this, rows);
    QRect bounds;
    QRegion shape;
    for (const QRect& rect : rects) {
        bounds = bounds.united(rect);
        shape += rect;
    }
    if (bounds.isEmpty()) {
        return {};
    }
    QPixmap pixmap = PaintItems(*this, rows, rects, bounds);
    if (pixmap.isNull()) {
        return {};
    }
    // Below the row under the cursor and past the arrow's tip, so that the row's name and the
    // drop line along either of its edges stay readable.
    const QFontMetrics metrics = fontMetrics();
    const QPoint offset(2 * metrics.averageCharWidth(), sizeHintForRow(0) + 4);
    return {std::move(pixmap), shape.translated(-bounds.topLeft()), offset};
}

CReorderListView::PlannedDrop CReorderListView::PlanDrop(QPoint viewportPos) const {
    PlannedDrop drop;
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid()) {
        // The end of the list.
        drop.markRow = m_model->rowCount() - 1;
        drop.mark = DropMark::After;
        return drop;
    }
    const int row = index.row();
    const int dividerRow = reorder::DividerRow(m_model->rowCount(), m_model->SlotCount());
    const QRect rect = visualRect(index);
    const int divider = ReorderItemDelegate::DividerHeight(index, fontMetrics());
    drop.hitRow = row;
    drop.at = reorder::DropPositionAt(row, viewportPos.y(), rect.top() + divider,
                                      rect.top() + rect.height());
    // Between the last slot and the divider, or on the divider itself: the end of the bank,
    // wherever the block comes from.
    drop.endOfBank =
        dividerRow >= 0 &&
        ((row == dividerRow && (!drop.at.insertAfter || viewportPos.y() < rect.top() + divider)) ||
         (row == dividerRow - 1 && drop.at.insertAfter));
    if (drop.endOfBank) {
        drop.markRow = dividerRow;
        drop.mark = DropMark::Before;
    } else {
        drop.markRow = row;
        drop.mark = drop.at.insertAfter ? DropMark::After : DropMark::Before;
    }
    return drop;
}

void CReorderListView::DropSelectionAt(QPoint globalPos) {
    const PlannedDrop drop = PlanDrop(viewport()->mapFromGlobal(globalPos));
    const reorder::DropPosition at =
        drop.endOfBank
            ? reorder::EndOfBankTarget(m_model->rowCount(), SelectedRows(), m_model->SlotCount())
            : drop.at;
    m_nDropTarget = ApplyMove(at);
}

void CReorderListView::MoveSelectionFromKeyboard(reorder::BlockMove move) {
    ApplyMove(reorder::BlockMoveTarget(m_model->rowCount(), SelectedRows(), move));
    const std::vector<int> rows = SelectedRows();
    if (!rows.empty()) {
        // The whole block when it fits, its first item in any case.
        RevealRow(rows.back());
        RevealRow(rows.front());
    }
}

// Qt's own scrollTo may leave a column one pixel short of the edge when scrolling by pixels.
void CReorderListView::RevealRow(int row) {
    const QRect rect = visualRect(m_model->index(row));
    const QRect area = viewport()->rect();
    QScrollBar& bar = *horizontalScrollBar();
    if (rect.left() < area.left()) {
        bar.setValue(bar.value() + rect.left() - area.left());
    } else if (rect.right() > area.right()) {
        bar.setValue(bar.value() +
                     std::min(rect.right() - area.right(), rect.left() - area.left()));
    }
}

int CReorderListView::ApplyMove(reorder::DropPosition at) {
    const std::vector<int> selected = SelectedRows();
    if (selected.empty()) {
        return at.target;
    }
    const size_t current = CurrentOrdinal(*this, selected);
    const reorder::BlockPlacement placement = m_model->MoveBlock(selected, at);
    // Columns are as wide as their longest name, and the names have changed columns.
    doItemsLayout();
    // The current row moves with the block, so the focus mark stays with it, and the block is
    // where Shift+click and Shift+arrow extend from.
    const int first = placement.firstRow;
    SelectBlock(first, first + static_cast<int>(selected.size()) - 1,
                first + static_cast<int>(current));
    emit BlockMoved(first, static_cast<int>(selected.size()));
    return placement.target;
}

void CReorderListView::SelectBlock(int first, int last, int currentRow) {
    QItemSelectionModel& selection = *selectionModel();
    // The view keeps the anchor to itself and sets it in setCurrentIndex when the selection
    // command holds no Current flag, which single selection makes sure of whatever keys are
    // down.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setCurrentIndex(m_model->index(first));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    selection.select(QItemSelection(m_model->index(first), m_model->index(last)),
                     QItemSelectionModel::ClearAndSelect);
    selection.setCurrentIndex(m_model->index(currentRow), QItemSelectionModel::NoUpdate);
}

bool CReorderListView::IsOverList(QPoint globalPos) const {
    const QWidget& port = *viewport();
    return port.rect().contains(port.mapFromGlobal(globalPos));
}
