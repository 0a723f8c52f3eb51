/*
 * Runs the "Reorder your presets" dialog around a ReorderListModel shown in a CReorderListView.
 * The constructor clamps the setup before the model is built from it, then creates the controls,
 * wires them and selects the first row. The bank box sets the model's bank index directly. The
 * fill box only redraws the slot summary. A rename from F2 or a double-click is checked by
 * NameProblem before the model keeps it. The window is sized to the screen at its first show, and
 * sized again once if its frame sticks out after the first activation.
 */
#include "CBankReorderDlg.h"

#include "document/WorkflowTexts.h"

#include "reorder/SlotSummary.h"
#include "sysex/PresetRename.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// At the size the dialog opens, a full bank shows in four columns of this many rows, as far
// as the screen allows; fewer presets take fewer columns. A column is as wide as the longest
// name, between these many characters.
constexpr int kPreferredRows = 32;
constexpr int kPreferredColumns = 4;
constexpr int kNarrowestNameChars = 12;
constexpr int kWidestNameChars = 40;

} // namespace

CBankReorderDlg::CBankReorderDlg(std::vector<ReorderEntry> entries, ReorderSetup setup,
                                 QWidget* parent)
    : QDialog(parent), m_setup(setup) {
    // The setup is clamped before the model takes slotCount and bankIndex from it. For example,
    // bankCount 0 becomes 1, and a bankIndex of 5 then becomes 0; fill stays off wherever
    // fillAvailable is false.
    m_setup.bankCount = std::clamp(m_setup.bankCount, 1, 26);
    m_setup.bankIndex = std::clamp(m_setup.bankIndex, 0, m_setup.bankCount - 1);
    m_setup.slotCount = std::max(m_setup.slotCount, 0);
    m_setup.fill = m_setup.fill && m_setup.fillAvailable;
    m_model = new ReorderListModel(std::move(entries), m_setup.slotCount, m_setup.bankIndex, this);
    CreateControls();
    BindControls();
    // Selecting row 0 as a block of one gives keyboard moves and Shift+click a current row and an
    // anchor from the start; it is skipped for an empty list, which has no row 0.
    if (m_model->rowCount() > 0) {
        m_listPresets->SelectBlock(0, 0, 0);
    }
    UpdateSummary();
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
    // Rows past the slot count are not in the bank, so the loop stops at the smaller count: 40
    // presets and 32 slots give 32 lines.
    for (int row = 0; row < std::min(m_model->rowCount(), m_model->SlotCount()); ++row)
        text += m_model->SlotLabel(row) + u' ' + m_model->NameInBank(row) + u'\n';
    return text;
}

QString CBankReorderDlg::NameProblem(const QString& name) const {
    // Each UTF-16 unit is checked against the unit's character range before the length is checked,
    // so a bad character is reported even in a name that is also too long; the position is given
    // counting from 1.
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t unit = name[at].unicode();
        if (unit < sysex::kFirstNameCharacter || unit > sysex::kLastNameCharacter)
            //: %1 is a character, %2 its place in the name from 1.
            return tr("The unit's preset names hold only plain ASCII letters, digits, spaces "
                      "and punctuation: '%1' (character %2) cannot be kept.")
                .arg(name.mid(at, 1), QString::number(at + 1));
    }
    // The length is counted in UTF-16 units, which the loop above has already limited to the
    // allowed character range.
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
    // A cancelled dialog keeps the name the row already had in this bank.
    if (ask.exec() != QDialog::Accepted)
        return;
    const QString name = ask.textValue();
    // A refused name is shown in a warning and leaves the model unchanged.
    if (const QString problem = NameProblem(name); !problem.isEmpty()) {
        QMessageBox::warning(this, tr("Rename for This Bank"), problem);
        return;
    }
    m_model->RenameForBank(row, name);
}

bool CBankReorderDlg::Fill() const {
    // A disabled box counts as off even when it is checked.
    return m_fillBox->isEnabled() && m_fillBox->isChecked();
}

void CBankReorderDlg::CreateControls() {
    setWindowTitle(tr("Reorder your presets"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    m_listPresets = new CReorderListView(m_model, this);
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
    // Without auto-default, Enter reaches the default OK button instead of copying the list.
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
    m_listPresets->setFocus();
    connect(m_listPresets, &CReorderListView::RenameAsked, this, &CBankReorderDlg::RenameRow);

    for (int bank = 0; bank < m_setup.bankCount; ++bank) {
        m_bankBox->addItem(QString(WorkflowTexts::BankLetter(bank)));
    }
    m_bankBox->setCurrentIndex(m_setup.bankIndex);
    // The model follows the combo box, and BankIndex() reads the combo box, so the two always
    // agree.
    connect(m_bankBox, &QComboBox::currentIndexChanged, m_model, &ReorderListModel::SetBankIndex);

    m_fillBox->setChecked(m_setup.fill);
    m_fillBox->setEnabled(m_setup.fillAvailable);
    if (!m_setup.fillAvailable) {
        m_fillBox->setToolTip(tr("There is no empty preset for this model: the bank is partial."));
    }
    connect(m_fillBox, &QCheckBox::toggled, this, &CBankReorderDlg::UpdateSummary);
}

void CBankReorderDlg::UpdateSummary() {
    m_summary->setText(reorder::SlotSummary(m_model->rowCount(), m_setup.slotCount, Fill()));
}

QSize CBankReorderDlg::PreferredSize() const {
    const QFontMetrics metrics = m_listPresets->fontMetrics();
    const int count = m_model->rowCount();
    // The first row's size hint gives the row height; an empty list falls back to the font height
    // plus 4 pixels.
    const int rowHeight = count > 0 ? m_listPresets->sizeHintForRow(0) : metrics.height() + 4;
    // Columns are presets divided by 32, rounded up, then clamped to 1..4: 70 presets give 3
    // columns, and 200 give 4.
    const int columns =
        std::clamp((count + kPreferredRows - 1) / kPreferredRows, 1, kPreferredColumns);
    // This is the room reserved for the slot label before each name, for example "A000".
    const int label = metrics.horizontalAdvance(QStringLiteral("W000    "));
    // The first column's hint is held between room for 12 and room for 40 average characters, each
    // after the label, so a very long or very short name does not set an extreme width.
    const int columnWidth = std::clamp(count > 0 ? m_listPresets->sizeHintForColumn(0) : 0,
                                       label + kNarrowestNameChars * metrics.averageCharWidth(),
                                       label + kWidestNameChars * metrics.averageCharWidth());
    const int frame = 2 * m_listPresets->frameWidth();
    // The height is always 32 rows, whatever the count, plus the frame and the horizontal scroll
    // bar, because the list scrolls only sideways.
    const QSize list(columns * columnWidth + frame,
                     kPreferredRows * rowHeight + frame +
                         m_listPresets->horizontalScrollBar()->sizeHint().height());
    // Whatever the layout puts around the list.
    const QSize around = layout()->sizeHint() - m_listPresets->sizeHint();
    // The width never drops below the layout's own hint, so the fill box, the bank box and the
    // buttons still fit beside few or narrow columns.
    return QSize(std::max(list.width() + around.width(), layout()->sizeHint().width()),
                 list.height() + around.height());
}

void CBankReorderDlg::FitToScreen() {
    // With no screen at all, the dialog keeps the size Qt gave it.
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
    // The centre is chosen in order: a window the user has moved keeps its centre, otherwise the
    // parent window's centre is used, and otherwise the centre of the available area.
    QPoint centre = available.center();
    if (testAttribute(Qt::WA_Moved)) {
        centre = geometry().center();
    } else if (parentWidget() != nullptr) {
        centre = parentWidget()->window()->geometry().center();
    }
    // FitWindow gives the client rectangle, but move() places the framed window, so the frame's
    // left and top margins are taken off.
    const QRect client =
        reorder::FitWindow(available, frame, PreferredSize(), minimumSizeHint(), centre);
    resize(client.size());
    move(client.topLeft() - QPoint(frame.left(), frame.top()));
}

void CBankReorderDlg::showEvent(QShowEvent* event) {
    // Only the first show fits the window, so showing it again keeps a size the user chose.
    if (!m_bPlaced) {
        m_bPlaced = true;
        FitToScreen();
    }
    QDialog::showEvent(event);
}

void CBankReorderDlg::changeEvent(QEvent* event) {
    // This check runs once, at the first activation on a known screen; the window is refitted only
    // when the real frame no longer lies inside the available area.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_bRefitted &&
        screen() != nullptr) {
        // The window manager has framed the window by now; a frame taller than the room left
        // for it must not push OK and Cancel off the screen.
        m_bRefitted = true;
        if (!screen()->availableGeometry().contains(frameGeometry())) {
            FitToScreen();
        }
    }
    QDialog::changeEvent(event);
}
