// What the app offers once a build has saved its bank: to send it to a connected unit, or else
// to open it with the desktop's program for it when there is one. The command line offers
// neither; the document only says what it saved.
#pragma once

#include "SavedBankDesk.h"
#include "document/WorkflowOutcome.h"

void OfferSavedBank(const SavedBank& saved, SavedBankDesk& desk);
