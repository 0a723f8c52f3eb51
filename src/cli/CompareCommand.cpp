/*
 * Runs the compare verb. The constructor declares --port, --timeout and --silence with defaults
 * from Defaults(). ExecuteOnUnit checks the operands, fills a CompareRequest and hands it to
 * UnitCompare inside RunOnTheUnit. It then writes one Record a row to out and one Summary to err.
 * Record keeps fixed English words for scripts, while Summary and every error go through tr.
 */
#include "CompareCommand.h"

#include "CliPaths.h"
#include "CliServices.h"
#include "CommandLineAdvice.h"
#include "QStringOutput.h"
#include "QuotedName.h"
#include "SharedOptions.h"
#include "device/DeviceMessages.h"
#include "unit/UnitCompare.h"

#include <algorithm>
#include <ostream>

namespace {

// The usage lines of --help.
constexpr const char* kUsage = QT_TRANSLATE_NOOP(
    "CompareCommand",
    "Usage: kestrune-cli compare FILE [OTHER] [--port PORT] [--timeout MS] [--silence MS]");
// What the command does, after its usage in --help.
constexpr const char* kAbout = QT_TRANSLATE_NOOP(
    "CompareCommand",
    "Compares each preset of FILE, a preset or a bank, with the one the unit holds at its\n"
    "slot (the banks FILE writes into are read afresh; nothing is written to the unit),\n"
    "or with the one OTHER holds there. The bytes decide, not the names. One line a\n"
    "preset of FILE, in its order: the slot, a tab, same or differs, a tab, the name on\n"
    "the unit (or in OTHER) and, after a tab, the name in FILE, each in double quotes:\n"
    "  B005\tdiffers\t\"Unit B005\"\t\"New B005\"\n"
    "A slot that OTHER does not hold differs, with \"\" for its name. In a name, \\\" \\\\\n"
    "and \\x7F stand for a quote, a backslash and the character 7F. A summary follows on\n"
    "stderr. A preset for the edit buffer is left out: nothing reads the edit buffer back.\n"
    "Ctrl+C stops. The exit status is 0 whatever was found, 1 when nothing could be\n"
    "compared.");
// Its line in the program's list of commands.
constexpr const char* kSynopsis =
    QT_TRANSLATE_NOOP("CompareCommand", "compare FILE [OTHER] [--port PORT]");
// Beside that line there.
constexpr const char* kSummary = QT_TRANSLATE_NOOP(
    "CompareCommand", "compare each preset of FILE with the one the unit (or OTHER)\n"
                      "holds at its slot, by its bytes: one line a preset, same or\n"
                      "differs; nothing is written to the unit");

} // namespace

CompareCommand::CompareCommand()
    : UnitCommand(QStringLiteral("compare"),
                  {tr(kUsage), tr(kAbout), tr(kSynopsis), tr(kSummary)}) {
    using Options = SharedOptions;
    // The options are added in the order the help lists them: port, then timeout, then silence.
    AddOption(Options::Port(Options::PortHelp::AsForSend));
    AddOption(Options::Timeout(Options::TimeoutFor::FirstAnswer, Defaults().timeout));
    AddOption(Options::Silence(Options::SilenceEnds::ADump, Defaults().silence));
}

// Fields are joined by single tabs, and both names pass through QuotedName. A row for slot B005
// whose bytes differ reads B005, differs, then the held name and the file's name, each quoted.
std::string CompareCommand::Record(const SlotComparison& row) {
    // untranslated: the record's words are the same in every language, for scripts
    const char* verdict = row.same ? "same" : "differs";
    return device::SlotLabelOf(row.number) + '\t' + verdict + '\t' + QuotedName(row.heldName) +
           '\t' + QuotedName(row.fileName);
}

QString CompareCommand::Summary(const CompareOutcome& outcome,
                                const std::optional<QString>& other) {
    // Counts the rows whose bytes differ. With 128 rows of which 3 differ, compared becomes "128
    // presets" and the result reads "3 of 128 presets differ from the unit's." The outer %n plural
    // follows the differing count, and the inner phrase follows its own count.
    const auto differing =
        static_cast<int>(std::count_if(outcome.rows.begin(), outcome.rows.end(),
                                       [](const SlotComparison& row) { return !row.same; }));
    //: The presets compared, as the %1 of "3 of %1 differ ...".
    const QString compared = tr("%n presets", nullptr, static_cast<int>(outcome.rows.size()));
    if (!other)
        //: %1 is how many presets were compared ("128 presets"); the count is of those that
        //: differ.
        return tr("%n of %1 differ from the unit's.", nullptr, differing).arg(compared);
    //: %1 is how many presets were compared ("128 presets"), %2 the other file; the count is
    //: of those that differ.
    return tr("%n of %1 differ from those in %2.", nullptr, differing).arg(compared, *other);
}

ExitCode CompareCommand::ExecuteOnUnit(const QCommandLineParser& parser, const UnitReach& reach,
                                       std::ostream& out, std::ostream& err) {
    const QStringList operands = parser.positionalArguments();
    // No FILE, or more than one OTHER, ends with exit status 2 before anything is read.
    if (operands.isEmpty() || operands.size() > 2)
        return UsageError(err, tr("expected FILE and at most one OTHER"));
    CompareRequest request;
    request.file = AbsolutePath(operands.front());
    if (operands.size() == 2) {
        request.other = AbsolutePath(operands.back());
        // These three options only shape a comparison with the unit. Any of them given with OTHER
        // is a usage error that names the option by its first name with two dashes, such as
        // --port.
        for (const QCommandLineOption* option :
             {&SharedOptions::kPort, &SharedOptions::kTimeout, &SharedOptions::kSilence}) {
            if (parser.isSet(*option))
                //: %1 is an option such as --port.
                return UsageError(err, tr("%1 is for a comparison with the unit, not with OTHER")
                                           .arg(QStringLiteral("--") + option->names().front()));
        }
    }
    request.reach = reach;

    // The lambda captures request by reference and builds a UnitCompare, with the command line's
    // advice texts, on the services RunOnTheUnit gives it.
    const CompareOutcome outcome = RunOnTheUnit(out, err, [&request](CliServices& services) {
        return UnitCompare(services, CommandLineAdvice()).Compare(request);
    });
    // A failed comparison prints no rows; EndWith reports it and returns the exit status.
    if (outcome.failure)
        return EndWith(*outcome.failure, out, err);
    // editBufferLeftOut counts from 0, so the file's first preset is told as place 1.
    if (outcome.editBufferLeftOut)
        //: %1 counts the presets of the file from 1, %2 is the file's path.
        err << "kestrune-cli: "
            << tr("The preset at place %1 of %2 is for the edit buffer and was left out: "
                  "nothing reads the edit buffer back.")
                   .arg(QString::number(*outcome.editBufferLeftOut + 1), request.file)
            << '\n';
    for (const SlotComparison& row : outcome.rows)
        out << Record(row) << '\n';
    // Flushed before the summary goes to err, so where both streams reach one terminal the rows
    // come first.
    out.flush();
    err << Summary(outcome, request.other) << '\n';
    return ExitCode::Success;
}
