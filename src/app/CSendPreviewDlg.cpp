/*
 * Sets up the preview as a chain of models: SlotComparisonModel holds the rows,
 * SlotComparisonLooks styles them by their ChangesRole, and ChangingSlotsFilter on top hides
 * unchanged rows while the check box asks it to. The summary label shows the changed and total
 * counts above the file path. In Send mode each accept button records its Choice before accepting;
 * Cancel, Close and closing the window reject and leave Choice::Cancel, so Chosen() is meant to be
 * read after exec() returns.
 */
#include "CSendPreviewDlg.h"

#include "unit/SlotComparisonModel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

SlotComparisonLooks::SlotComparisonLooks(const QWidget& widget, QObject* parent)
    : QIdentityProxyModel(parent), m_widget(widget) {}

QVariant SlotComparisonLooks::data(const QModelIndex& index, int role) const {
    // The change flag is read from the source for every role asked, so the styling depends on that
    // flag alone.
    const bool changes =
        QIdentityProxyModel::data(index, SlotComparisonModel::ChangesRole).toBool();
    if (role == Qt::FontRole && changes) {
        QFont bold = m_widget.font();
        bold.setBold(true);
        return bold;
    }
    // The palette is read at each call, so unchanged rows follow the widget's current disabled
    // text colour.
    if (role == Qt::ForegroundRole && !changes)
        return m_widget.palette().brush(QPalette::Disabled, QPalette::Text);
    return QIdentityProxyModel::data(index, role);
}

void ChangingSlotsFilter::SetOnlyChanges(bool only) {
    // An unchanged value triggers no re-filtering.
    if (only == m_onlyChanges)
        return;
    m_onlyChanges = only;
    // Re-runs filterAcceptsRow over the source rows, so the view drops or restores the unchanged
    // ones at once.
    invalidateRowsFilter();
}

bool ChangingSlotsFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (!m_onlyChanges)
        return true;
    // Column 0 stands for the whole row; ChangesRole passes through the looks proxy unchanged,
    // since it only alters the font and foreground roles.
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    return row.data(SlotComparisonModel::ChangesRole).toBool();
}

CSendPreviewDlg::CSendPreviewDlg(std::vector<SlotComparison> rows, Purpose purpose,
                                 const QString& file, QWidget* parent)
    : QDialog(parent), m_model(new SlotComparisonModel(std::move(rows), this)),
      m_table(new QTableView(this)), m_summary(new QLabel(this)),
      m_onlyChangesBox(new QCheckBox(tr("Show only what changes"), this)) {
    setObjectName(QStringLiteral("sendPreview"));
    setWindowTitle(purpose == Purpose::Send ? tr("Send to the Unit") : tr("Compare with Unit"));
    setSizeGripEnabled(true);

    // Both counts come from the unfiltered model, so the summary and the button text ignore the
    // filter.
    const int changed = m_model->ChangedCount();
    const int total = m_model->rowCount();
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    //: %n counts the presets that differ from the unit's, %1 all the presets of the file.
    const QString count =
        purpose == Purpose::Send
            ? tr("%n of %1 presets change", nullptr, changed).arg(total)
            //: %n counts the presets that differ, %1 all those compared.
            : tr("%n of %1 presets differ from the unit's", nullptr, changed).arg(total);
    m_summary->setText(count + u'\n' + file);

    auto* looks = new SlotComparisonLooks(*m_table, this);
    looks->setSourceModel(m_model);
    // The few rows that change would hide among the many that stay: they are shown alone until
    // the user asks for all. With none or all changing, the switch would show the same or
    // nothing.
    auto* shown = new ChangingSlotsFilter(this);
    shown->setSourceModel(looks);
    // Example: 3 changing of 40 turns the filter on; 0 of 40 or 40 of 40 leaves every row shown.
    shown->SetOnlyChanges(changed > 0 && changed < total);
    m_onlyChangesBox->setObjectName(QStringLiteral("onlyChangesBox"));
    // Set before the toggled connection, so the initial state calls no slot.
    m_onlyChangesBox->setChecked(shown->OnlyChanges());
    connect(m_onlyChangesBox, &QCheckBox::toggled, shown, &ChangingSlotsFilter::SetOnlyChanges);
    m_table->setObjectName(QStringLiteral("slots"));
    m_table->setModel(shown);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(SlotComparisonModel::HeldColumn,
                                                      QHeaderView::Stretch);
    m_table->resizeColumnToContents(SlotComparisonModel::SlotColumn);

    auto* buttons = new QDialogButtonBox(this);
    if (purpose == Purpose::Send) {
        //: %n counts the presets that differ from the unit's.
        QPushButton* changedButton = buttons->addButton(
            tr("Send %n Changed Presets", nullptr, changed), QDialogButtonBox::AcceptRole);
        changedButton->setObjectName(QStringLiteral("sendChangedButton"));
        changedButton->setDefault(true);
        // With nothing changing, Send Changed is disabled while Send All stays available.
        changedButton->setEnabled(changed > 0);
        connect(changedButton, &QPushButton::clicked, this,
                [this] { Choose(Choice::SendChanged); });
        QPushButton* allButton = buttons->addButton(tr("Send All"), QDialogButtonBox::AcceptRole);
        allButton->setObjectName(QStringLiteral("sendAllButton"));
        allButton->setAutoDefault(false);
        connect(allButton, &QPushButton::clicked, this, [this] { Choose(Choice::SendAll); });
        // With auto-default off on the other buttons, focusing them does not take Enter away from
        // Send Changed.
        buttons->addButton(QDialogButtonBox::Cancel)->setAutoDefault(false);
    } else {
        buttons->addButton(QDialogButtonBox::Close)->setDefault(true);
    }
    // The box's accepted signal is left unconnected: accept-role buttons accept only through
    // Choose, which records the choice first.
    connect(buttons, &QDialogButtonBox::rejected, this, &CSendPreviewDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_onlyChangesBox);
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);

    // Room for a few dozen rows where the screen has it, never more than a small laptop's.
    QSize size(fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 32);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size.boundedTo(QSize(1366, 768) * 9 / 10));
}

int CSendPreviewDlg::ChangedCount() const {
    return m_model->ChangedCount();
}

void CSendPreviewDlg::Choose(Choice choice) {
    // Recorded before accept(), so the choice is in place when exec() returns.
    m_choice = choice;
    accept();
}
