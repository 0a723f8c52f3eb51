// The user-interface services as a script: fixed answers to every dialog and question, and a
// record of everything the workflows showed, for the hardening suites.
#pragma once

#include "document/UiServices.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class ScriptedServices : public UiServices {
public:
    struct Answers {
        std::optional<QString> saveFile; // the save dialog's choice; none is Cancel
        std::optional<QString> folder;   // the folder browser's choice; none is Cancel
        bool keepFirst128 = false;       // the answer to the first-128 question
        bool reorderOk = true;           // the Reorder dialog keeps the order and ends with OK
        bool replaceConfirmed = true;    // the save dialog agreed to replace what stands there
        bool openSavedBank = false;      // the answer to the offer to open the saved bank
        bool buildEmptyBank = true;      // the answer to building a bank of empty presets
        int bankIndex = 0;               // the bank the Reorder dialog's OK chooses
        bool fillFreeSlots = true;       // the fill the Reorder dialog's OK chooses
    };

    explicit ScriptedServices(Answers answers) : m_answers(std::move(answers)) {}

    void SetStatusText(const QString& text) override { statusTexts.append(text); }
    bool AskKeepFirst128(qsizetype found) override;
    bool OfferToOpenSavedBank(const QString& path, const QString& programName) override;
    void Tell(const QString& text) override { tells.append(text); }
    void TellSkippedEntries(const std::vector<SkippedEntry>& entries) override {
        skipped.insert(skipped.end(), entries.begin(), entries.end());
    }
    std::optional<SaveFileChoice> ChooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> BrowseForFolder(const QString& title) override;
    void OpenWithAssociatedProgram(const QString& path) override { openedPaths.append(path); }
    std::optional<ReorderAnswer> RunReorderDialog(const ReorderRequest& request) override;
    bool AskBuildEmptyBank() override;
    // "Palvisto": the desktop has a program for banks.
    std::optional<QString> AssociatedProgramName(const QString&) override {
        return QStringLiteral("Palvisto");
    }
    std::optional<QString> ConnectedUnitPort() override { return std::nullopt; }
    bool OfferToSendSavedBank(const QString&, const QString&, QChar) override { return false; }
    void SendSavedBank(const QString&, const QString&) override {}
    void ReportProgress(const ProgressReport&) override {}
    bool CancelRequested() override { return false; }

    // The status text as it stands, or none when no workflow set one.
    std::optional<QString> LastStatusText() const;

    QStringList statusTexts;
    QStringList questions;
    QStringList tells;
    std::vector<SkippedEntry> skipped;
    QStringList openedPaths;
    int saveDialogs = 0;
    int folderBrowsers = 0;

private:
    Answers m_answers;
};
