/*
 * Runs the extract verb. Execute checks the command line, then builds CliServices around the
 * answers it fills and runs the document's ExtractPresetsOf on the bank. It turns the
 * WorkflowOutcome into an exit status, writing the reason to err unless the workflow already told
 * it.
 */
#include "ExtractCommand.h"

#include "CliPaths.h"
#include "CliServices.h"
#include "QStringOutput.h"
#include "SharedOptions.h"
#include "document/CKestruneDoc.h"
#include "files/PathEntry.h"

#include <ostream>

namespace {

const QCommandLineOption& kOutput = SharedOptions::kOutput;

// Reports a failure of the work itself: the program's prefix and the message, with exit status 1,
// where UsageError gives 2.
ExitCode Failure(std::ostream& err, const QString& message) {
    err << "kestrune-cli: " << message << '\n';
    return ExitCode::Failure;
}

// The usage lines of --help.
constexpr const char* kUsage =
    QT_TRANSLATE_NOOP("ExtractCommand", "Usage: kestrune-cli extract BANK -o FOLDER");
// What the command does, after its usage in --help.
constexpr const char* kAbout = QT_TRANSLATE_NOOP(
    "ExtractCommand",
    "Writes each preset of BANK to its own numbered file in FOLDER (000 - Name.syx, ...);\n"
    "the folder is made when it is missing.");
// Its line in the program's list of commands.
constexpr const char* kSynopsis = QT_TRANSLATE_NOOP("ExtractCommand", "extract BANK -o FOLDER");
// Beside that line there.
constexpr const char* kSummary = QT_TRANSLATE_NOOP(
    "ExtractCommand", "write each preset of BANK to its own numbered file in FOLDER");

} // namespace

ExtractCommand::ExtractCommand()
    : Command(QStringLiteral("extract"), {tr(kUsage), tr(kAbout), tr(kSynopsis), tr(kSummary)}) {
    AddOption(SharedOptions::Output(SharedOptions::OutputOf::ExtractedFolder));
}

ExitCode ExtractCommand::Execute(const QCommandLineParser& parser, std::ostream& out,
                                 std::ostream& err) {
    const QStringList operands = parser.positionalArguments();
    // One BANK and -o are both required; each missing piece is a usage error with exit status 2.
    if (operands.size() != 1)
        return UsageError(err, tr("expected exactly one BANK"));
    if (!parser.isSet(kOutput))
        return UsageError(err, tr("extract needs -o FOLDER"));
    const QString bank = AbsolutePath(operands.front());
    // A folder given as BANK is refused here, before any file is read.
    if (PathEntry::At(bank).folder)
        return UsageError(err, tr("%1 is a folder, not a bank").arg(operands.front()));

    CliAnswers answers;
    // The output folder goes in through CliAnswers, made absolute like the bank.
    answers.extractFolder = AbsolutePath(parser.value(kOutput));
    CliServices services(answers, out, err);
    CKestruneDoc document(services, services);
    const WorkflowOutcome outcome = document.ExtractPresetsOf(bank);
    // When told is set nothing more is written: the status comes from Succeeded alone.
    if (outcome.told)
        return outcome.Succeeded() ? ExitCode::Success : ExitCode::Failure;
    using Kind = WorkflowOutcome::Kind;
    switch (outcome.kind) {
    case Kind::Done:
        return ExitCode::Success;
    case Kind::NotABank:
        // An empty reason gives the shorter sentence, with no kind named.
        if (!outcome.reason.isEmpty())
            //: %1 is the file, %2 what it is: a cab dump, a first-generation bank.
            return Failure(err, tr("%1 is not a bank file: it is %2").arg(bank, outcome.reason));
        return Failure(err, tr("%1 is not a bank file").arg(bank));
    case Kind::NothingToDo:
        // A link at the path is told as unreadable; anything else is told as missing.
        return Failure(err, PathEntry::At(bank).link ? tr("could not read %1").arg(bank)
                                                     : tr("%1: no such file").arg(bank));
    case Kind::CouldNotRead:
        return Failure(err, tr("could not read %1: %2").arg(bank, outcome.reason));
    case Kind::CouldNotWrite:
        return Failure(err, tr("could not write %1: %2").arg(outcome.path, outcome.reason));
    // These kinds print nothing here and end with exit status 1 below.
    case Kind::Cancelled:
    case Kind::BankNotOfModel:
    case Kind::MixedModels:
    case Kind::NoPresets:
        break;
    }
    return ExitCode::Failure;
}
