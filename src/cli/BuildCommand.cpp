#include "BuildCommand.h"

#include "CliPaths.h"
#include "CliServices.h"
#include "InterruptFlag.h"
#include "QStringOutput.h"
#include "SharedOptions.h"
#include "document/CKestruneDoc.h"
#include "files/FileContentIo.h"
#include "files/NativeName.h"
#include "files/RegularFileReader.h"
#include "files/ResolvedPath.h"
#include "sysex/DumpFormat.h"

#include <ostream>

namespace {

const QCommandLineOption& kOutput = SharedOptions::kOutput;
const QCommandLineOption kOrder(QStringLiteral("order"), {}, QStringLiteral("FILE"));
const QCommandLineOption kFirst128(QStringLiteral("first-128"));
const QCommandLineOption& kForce = SharedOptions::kForce;
const QCommandLineOption& kBank = SharedOptions::kBank;
const QCommandLineOption kNoFill(QStringLiteral("no-fill"));
const QCommandLineOption kConvertTo(QStringLiteral("convert-to"), {}, QStringLiteral("MODEL"));

// An order file names at most every preset found, one full path a line; one larger than this
// is no order file.
constexpr qint64 kLargestOrderFile = qint64{16} << 20;

ExitCode Failure(std::ostream& err, const QString& message) {
    err << "kestrune-cli: " << message << '\n';
    return ExitCode::Failure;
}

// One preset path a line, absolute or relative to the folder; blank lines are skipped.
// Only a regular file of an order file's size is read: a device or FIFO could block or never end.
std::optional<QStringList> ReadPresetOrder(const QString& orderFile, const QString& folder,
                                           QString& problem) {
    RegularFileReader file(orderFile);
    const auto cannotRead = [&](const QString& reason) {
        //: %1 is the order file's path, %2 why it could not be read.
        problem =
            QCoreApplication::translate("BuildCommand", "could not read the order file %1: %2")
                .arg(orderFile, reason);
        return std::nullopt;
    };
    if (!file.IsOpen())
        return cannotRead(file.Reason());
    if (file.Size() > kLargestOrderFile)
        return cannotRead(QCoreApplication::translate(
            "BuildCommand", "it is larger than any order file can be (16 MiB)"));
    QByteArray content(file.Size(), Qt::Uninitialized);
    QString reason;
    FileContentIo io;
    if (!io.ReadAll(file.File(),
                    std::span(reinterpret_cast<uint8_t*>(content.data()),
                              static_cast<size_t>(content.size())),
                    reason))
        return cannotRead(reason);
    // Each line is a path by its bytes, as `list` prints it: a name that is no UTF-8 text too.
    QStringList order;
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            order.append(ResolvedPath(PathFromNative(line), folder));
    }
    return order;
}

// The model --convert-to names: "xl" or "xl+", in any case.
std::optional<uint8_t> ConvertTarget(const QString& text) {
    const QString model = text.toLower();
    if (model == QStringLiteral("xl"))
        return sysex::kModelXl;
    if (model == QStringLiteral("xl+"))
        return sysex::kModelXlPlus;
    return std::nullopt;
}

// The usage lines of --help.
constexpr const char* kUsage = QT_TRANSLATE_NOOP(
    "BuildCommand",
    "Usage: kestrune-cli build FOLDER [-o BANK] [--first-128] [--order FILE] [--force]\n"
    "                         [--bank X] [--no-fill] [--convert-to xl|xl+]");
// What the command does, after its usage in --help.
constexpr const char* kAbout = QT_TRANSLATE_NOOP(
    "BuildCommand", "Builds a 128-slot bank from the presets in FOLDER and its subfolders.");
// Its line in the program's list of commands.
constexpr const char* kSynopsis = QT_TRANSLATE_NOOP(
    "BuildCommand", "build FOLDER [-o BANK] [--first-128] [--order FILE] [--force]\n"
                    "[--bank X] [--no-fill]");
// Beside that line there.
constexpr const char* kSummary = QT_TRANSLATE_NOOP(
    "BuildCommand", "build a 128-slot bank from the presets in FOLDER and its\n"
                    "subfolders (BANK defaults to bank.syx in the current folder),\n"
                    "for bank X (A by default); --no-fill leaves out the empty presets");

} // namespace

BuildCommand::BuildCommand()
    : Command(QStringLiteral("build"), {tr(kUsage), tr(kAbout), tr(kSynopsis), tr(kSummary)}) {
    using Options = SharedOptions;
    AddOption(Options::Output(Options::OutputOf::BuiltBank));
    AddOption({kFirst128, tr("--first-128"),
               tr("build from the first 128 presets of a folder that holds more")});
    AddOption({kOrder, tr("--order FILE"),
               tr("one preset path a line, absolute or relative to FOLDER: those\n"
                  "presets come first, in that order; the others follow")});
    AddOption(Options::Force(Options::ForceReplaces::Bank));
    AddOption(Options::Bank(Options::BankOf::Build));
    AddOption({kNoFill, tr("--no-fill"),
               tr("write only the presets, without empty presets in the free slots")});
    AddOption({kConvertTo, tr("--convert-to MODEL"),
               tr("build a bank of the XL (xl) or the XL+ (xl+) from presets of\n"
                  "both: those of the other have their model byte and check bytes\n"
                  "rewritten (the output says how many); the files are not changed")});
}

ExitCode BuildCommand::Execute(const QCommandLineParser& parser, std::ostream& out,
                               std::ostream& err) {
    QString problem;
    const std::optional<QString> folder = FolderOperand(parser.positionalArguments(), problem);
    if (!folder)
        return UsageError(err, problem);

    CliAnswers answers;
    if (parser.isSet(kBank)) {
        answers.bankIndex = BankLetterIndex(parser.value(kBank));
        if (!answers.bankIndex)
            return UsageError(
                err, tr("--bank takes a letter from A to F, not '%1'").arg(parser.value(kBank)));
    }
    std::optional<uint8_t> convertTo;
    if (parser.isSet(kConvertTo)) {
        convertTo = ConvertTarget(parser.value(kConvertTo));
        if (!convertTo)
            return UsageError(
                err, tr("--convert-to takes xl or xl+, not '%1'").arg(parser.value(kConvertTo)));
    }
    answers.fillFreeSlots = !parser.isSet(kNoFill);
    answers.takeFirst128 = parser.isSet(kFirst128);
    answers.replaceExistingBank = parser.isSet(kForce);
    QString outputProblem;
    const std::optional<QString> output = OutputFilePath(
        parser.isSet(kOutput) ? parser.value(kOutput) : QStringLiteral("bank.syx"), outputProblem);
    if (!output)
        return Failure(err, outputProblem);
    answers.bankPath = WithDefaultSuffix(*output);
    if (parser.isSet(kOrder)) {
        QString orderProblem;
        const auto order = ReadPresetOrder(parser.value(kOrder), *folder, orderProblem);
        if (!order)
            return Failure(err, orderProblem);
        answers.presetOrder = *order;
    }

    // Ctrl+C stops the build between two presets, or gives its save up before the bank takes
    // its name; the temporary file goes with it.
    const InterruptFlag interrupt;
    CliServices services(answers, out, err);
    CKestruneDoc document(services, services);
    document.ConvertPresetsTo(convertTo);
    const WorkflowOutcome outcome = document.OpenPath(*folder);
    if (outcome.told)
        return outcome.Succeeded() ? ExitCode::Success : ExitCode::Failure;
    // A stop the build was not told of came from Ctrl+C while it ran.
    if (outcome.kind == WorkflowOutcome::Kind::Cancelled)
        return Failure(err, tr("interrupted; no bank was written"));
    if (outcome.kind == WorkflowOutcome::Kind::BankNotOfModel)
        return UsageError(err, outcome.reason.isEmpty()
                                   ? tr("bank %1: the presets' model has no such bank")
                                         .arg(parser.value(kBank).toUpper())
                                   : outcome.reason);
    return outcome.Succeeded() ? ExitCode::Success : ExitCode::Failure;
}
