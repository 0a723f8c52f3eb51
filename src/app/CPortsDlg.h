// Device > Ports...: the MIDI ports as `kestrune-cli ports` lists them, with the one in use
// chosen. The choice lasts for the session; the app keeps no settings. Below the list, the
// dialog says why the unit's port is not found: no port at all (the firmware note when the unit
// is plugged in without its MIDI port), or none or several of those listed the unit's.
#pragma once

#include "device/MidiPort.h"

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
    // Why the unit rule chose none of the ports listed, in the dialog's own words.
    static QString UnitRuleNote(device::ChoiceFault fault);

    UnitPorts& m_ports;
    QListWidget* m_list;
    QLabel* m_note;
};
