/*
 * Offers a saved bank to the user: a send over the connected unit's port when there is one,
 * otherwise opening it with the program the desktop associates with it, otherwise nothing.
 */
#include "AfterSave.h"

#include "document/WorkflowTexts.h"
#include "sysex/DumpFormat.h"

#include <string_view>

void OfferSavedBank(const SavedBank& saved, SavedBankDesk& desk) {
    // A connected port takes precedence, so declining the send never falls back to the offer to
    // open the file.
    if (const std::optional<QString> port = desk.ConnectedUnitPort()) {
        const std::string_view model = sysex::ModelName(saved.modelByte);
        const QString modelName =
            QString::fromLatin1(model.data(), static_cast<qsizetype>(model.size()));
        if (desk.OfferToSendSavedBank(saved.path, modelName,
                                      WorkflowTexts::BankLetter(saved.bankIndex)) ==
            SendToUnit::Send)
            desk.SendSavedBank(saved.path, *port);
    } else if (const std::optional<QString> program = desk.AssociatedProgramName(saved.path)) {
        if (desk.OfferToOpenSavedBank(saved.path, *program) == OpenWithProgram::Open)
            desk.OpenWithAssociatedProgram(saved.path);
    }
}
