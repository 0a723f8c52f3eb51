// The desktop of the after-save offers as a test script: the unit's port and the desktop's
// program are set by the test, each offer takes its answer from a queue of its own, and every
// offer, send and open goes into the record of the scripted services beside it, in order.
#pragma once

#include "app/SavedBankDesk.h"
#include "document/WorkflowTexts.h"
#include "support/ScriptedUiServices.h"

#include <deque>
#include <optional>

class ScriptedSavedBankDesk final : public SavedBankDesk {
public:
    explicit ScriptedSavedBankDesk(ScriptedUiServices& record) : m_record(record) {}

    // The desktop's program for saved banks; none for no association.
    std::optional<QString> associatedProgram = QStringLiteral("Palvisto");
    // The port of a connected unit; none for no unit.
    std::optional<QString> unitPort;
    std::deque<SendToUnit> sendAnswers;
    std::deque<OpenWithProgram> openAnswers;

    std::optional<QString> ConnectedUnitPort() override { return unitPort; }
    SendToUnit OfferToSendSavedBank(const QString& path, const QString& modelName,
                                    QChar bankLetter) override {
        return m_record.Ask(WorkflowTexts::AskSendSavedBank(path, modelName, bankLetter),
                            sendAnswers, SendToUnit::DontSend, SendToUnit::DontSend);
    }
    void SendSavedBank(const QString& path, const QString& port) override {
        m_record.events.push_back({ScriptedUiServices::Shown::SendToUnit, path + u' ' + port});
    }
    std::optional<QString> AssociatedProgramName(const QString&) override {
        return associatedProgram;
    }
    OpenWithProgram OfferToOpenSavedBank(const QString& path, const QString& programName) override {
        return m_record.Ask(WorkflowTexts::AskOpenSavedBank(path, programName), openAnswers,
                            OpenWithProgram::DontOpen, OpenWithProgram::DontOpen);
    }
    void OpenWithAssociatedProgram(const QString& path) override {
        m_record.events.push_back({ScriptedUiServices::Shown::OpenWithProgram, path});
    }

private:
    ScriptedUiServices& m_record;
};
