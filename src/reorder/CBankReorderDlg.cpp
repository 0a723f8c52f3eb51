#include "CBankReorderDlg.h"

#include "document/WorkflowTexts.h"

#include "reorder/ReorderItemDelegate.h"
#include "reorder/SlotSummary.h"
#include "sysex/PresetRename.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// At the size the dialog opens, a full bank shows in four columns of this many rows, as far
// as the screen allows; fewer presets take fewer columns. A column is as wide as the longest
// name, between these many characters.
constexpr int kPreferredRows = 32;
constexpr int kPreferredColumns = 4;
constexpr int kNarrowestNameChars = 12;
constexpr int kWidestNameChars = 40;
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

CBankReorderDlg::CBankReorderDlg(std::vector<ReorderEntry> entries, ReorderSetup setup,
                                 QWidget* parent)
    : QDialog(parent), m_setup(setup) {
    m_setup.bankCount = std::clamp(m_setup.bankCount, 1, 26);
    m_setup.bankIndex = std::clamp(m_setup.bankIndex, 0, m_setup.bankCount - 1);
    m_setup.slotCount = std::max(m_setup.slotCount, 0);
    m_setup.fill = m_setup.fill && m_setup.fillAvailable;
    m_model = new ReorderListModel(std::move(entries), m_setup.slotCount, m_setup.bankIndex, this);
    CreateControls();
    BindControls();
    if (m_model->rowCount() > 0) {
        SelectBlock(0, 0, 0);
    }
    UpdateSummary();
}

CBankReorderDlg::~CBankReorderDlg() {
    EndDrag();
    m_listPresets->viewport()->removeEventFilter(this);
    m_listPresets->removeEventFilter(this);
}

QString CBankReorderDlg::ItemText(const QString& path) {
    return ReorderListModel::NameOf(path);
}

QString CBankReorderDlg::SlotLabel(int row) const {
    return m_model->SlotLabel(row);
}

QStringList CBankReorderDlg::Order() const {
    return m_model->Paths();
}

int CBankReorderDlg::BankIndex() const {
    return m_bankBox->currentIndex();
}

QMap<QString, QString> CBankReorderDlg::Names() const {
    return m_model->BankNames();
}

QString CBankReorderDlg::ListText() const {
    QString text;
    for (int row = 0; row < std::min(m_model->rowCount(), m_model->SlotCount()); ++row)
        text += m_model->SlotLabel(row) + u' ' + m_model->NameInBank(row) + u'\n';
    return text;
}

QString CBankReorderDlg::NameProblem(const QString& name) const {
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t unit = name[at].unicode();
        if (unit < sysex::kFirstNameCharacter || unit > sysex::kLastNameCharacter)
            //: %1 is a character, %2 its place in the name from 1.
            return tr("The unit's preset names hold only plain ASCII letters, digits, spaces "
                      "and punctuation: '%1' (character %2) cannot be kept.")
                .arg(name.mid(at, 1), QString::number(at + 1));
    }
    if (name.size() > static_cast<qsizetype>(sysex::kLongestPresetName))
        //: %1 is the most characters a name holds, %2 how many were given.
        return tr("A preset's name holds at most %1 characters, not %2.")
            .arg(QString::number(sysex::kLongestPresetName), QString::number(name.size()));
    return {};
}

void CBankReorderDlg::RenameRow(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("renameDialog"));
    ask.setWindowTitle(tr("Rename for This Bank"));
    ask.setLabelText(tr("The preset's name in this bank (its file is not changed):"));
    ask.setTextValue(m_model->NameInBank(row));
    if (ask.exec() != QDialog::Accepted)
        return;
    const QString name = ask.textValue();
    if (const QString problem = NameProblem(name); !problem.isEmpty()) {
        QMessageBox::warning(this, tr("Rename for This Bank"), problem);
        return;
    }
    m_model->RenameForBank(row, name);
}

bool CBankReorderDlg::Fill() const {
    return m_fillBox->isEnabled() && m_fillBox->isChecked();
}

void CBankReorderDlg::CreateControls() {
    setWindowTitle(tr("Reorder your presets"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    m_listPresets = new QListView(this);
    m_listPresets->setObjectName(QStringLiteral("listPresets"));
    m_fillBox = new QCheckBox(tr("Fill the other slots with empty presets"), this);
    m_fillBox->setObjectName(QStringLiteral("fillBox"));
    auto* bankLabel = new QLabel(tr("Bank"), this);
    m_bankBox = new QComboBox(this);
    m_bankBox->setObjectName(QStringLiteral("bankBox"));
    bankLabel->setBuddy(m_bankBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* copyButton = buttons->addButton(tr("Copy List"), QDialogButtonBox::ActionRole);
    copyButton->setObjectName(QStringLiteral("copyListButton"));
    copyButton->setAutoDefault(false);
    connect(copyButton, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(ListText()); });
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    m_cancelButton = buttons->button(QDialogButtonBox::Cancel);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CBankReorderDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CBankReorderDlg::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_fillBox);
    bottom->addStretch(1);
    bottom->addWidget(bankLabel);
    bottom->addWidget(m_bankBox);
    bottom->addSpacing(fontMetrics().averageCharWidth() * 2);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_listPresets, 1);
    layout->addLayout(bottom);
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
    m_listPresets->setMovement(QListView::Static);
    m_listPresets->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_listPresets->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // By the pixel, so that scrolling during a drag runs smoothly.
    m_listPresets->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listPresets->setFocus();
    m_listPresets->setModel(m_model);
    m_delegate = new ReorderItemDelegate(m_listPresets);
    m_listPresets->setItemDelegate(m_delegate);
    connect(m_listPresets, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { RenameRow(index.row()); });
    // Dragging and the keyboard moves are ours: Qt's item drag would move single items, and its
    // Ctrl+arrows move the current item without the selection.
    m_listPresets->viewport()->installEventFilter(this);
    // Moves without a button reach the viewport too: one during a drag means the release went
    // where the list never heard of it.
    m_listPresets->viewport()->setMouseTracking(true);
    m_listPresets->installEventFilter(this);

    for (int bank = 0; bank < m_setup.bankCount; ++bank) {
        m_bankBox->addItem(QString(WorkflowTexts::BankLetter(bank)));
    }
    m_bankBox->setCurrentIndex(m_setup.bankIndex);
    connect(m_bankBox, &QComboBox::currentIndexChanged, m_model, &ReorderListModel::SetBankIndex);

    m_fillBox->setChecked(m_setup.fill);
    m_fillBox->setEnabled(m_setup.fillAvailable);
    if (!m_setup.fillAvailable) {
        m_fillBox->setToolTip(tr("There is no empty preset for this model: the bank is partial."));
    }
    connect(m_fillBox, &QCheckBox::toggled, this, &CBankReorderDlg::UpdateSummary);

    m_autoScrollTimer.setInterval(kAutoScrollInterval);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &CBankReorderDlg::AutoScroll);
}

std::vector<int> CBankReorderDlg::SelectedRows() const {
    const QItemSelectionModel& selection = *m_listPresets->selectionModel();
    std::vector<int> rows;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (selection.isSelected(m_model->index(row))) {
            rows.push_back(row);
        }
    }
    return rows;
}

void CBankReorderDlg::UpdateSummary() {
    m_summary->setText(reorder::SlotSummary(m_model->rowCount(), m_setup.slotCount, Fill()));
}

QSize CBankReorderDlg::PreferredSize() const {
    const QFontMetrics metrics = m_listPresets->fontMetrics();
    const int count = m_model->rowCount();
    const int rowHeight = count > 0 ? m_listPresets->sizeHintForRow(0) : metrics.height() + 4;
    const int columns =
        std::clamp((count + kPreferredRows - 1) / kPreferredRows, 1, kPreferredColumns);
    const int label = metrics.horizontalAdvance(QStringLiteral("W000    "));
    const int columnWidth = std::clamp(count > 0 ? m_listPresets->sizeHintForColumn(0) : 0,
                                       label + kNarrowestNameChars * metrics.averageCharWidth(),
                                       label + kWidestNameChars * metrics.averageCharWidth());
    const int frame = 2 * m_listPresets->frameWidth();
    const QSize list(columns * columnWidth + frame,
                     kPreferredRows * rowHeight + frame +
                         m_listPresets->horizontalScrollBar()->sizeHint().height());
    // Whatever the layout puts around the list.
    const QSize around = layout()->sizeHint() - m_listPresets->sizeHint();
    return QSize(std::max(list.width() + around.width(), layout()->sizeHint().width()),
                 list.height() + around.height());
}

void CBankReorderDlg::FitToScreen() {
    const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (shown == nullptr) {
        return;
    }
    const QRect available = shown->availableGeometry();
    QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) {
        // Before the window manager has framed the window, room for a title bar and a border.
        const int border = fontMetrics().height() / 2;
        frame = QMargins(border, 2 * fontMetrics().height() + border, border, border);
    }
    QPoint centre = available.center();
    if (testAttribute(Qt::WA_Moved)) {
        centre = geometry().center();
    } else if (parentWidget() != nullptr) {
        centre = parentWidget()->window()->geometry().center();
    }
    const QRect client =
        reorder::FitWindow(available, frame, PreferredSize(), minimumSizeHint(), centre);
    resize(client.size());
    move(client.topLeft() - QPoint(frame.left(), frame.top()));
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

void CBankReorderDlg::showEvent(QShowEvent* event) {
    if (!m_bPlaced) {
        m_bPlaced = true;
        FitToScreen();
    }
    QDialog::showEvent(event);
}

void CBankReorderDlg::hideEvent(QHideEvent* event) {
    CancelDrag();
    QDialog::hideEvent(event);
}

void CBankReorderDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (!isActiveWindow()) {
            CancelDrag();
        } else if (!m_bRefitted && screen() != nullptr) {
            // The window manager has framed the window by now; a frame taller than the room
            // left for it must not push OK and Cancel off the screen.
            m_bRefitted = true;
            if (!screen()->availableGeometry().contains(frameGeometry())) {
                FitToScreen();
            }
        }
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
    if (event.key() == Qt::Key_F2 && event.modifiers() == Qt::NoModifier) {
        RenameRow(m_listPresets->currentIndex().row());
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

void CBankReorderDlg::NotePress(const QMouseEvent& event) {
    const QPoint pos = event.position().toPoint();
    if (event.button() == Qt::LeftButton && m_listPresets->indexAt(pos).isValid()) {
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
        OnBeginDragPresetList();
        TrackDrag(event.globalPosition().toPoint());
    }
    return true;
}

void CBankReorderDlg::OnBeginDragPresetList() {
    m_pendingDragStart.reset();
    m_pDragImage = std::make_unique<DragImageWindow>(CreateSelectionDragImage(), this);
    // Moves and the release reach the list wherever the cursor goes.
    m_listPresets->viewport()->grabMouse();
    m_autoScrollTimer.start();
}

void CBankReorderDlg::TrackDrag(QPoint globalPos) {
    m_lastDragPos = globalPos;
    m_pDragImage->FollowCursor(globalPos);
    if (!IsOverList(globalPos)) {
        m_model->SetDropMark(-1, DropMark::None); // a release here drops nothing
        return;
    }
    const PlannedDrop drop = PlanDrop(m_listPresets->viewport()->mapFromGlobal(globalPos));
    m_nDropTarget = drop.hitRow;
    m_model->SetDropMark(drop.markRow, drop.mark);
}

void CBankReorderDlg::AutoScroll() {
    if (!m_pDragImage) {
        m_autoScrollTimer.stop();
        return;
    }
    const QWidget& viewport = *m_listPresets->viewport();
    const QPoint pos = viewport.mapFromGlobal(m_lastDragPos);
    if (pos.y() < 0 || pos.y() >= viewport.height()) {
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    const int step = reorder::AutoScrollStep(pos.x(), viewport.width(), 2 * metrics.height(),
                                             4 * metrics.averageCharWidth());
    QScrollBar& bar = *m_listPresets->horizontalScrollBar();
    const int before = bar.value();
    bar.setValue(before + step);
    if (bar.value() != before) {
        TrackDrag(m_lastDragPos); // the rows under the cursor have changed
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
    m_autoScrollTimer.stop();
    m_listPresets->viewport()->releaseMouse();
    m_pDragImage.reset();
    m_model->SetDropMark(-1, DropMark::None);
}

void CBankReorderDlg::CancelDrag() {
    if (m_pDragImage) {
        EndDrag();
        m_bButtonHeldAfterDrag = true;
    }
}

DragPicture CBankReorderDlg::CreateSelectionDragImage() const {
    const std::vector<int> rows = SelectedRows();
    const std::vector<QRect> rects = RowRects(*m_listPresets, rows);
    QRect bounds;
    QRegion shape;
    for (const QRect& rect : rects) {
        bounds = bounds.united(rect);
        shape += rect;
    }
    if (bounds.isEmpty()) {
        return {};
    }
    QPixmap pixmap = PaintItems(*m_listPresets, rows, rects, bounds);
    if (pixmap.isNull()) {
        return {};
    }
    // Below the row under the cursor and past the arrow's tip, so that the row's name and the
    // drop line along either of its edges stay readable.
    const QFontMetrics metrics = m_listPresets->fontMetrics();
    const QPoint offset(2 * metrics.averageCharWidth(), m_listPresets->sizeHintForRow(0) + 4);
    return {std::move(pixmap), shape.translated(-bounds.topLeft()), offset};
}

CBankReorderDlg::PlannedDrop CBankReorderDlg::PlanDrop(QPoint viewportPos) const {
    PlannedDrop drop;
    const QModelIndex index = m_listPresets->indexAt(viewportPos);
    if (!index.isValid()) {
        // The end of the list.
        drop.markRow = m_model->rowCount() - 1;
        drop.mark = DropMark::After;
        return drop;
    }
    const int row = index.row();
    const int dividerRow = reorder::DividerRow(m_model->rowCount(), m_setup.slotCount);
    const QRect rect = m_listPresets->visualRect(index);
    const int divider = ReorderItemDelegate::DividerHeight(index, m_listPresets->fontMetrics());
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

void CBankReorderDlg::DropSelectionAt(QPoint globalPos) {
    const PlannedDrop drop = PlanDrop(m_listPresets->viewport()->mapFromGlobal(globalPos));
    const reorder::DropPosition at =
        drop.endOfBank
            ? reorder::EndOfBankTarget(m_model->rowCount(), SelectedRows(), m_setup.slotCount)
            : drop.at;
    m_nDropTarget = ApplyMove(at);
}

void CBankReorderDlg::MoveSelectionFromKeyboard(reorder::BlockMove move) {
    ApplyMove(reorder::BlockMoveTarget(m_model->rowCount(), SelectedRows(), move));
    const std::vector<int> rows = SelectedRows();
    if (!rows.empty()) {
        // The whole block when it fits, its first item in any case.
        RevealRow(rows.back());
        RevealRow(rows.front());
    }
}

// Qt's own scrollTo may leave a column one pixel short of the edge when scrolling by pixels.
void CBankReorderDlg::RevealRow(int row) {
    const QRect rect = m_listPresets->visualRect(m_model->index(row));
    const QRect area = m_listPresets->viewport()->rect();
    QScrollBar& bar = *m_listPresets->horizontalScrollBar();
    if (rect.left() < area.left()) {
        bar.setValue(bar.value() + rect.left() - area.left());
    } else if (rect.right() > area.right()) {
        bar.setValue(bar.value() +
                     std::min(rect.right() - area.right(), rect.left() - area.left()));
    }
}

int CBankReorderDlg::ApplyMove(reorder::DropPosition at) {
    const std::vector<int> selected = SelectedRows();
    if (selected.empty()) {
        return at.target;
    }
    const size_t current = CurrentOrdinal(*m_listPresets, selected);
    const reorder::BlockPlacement placement = m_model->MoveBlock(selected, at);
    // Columns are as wide as their longest name, and the names have changed columns.
    m_listPresets->doItemsLayout();
    // The current row moves with the block, so the focus mark stays with it, and the block is
    // where Shift+click and Shift+arrow extend from.
    const int first = placement.firstRow;
    SelectBlock(first, first + static_cast<int>(selected.size()) - 1,
                first + static_cast<int>(current));
    return placement.target;
}

void CBankReorderDlg::SelectBlock(int first, int last, int currentRow) {
    QItemSelectionModel& selection = *m_listPresets->selectionModel();
    // The view keeps the anchor to itself and sets it in setCurrentIndex when the selection
    // command holds no Current flag, which single selection makes sure of whatever keys are
    // down.
    m_listPresets->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listPresets->setCurrentIndex(m_model->index(first));
    m_listPresets->setSelectionMode(QAbstractItemView::ExtendedSelection);
    selection.select(QItemSelection(m_model->index(first), m_model->index(last)),
                     QItemSelectionModel::ClearAndSelect);
    selection.setCurrentIndex(m_model->index(currentRow), QItemSelectionModel::NoUpdate);
}

bool CBankReorderDlg::IsOverList(QPoint globalPos) const {
    const QWidget& viewport = *m_listPresets->viewport();
    return viewport.rect().contains(viewport.mapFromGlobal(globalPos));
}
