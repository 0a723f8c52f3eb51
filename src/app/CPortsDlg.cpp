/*
 * Builds the Ports dialog from UnitPorts: a first row for the unit rule, then one row per listed
 * port, each row holding in an item data role the port name it stands for. The current row starts
 * on the port already chosen, or else on the rule row. accept() reads that row's name back into
 * UnitPorts::Choose, where an empty name means the rule.
 */
#include "CPortsDlg.h"

#include "UnitPorts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The rule row holds an empty string here, which accept() reads as no port chosen.
constexpr int kPortNameRole = Qt::UserRole;

} // namespace

CPortsDlg::CPortsDlg(UnitPorts& ports, QWidget* parent)
    : QDialog(parent), m_ports(ports), m_list(new QListWidget(this)), m_note(new QLabel(this)) {
    setWindowTitle(tr("MIDI Ports"));
    m_list->setObjectName(QStringLiteral("portList"));
    m_note->setObjectName(QStringLiteral("portNote"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);

    auto* rule =
        new QListWidgetItem(tr("The unit's port, found by its USB id or its name"), m_list);
    rule->setData(kPortNameRole, QString());
    // Made current before the ports are added, so the rule row stays current when no listed name
    // matches the chosen one.
    m_list->setCurrentItem(rule);
    const device::t_port_list listed = m_ports.List();
    for (const device::t_midi_port& port : listed.ports) {
        auto* item = new QListWidgetItem(QString::fromStdString(device::PortLine(port)), m_list);
        const QString name = QString::fromStdString(port.name);
        item->setData(kPortNameRole, name);
        // Each match moves the current row, so if several ports share the chosen name, the last
        // one ends current.
        if (m_ports.Chosen().has_value() && QString::fromStdString(*m_ports.Chosen()) == name) {
            m_list->setCurrentItem(item);
        }
    }
    // The ports are listed above: the note says only why none of them is taken for the unit.
    if (listed.ports.empty()) {
        m_note->setText(m_ports.NoPortText());
    } else if (!m_ports.UnitPort().has_value()) {
        // A card-list error takes the same text as an empty list; otherwise ChooseUnitPort is run
        // again on the listed ports only for its fault.
        m_note->setText(listed.cardListError != 0
                            ? m_ports.NoPortText()
                            : UnitRuleNote(device::ChooseUnitPort(listed.ports).fault));
    }
    m_note->setVisible(!m_note->text().isEmpty());
    // Wide enough for the ports' lines, within a small laptop's screen.
    const int lineWidth = m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth() +
                          m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Example: at 7 px per average character the cap is 630 px, so a 900 px line gets 630 px and a
    // 400 px line keeps 400.
    m_list->setMinimumWidth(std::min(lineWidth, fontMetrics().averageCharWidth() * 90));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPortsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPortsDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_note);
    layout->addWidget(buttons);
}

QString CPortsDlg::UnitRuleNote(device::ChoiceFault fault) {
    switch (fault) {
    case device::ChoiceFault::NoUnitPort:
        //: AXE-FX is what the unit's port names hold.
        return tr("None of these ports was found to be the unit's, by its USB id or its name "
                  "(AXE-FX): choose the port the unit is on.");
    case device::ChoiceFault::SeveralUnitPorts:
        //: AXE-FX is what the unit's port names hold.
        return tr("Several of these ports are the unit's, by their USB id or their name "
                  "(AXE-FX): choose the one to use.");
    // Any other fault, None included, gives an empty note, which the constructor then hides.
    default:
        return {};
    }
}

void CPortsDlg::accept() {
    const QListWidgetItem* item = m_list->currentItem();
    const QString name = item != nullptr ? item->data(kPortNameRole).toString() : QString();
    if (name.isEmpty()) {
        m_ports.Choose(std::nullopt);
    } else {
        m_ports.Choose(name.toStdString());
    }
    QDialog::accept();
}
