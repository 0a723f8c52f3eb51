#include "ListCommand.h"

#include "CliPaths.h"
#include "CliServices.h"
#include "QStringOutput.h"
#include "document/CKestruneDoc.h"

#include <ostream>

namespace {

// The usage lines of --help.
constexpr const char* kUsage = QT_TRANSLATE_NOOP("ListCommand", "Usage: kestrune-cli list FOLDER");
// What the command does, after its usage in --help.
constexpr const char* kAbout = QT_TRANSLATE_NOOP(
    "ListCommand",
    "Prints the presets a build of FOLDER would take, one path a line, in bank order; the\n"
    "list can be edited and given back to build with --order.");
// Its line in the program's list of commands.
constexpr const char* kSynopsis = QT_TRANSLATE_NOOP("ListCommand", "list FOLDER");
// Beside that line there.
constexpr const char* kSummary =
    QT_TRANSLATE_NOOP("ListCommand", "print the presets a build would take, in bank order");

} // namespace

ListCommand::ListCommand()
    : Command(QStringLiteral("list"), {tr(kUsage), tr(kAbout), tr(kSynopsis), tr(kSummary)}) {}

ExitCode ListCommand::Execute(const QCommandLineParser& parser, std::ostream& out,
                              std::ostream& err) {
    QString problem;
    const std::optional<QString> folder = FolderOperand(parser.positionalArguments(), problem);
    if (!folder)
        return UsageError(err, problem);

    CliServices services({}, out, err);
    CKestruneDoc document(services, services);
    document.ScanFolder(*folder);
    if (!document.SkippedEntries().empty())
        services.TellSkippedEntries(document.SkippedEntries());
    for (const QString& path : document.PresetPaths())
        out << path << '\n';
    // A list cut short on a full disk would become a wrong order file without anyone noticing.
    out.flush();
    if (!out) {
        err << "kestrune-cli: " << tr("could not write the list of presets") << '\n';
        return ExitCode::Failure;
    }
    return ExitCode::Success;
}
