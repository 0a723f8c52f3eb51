#include "CBankReorderDlg.h"

#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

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
