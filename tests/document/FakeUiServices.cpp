/*
 * Stands in for the user-interface services as a script. Each call the document makes is appended
 * to events in order, and each call that needs an answer takes it from the front of its queue
 * through TakeFront. A queue found empty reports a test failure and answers No or Cancel, so tests
 * fill the queues before running a workflow. Texts, Count, Kinds and LastStatusText read the
 * recorded events back, filtered by kind.
 */
#include "FakeUiServices.h"

#include "document/WorkflowTexts.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

// Moves the front answer out and removes it. An empty queue gives an empty optional, which each
// caller turns into a test failure.
template <typename Answer> std::optional<Answer> TakeFront(std::deque<Answer>& queue) {
    std::optional<Answer> answer;
    if (!queue.empty()) {
        answer.emplace(std::move(queue.front()));
        queue.pop_front();
    }
    return answer;
}

} // namespace

FakeUiServices::ReorderAnswer FakeUiServices::OkAsShown() {
    return [](QStringList&) { return true; };
}

FakeUiServices::ReorderAnswer FakeUiServices::OkWithOrder(QStringList order) {
    // Replaces the whole list, so an answer can drop entries as well as reorder them.
    return [order = std::move(order)](QStringList& paths) {
        paths = order;
        return true;
    };
}

FakeUiServices::ReorderAnswer FakeUiServices::Cancel() {
    return [](QStringList&) { return false; };
}

QStringList FakeUiServices::Texts(Shown kind) const {
    QStringList texts;
    for (const Event& event : events) {
        if (event.kind == kind)
            texts.append(event.text);
    }
    return texts;
}

int FakeUiServices::Count(Shown kind) const {
    return static_cast<int>(std::count_if(
        events.begin(), events.end(), [kind](const Event& event) { return event.kind == kind; }));
}

std::vector<FakeUiServices::Shown> FakeUiServices::Kinds() const {
    std::vector<Shown> kinds;
    for (const Event& event : events)
        kinds.push_back(event.kind);
    return kinds;
}

std::optional<QString> FakeUiServices::LastStatusText() const {
    const QStringList texts = Texts(Shown::StatusText);
    return texts.isEmpty() ? std::nullopt : std::optional<QString>(texts.last());
}

void FakeUiServices::SetStatusText(const QString& text) {
    events.push_back({Shown::StatusText, text});
}

bool FakeUiServices::AskKeepFirst128(qsizetype found) {
    // The count is recorded before asking, so a test can check it even when no answer was queued.
    first128Counts.push_back(found);
    return Ask(WorkflowTexts::AskFirst128(WorkflowTexts::PresetCount(found)));
}

bool FakeUiServices::OfferToOpenSavedBank(const QString& path, const QString& programName) {
    return Ask(WorkflowTexts::AskOpenSavedBank(path, programName));
}

bool FakeUiServices::AskBuildEmptyBank() {
    return Ask(WorkflowTexts::AskBuildEmptyBank());
}

std::optional<QString> FakeUiServices::AssociatedProgramName(const QString&) {
    return associatedProgram;
}

std::optional<QString> FakeUiServices::ConnectedUnitPort() {
    return unitPort;
}

bool FakeUiServices::OfferToSendSavedBank(const QString& path, const QString& modelName,
                                          QChar bankLetter) {
    return Ask(WorkflowTexts::AskSendSavedBank(path, modelName, bankLetter));
}

void FakeUiServices::SendSavedBank(const QString& path, const QString& port) {
    events.push_back({Shown::SendToUnit, path + u' ' + port});
}

// Every question, whatever its text, draws from the one yesNoAnswers queue, so answers must be
// queued in the order the questions come.
bool FakeUiServices::Ask(const QString& text) {
    events.push_back({Shown::Question, text});
    const std::optional<bool> answer = TakeFront(yesNoAnswers);
    if (!answer)
        ADD_FAILURE() << "unscripted question: " << text.toStdString();
    return answer.value_or(false);
}

void FakeUiServices::Tell(const QString& text) {
    events.push_back({Shown::Warning, text});
}

void FakeUiServices::TellSkippedEntries(const std::vector<SkippedEntry>& skipped) {
    events.push_back({Shown::SkippedList, WorkflowTexts::SkippedEntries(skipped)});
    skippedTold.push_back(skipped);
}

std::optional<SaveFileChoice> FakeUiServices::ChooseSaveFile(const SaveFileRequest& request) {
    events.push_back({Shown::SaveDialog, request.fileName});
    saveRequests.push_back(request);
    const auto answer = TakeFront(saveAnswers);
    if (!answer)
        ADD_FAILURE() << "unscripted save dialog";
    // An exhausted queue and a scripted nullopt both mean Cancel.
    if (!answer || !*answer)
        return std::nullopt;
    const QFileInfo chosen(**answer);
    // The replace flag needs both confirmReplace and a name already in use. isSymLink also covers
    // a dangling link, which exists() reports as missing.
    return SaveFileChoice{**answer, confirmReplace && (chosen.exists() || chosen.isSymLink())};
}

std::optional<QString> FakeUiServices::BrowseForFolder(const QString& title) {
    events.push_back({Shown::FolderBrowser, title});
    const auto answer = TakeFront(folderAnswers);
    if (!answer)
        ADD_FAILURE() << "unscripted folder browser";
    // value_or flattens the nested optional: an empty queue and a queued nullopt both give
    // nullopt. A queued empty string is passed on as an answer.
    return answer.value_or(std::nullopt);
}

void FakeUiServices::OpenWithAssociatedProgram(const QString& path) {
    events.push_back({Shown::OpenWithProgram, path});
}

std::optional<::ReorderAnswer> FakeUiServices::RunReorderDialog(const ReorderRequest& request) {
    events.push_back({Shown::ReorderDialog, {}});
    QStringList presetPaths;
    for (const ReorderPreset& preset : request.presets)
        presetPaths.append(preset.path);
    // The list is stored before the answer runs, so reorderInputs keeps it as it was handed in
    // even when the answer rewrites it.
    reorderInputs.push_back(presetPaths);
    reorderRequests.push_back(request);
    const auto answer = TakeFront(reorderAnswers);
    if (!answer) {
        ADD_FAILURE() << "unscripted Reorder dialog";
        return std::nullopt;
    }
    if (!(*answer)(presetPaths))
        return std::nullopt;
    return ::ReorderAnswer{presetPaths, reorderBankIndex, reorderFill};
}

void FakeUiServices::ReportProgress(const ProgressReport& report) {
    progress.push_back(report);
}

bool FakeUiServices::CancelRequested() {
    // Short-circuiting keeps cancelChecks at zero while cancelling is off. With cancelAtCheck 2,
    // checks 0 and 1 answer false, and check 2 and every later check answer true.
    return cancelAtCheck >= 0 && cancelChecks++ >= cancelAtCheck;
}
