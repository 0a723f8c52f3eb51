// Device > Ports...: the MIDI ports as `kestrune-cli ports` lists them, with the one in use
// chosen. The choice lasts for the session; the app keeps no settings. With no port at all, the
// dialog says why (the firmware note when the unit is plugged in without its MIDI port).
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class UnitPorts;

class CPortsDlg : public QDialog {
    Q_OBJECT
public:
    CPortsDlg(UnitPorts& ports, QWidget* parent = nullptr);

    QListWidget& PortList() const { return *m_list; }
    // OK: the selected port becomes the one in use (the first entry: the unit rule again).
    void accept() override;

private:
    UnitPorts& m_ports;
    QListWidget* m_list;
    QLabel* m_note;
};
