/*
 * Plays the user-interface and progress side of a run from a script. Each call first records what
 * was shown as an Event, and any request or argument in its own list. It then takes its answer
 * from the front of its queue. When the queue is empty, TakesStanding either lets the standing
 * answer through or fails the test, and the call refuses. Calls, Texts and the other readers only
 * look at the recorded events afterwards, and hooks let a test act in the middle of a dialog.
 */
#include "ScriptedUiServices.h"

#include "document/WorkflowTexts.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

// An empty optional means the queue ran out. For queues of optionals, a queued nullopt comes back
// engaged and holding nullopt, which is a scripted Cancel.
template <typename Answer> std::optional<Answer> TakeFront(std::deque<Answer>& queue) {
    std::optional<Answer> answer;
    if (!queue.empty()) {
        answer.emplace(std::move(queue.front()));
        queue.pop_front();
    }
    return answer;
}

QString CallPrefix(ScriptedUiServices::Shown kind) {
    using Shown = ScriptedUiServices::Shown;
    switch (kind) {
    case Shown::StatusText:
        return QStringLiteral("status: ");
    case Shown::Question:
        return QStringLiteral("ask: ");
    case Shown::Warning:
        return QStringLiteral("tell: ");
    case Shown::SaveDialog:
        return QStringLiteral("save: ");
    case Shown::FolderBrowser:
        return QStringLiteral("browse: ");
    case Shown::OpenWithProgram:
        return QStringLiteral("open: ");
    case Shown::ReorderDialog:
        return QStringLiteral("reorder: ");
    case Shown::SkippedList:
        return QStringLiteral("skipped: ");
    case Shown::SendToUnit:
        return QStringLiteral("send: ");
    }
    // Reached only for a value outside the enumerators; such an event's line is then its text
    // alone.
    return {};
}

} // namespace

// The default constructor fails the test on an unscripted call; this one hands out the standing
// answers instead.
ScriptedUiServices::ScriptedUiServices(StandingAnswers answers, Replace replaceAnswer)
    : whenUnscripted(Unscripted::GetsStanding), standing(std::move(answers)),
      replace(replaceAnswer) {}

ScriptedUiServices::ReorderAnswer ScriptedUiServices::OkAsShown() {
    return [](QStringList&) { return true; };
}

ScriptedUiServices::ReorderAnswer ScriptedUiServices::OkWithOrder(QStringList order) {
    return [order = std::move(order)](QStringList& paths) {
        paths = order;
        return true;
    };
}

ScriptedUiServices::ReorderAnswer ScriptedUiServices::Cancel() {
    return [](QStringList&) { return false; };
}

QStringList ScriptedUiServices::Texts(Shown kind) const {
    QStringList texts;
    for (const Event& event : events) {
        if (event.kind == kind)
            texts.append(event.text);
    }
    return texts;
}

int ScriptedUiServices::Count(Shown kind) const {
    return static_cast<int>(std::count_if(
        events.begin(), events.end(), [kind](const Event& event) { return event.kind == kind; }));
}

std::vector<ScriptedUiServices::Shown> ScriptedUiServices::Kinds() const {
    std::vector<Shown> kinds;
    for (const Event& event : events)
        kinds.push_back(event.kind);
    return kinds;
}

std::optional<QString> ScriptedUiServices::LastStatusText() const {
    const QStringList texts = StatusTexts();
    return texts.isEmpty() ? std::nullopt : std::optional<QString>(texts.last());
}

QStringList ScriptedUiServices::Calls() const {
    QStringList calls;
    for (const Event& event : events)
        calls.append(CallPrefix(event.kind) + event.text);
    return calls;
}

QStringList ScriptedUiServices::CallsStartingWith(const QString& prefix) const {
    QStringList matching;
    for (const QString& call : Calls()) {
        if (call.startsWith(prefix))
            matching.append(call);
    }
    return matching;
}

void ScriptedUiServices::SetStatusText(const QString& text) {
    events.push_back({Shown::StatusText, text});
}

KeepFirst128 ScriptedUiServices::AskKeepFirst128(qsizetype found) {
    // The count is recorded before asking, so it is kept even when the answer is refused.
    first128Counts.push_back(found);
    return Ask(WorkflowTexts::AskFirst128(WorkflowTexts::PresetCount(found)), keepFirst128Answers,
               standing.keepFirst128 ? KeepFirst128::Keep : KeepFirst128::Cancel,
               KeepFirst128::Cancel);
}

EmptyBank ScriptedUiServices::AskBuildEmptyBank() {
    return Ask(WorkflowTexts::AskBuildEmptyBank(), emptyBankAnswers,
               standing.buildEmptyBank ? EmptyBank::Build : EmptyBank::Cancel, EmptyBank::Cancel);
}

void ScriptedUiServices::Tell(const QString& text) {
    events.push_back({Shown::Warning, text});
}

void ScriptedUiServices::TellSkippedEntries(const std::vector<SkippedEntry>& skipped) {
    events.push_back({Shown::SkippedList, WorkflowTexts::SkippedEntries(skipped)});
    skippedTold.push_back(skipped);
}

std::optional<SaveFileChoice> ScriptedUiServices::ChooseSaveFile(const SaveFileRequest& request) {
    events.push_back({Shown::SaveDialog, request.initialFolder});
    saveRequests.push_back(request);
    std::optional<QString> chosen;
    // An engaged front holding nullopt is a scripted Cancel and does not fall through to the
    // standing answer.
    if (auto answer = TakeFront(saveAnswers))
        chosen = std::move(*answer);
    else if (TakesStanding(QStringLiteral("save dialog")))
        chosen = standing.saveFile;
    if (!chosen)
        return std::nullopt;
    // The replace decision is made before afterSaveChoice runs, so a file the hook creates under
    // the chosen name does not change it. The hook runs only when a file was chosen.
    SaveFileChoice choice{*chosen, ReplaceConfirmed(*chosen)};
    if (afterSaveChoice)
        afterSaveChoice();
    return choice;
}

std::optional<QString> ScriptedUiServices::BrowseForFolder(const QString& title) {
    events.push_back({Shown::FolderBrowser, title});
    // A queued nullopt comes back as Cancel here too.
    if (auto answer = TakeFront(folderAnswers))
        return std::move(*answer);
    if (TakesStanding(QStringLiteral("folder browser")))
        return standing.folder;
    return std::nullopt;
}

std::optional<::ReorderAnswer> ScriptedUiServices::RunReorderDialog(const ReorderRequest& request) {
    events.push_back({Shown::ReorderDialog, QString::number(request.presets.size())});
    QStringList presetPaths;
    for (const ReorderPreset& preset : request.presets)
        presetPaths.append(preset.path);
    reorderInputs.push_back(presetPaths);
    reorderRequests.push_back(request);
    // A copy: the hook may clear itself while it runs.
    if (const std::function<void()> hook = duringReorder)
        hook();
    // The hook has already run, so it may still queue the answer taken here.
    ReorderAnswer answer;
    if (auto scripted = TakeFront(reorderAnswers))
        answer = std::move(*scripted);
    else if (TakesStanding(QStringLiteral("Reorder dialog")))
        answer = standing.reorderOk ? OkAsShown() : Cancel();
    else
        return std::nullopt;
    // The answer may rewrite presetPaths in place. On OK, the rewritten list goes back with the
    // bank index, fill and names set on this object.
    if (!answer(presetPaths))
        return std::nullopt;
    return ::ReorderAnswer{presetPaths, reorderBankIndex, reorderFill, reorderNames};
}

void ScriptedUiServices::ReportProgress(const ProgressReport& report) {
    progress.push_back(report);
}

bool ScriptedUiServices::CancelRequested() {
    // With cancelAtCheck 2, checks 0 and 1 give false, and check 2 and every later one give true.
    // When cancelAtCheck is negative, the short circuit leaves cancelChecks uncounted.
    return cancelAtCheck >= 0 && cancelChecks++ >= cancelAtCheck;
}

bool ScriptedUiServices::TakesStanding(const QString& call) const {
    if (whenUnscripted == Unscripted::GetsStanding)
        return true;
    // ADD_FAILURE does not stop the test, so the call goes on and returns its refused answer.
    ADD_FAILURE() << "unscripted " << call.toStdString();
    return false;
}

bool ScriptedUiServices::ReplaceConfirmed(const QString& path) const {
    switch (replace) {
    case Replace::Always:
        return true;
    case Replace::Never:
        return false;
    case Replace::WhenTheNameIsTaken:
        break;
    }
    const QFileInfo chosen(path);
    // exists() follows a link, so a link whose target is gone counts only through isSymLink.
    return chosen.exists() || chosen.isSymLink();
}
