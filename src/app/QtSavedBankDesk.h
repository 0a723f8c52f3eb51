// What the app offers after a save, answered on the desktop: message boxes for the offers, the
// unit's port from the ports the Device menu uses, the send as the Device menu runs it, and the
// desktop's program for the bank's file type.
#pragma once

#include "SavedBankDesk.h"

#include <functional>

class DeviceCommands;
class UnitPorts;

class QtSavedBankDesk final : public SavedBankDesk {
public:
    QtSavedBankDesk(UnitPorts& ports, DeviceCommands& device);

    // The device node of the port chosen in Device > Ports..., else of the one port that names
    // the unit; none when there is none.
    std::optional<QString> ConnectedUnitPort() override;
    SendToUnit OfferToSendSavedBank(const QString& path, const QString& modelName,
                                    QChar bankLetter) override;
    // Runs the send as the Device menu does: what would change shown first, then the send with
    // its progress dialog and Cancel; returns when it ended, failures told.
    void SendSavedBank(const QString& path, const QString& port) override;
    // The name of the desktop's default program for the file's type (its .desktop entry's
    // Name, as xdg-mime tells it), or none when there is none or it cannot be told.
    std::optional<QString> AssociatedProgramName(const QString& path) override;
    OpenWithProgram OfferToOpenSavedBank(const QString& path, const QString& programName) override;
    void OpenWithAssociatedProgram(const QString& path) override;

    // Where AssociatedProgramName asks; the desktop (xdg-mime) unless replaced, as tests do.
    using ProgramLookup = std::function<std::optional<QString>(const QString& path)>;
    void SetProgramLookup(ProgramLookup lookup) { m_programLookup = std::move(lookup); }
    static std::optional<QString> DesktopProgramFor(const QString& path);

private:
    UnitPorts& m_ports;
    DeviceCommands& m_device;
    ProgramLookup m_programLookup = &QtSavedBankDesk::DesktopProgramFor;
};
