// The user-interface services as a test script: everything the document shows or asks is
// recorded in order, and each answer is taken from a queue filled beforehand, one queue per
// question, so a test says which question gets which answer. A call finding its queue empty
// either fails the test (and gets No or Cancel) or gets the run's standing answer, as the suite
// chooses. Progress and cancel are scripted here too.
#pragma once

#include "document/UiServices.h"
#include "files/WorkProgress.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class ScriptedUiServices : public UiServices, public WorkProgress {
public:
    enum class Shown {
        StatusText,
        Question,
        Warning,
        SaveDialog,
        FolderBrowser,
        OpenWithProgram,
        ReorderDialog,
        SkippedList, // the one warning about what the scan left out
        SendToUnit,  // the saved bank was sent (recorded by the app's after-save desk)
    };
    struct Event {
        Shown kind;
        // The status text, question, warning or skipped list as told; the save dialog's initial
        // folder; the folder browser's title; the path opened; the number of presets the Reorder
        // dialog got; the path and port of a send, a space between them.
        QString text;
    };
    // How the Reorder dialog ends: it may rewrite the list, and gives true for OK.
    using ReorderAnswer = std::function<bool(QStringList&)>;

    // OK without any change: the entries remain, in the same order.
    static ReorderAnswer OkAsShown();
    // OK after the user put the entries in this order.
    static ReorderAnswer OkWithOrder(QStringList order);
    static ReorderAnswer Cancel();

    // What a call does once its queue has run out.
    enum class Unscripted {
        FailsTheTest, // an unexpected call: the test fails, the call gets No or Cancel
        GetsStanding, // the call quietly gets the standing answer
    };
    // The answers that hold for a whole run, used under Unscripted::GetsStanding.
    struct StandingAnswers {
        // The save dialog's and the folder browser's choices; none is Cancel.
        std::optional<QString> saveFile = std::nullopt;
        std::optional<QString> folder = std::nullopt;
        bool keepFirst128 = false;   // the first-128 question: Keep when true
        bool reorderOk = true;       // the Reorder dialog keeps the order and ends with OK
        bool buildEmptyBank = false; // building a bank of empty presets: Build when true
    };
    // When the save dialog's choice counts as a confirmed replace.
    enum class Replace {
        WhenTheNameIsTaken, // a file or link stands under the chosen name
        Always,
        Never,
    };

    ScriptedUiServices() = default;
    // Nothing queued: every call gets the standing answer.
    explicit ScriptedUiServices(StandingAnswers answers,
                                Replace replaceAnswer = Replace::WhenTheNameIsTaken);

    Unscripted whenUnscripted = Unscripted::FailsTheTest;
    StandingAnswers standing;
    Replace replace = Replace::WhenTheNameIsTaken;

    // The answers, taken from the front: one queue per question.
    std::deque<KeepFirst128> keepFirst128Answers;
    std::deque<EmptyBank> emptyBankAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<ReorderAnswer> reorderAnswers;
    // The bank and fill that the Reorder dialog's OK answers with.
    int reorderBankIndex = 0;
    bool reorderFill = true;
    // Presets the Reorder dialog renames for the bank, by path.
    QMap<QString, QString> reorderNames;
    // Runs inside the Reorder dialog's call, before it ends.
    std::function<void()> duringReorder;
    // Runs once the save dialog's choice is made, before it is handed back: what happens between
    // the choice and the save.
    std::function<void()> afterSaveChoice;
    // Answers CancelRequested with true from this check on (counted from 0); never when negative.
    int cancelAtCheck = -1;

    // What was shown, in order; the save dialog's requests; the lists the Reorder dialog got.
    std::vector<Event> events;
    std::vector<SaveFileRequest> saveRequests;
    std::vector<QStringList> reorderInputs;
    std::vector<ReorderRequest> reorderRequests;
    std::vector<std::vector<SkippedEntry>> skippedTold;
    std::vector<ProgressReport> progress;
    int cancelChecks = 0;
    // The counts the first-128 question was asked with.
    std::vector<qsizetype> first128Counts;

    QStringList Texts(Shown kind) const;
    int Count(Shown kind) const;
    std::vector<Shown> Kinds() const;
    QStringList StatusTexts() const { return Texts(Shown::StatusText); }
    QStringList Questions() const { return Texts(Shown::Question); }
    QStringList Tells() const { return Texts(Shown::Warning); }
    // The last status text, or none when none was set.
    std::optional<QString> LastStatusText() const;
    // The events as one line each: "status: <text>", "ask: <question>", "tell: <warning>",
    // "skipped: <list>", "save: <initial folder>", "browse: <title>", "open: <path>",
    // "reorder: <number of presets>", "send: <path> <port>".
    QStringList Calls() const;
    // The lines of Calls() that start with `prefix`.
    QStringList CallsStartingWith(const QString& prefix) const;

    void SetStatusText(const QString& text) override;
    KeepFirst128 AskKeepFirst128(qsizetype found) override;
    void Tell(const QString& text) override;
    void TellSkippedEntries(const std::vector<SkippedEntry>& skipped) override;
    std::optional<SaveFileChoice> ChooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> BrowseForFolder(const QString& title) override;
    std::optional<::ReorderAnswer> RunReorderDialog(const ReorderRequest& request) override;
    EmptyBank AskBuildEmptyBank() override;
    void ReportProgress(const ProgressReport& report) override;
    bool CancelRequested() override;

    // Records the question; the answer from the front of its queue, else the standing one (or
    // the `refused` answer when the run takes none). For the app's questions too.
    template <typename Answer>
    Answer Ask(const QString& text, std::deque<Answer>& queue, Answer standingAnswer,
               Answer refused) {
        events.push_back({Shown::Question, text});
        if (!queue.empty()) {
            const Answer answer = queue.front();
            queue.pop_front();
            return answer;
        }
        return TakesStanding("question: " + text) ? standingAnswer : refused;
    }

private:
    // Whether a call whose queue has run out takes the standing answer; fails the test if not.
    bool TakesStanding(const QString& call) const;
    bool ReplaceConfirmed(const QString& path) const;
};
