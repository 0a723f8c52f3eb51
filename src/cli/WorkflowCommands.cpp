#include "WorkflowCommands.h"

#include "QStringOutput.h"

#include "CliServices.h"
#include "document/CKestruneDoc.h"
#include "document/FileContentIo.h"
#include "document/RegularFileReader.h"
#include "document/ResolvedPath.h"
#include "document/WorkflowTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <optional>
#include <ostream>
#include <set>

namespace {

// The words after a command: its operands and its options, each option at most once.
struct CommandLine {
    std::vector<QString> operands;
    std::map<std::string, QString> values; // options that take a value
    std::set<std::string> flags;           // options that stand alone

    std::optional<QString> Value(const std::string& option) const {
        const auto found = values.find(option);
        return found == values.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
};

// What the command line may hold besides operands.
struct OptionSet {
    std::set<std::string> withValue;
    std::set<std::string> flags;
};

QString FromArgument(const std::string& argument) {
    return QFile::decodeName(QByteArray::fromStdString(argument));
}

ExitCode UsageError(std::ostream& err, const std::string& message) {
    err << "kestrune-cli: " << message << "\nTry 'kestrune-cli --help'.\n";
    return ExitCode::Usage;
}

ExitCode Failure(std::ostream& err, const QString& message) {
    err << "kestrune-cli: " << message << '\n';
    return ExitCode::Failure;
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            const OptionSet& options, std::string& problem) {
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg.front() != '-') {
            line.operands.push_back(FromArgument(arg));
        } else if (options.flags.count(arg) != 0) {
            if (!line.flags.insert(arg).second) {
                problem = "option " + arg + " given twice";
                return std::nullopt;
            }
        } else if (options.withValue.count(arg) != 0) {
            if (i + 1 == args.size()) {
                problem = "option " + arg + " needs a value";
                return std::nullopt;
            }
            if (!line.values.emplace(arg, FromArgument(args[++i])).second) {
                problem = "option " + arg + " given twice";
                return std::nullopt;
            }
        } else {
            problem = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    return line;
}

// An order file names at most every preset found, one full path a line; one larger than this
// is no order file.
constexpr qint64 kLargestOrderFile = qint64{16} << 20;

// Absolute, without a trailing separator, as a drop delivers it; ".." as the file system reads it.
QString AbsolutePath(const QString& path) {
    return ResolvedPath(path);
}

// The save dialog's default extension: added to a name without one, unless something of exactly
// that name exists already (a device such as /dev/full is chosen, not typed).
QString WithDefaultSuffix(const QString& path) {
    const QFileInfo target(path);
    if (!target.suffix().isEmpty() || target.exists() || target.isSymLink())
        return path;
    return path + QStringLiteral(".syx");
}

// One preset path a line, absolute or relative to the folder; blank lines are skipped.
// Only a regular file of an order file's size is read: a device or FIFO could block or never end.
std::optional<QStringList> ReadPresetOrder(const QString& orderFile, const QString& folder,
                                           QString& problem) {
    RegularFileReader file(orderFile);
    const auto cannotRead = [&](const QString& reason) {
        problem = QStringLiteral("could not read the order file %1: %2").arg(orderFile, reason);
        return std::nullopt;
    };
    if (!file.IsOpen())
        return cannotRead(file.Reason());
    if (file.Size() > kLargestOrderFile)
        return cannotRead(QStringLiteral("it is larger than any order file can be (16 MiB)"));
    QByteArray content(file.Size(), Qt::Uninitialized);
    QString reason;
    FileContentIo io;
    if (!io.ReadAll(file.File(),
                    std::span(reinterpret_cast<uint8_t*>(content.data()),
                              static_cast<size_t>(content.size())),
                    reason))
        return cannotRead(reason);
    const QStringList lines = QString::fromUtf8(content).split(u'\n');
    QStringList order;
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            order.append(ResolvedPath(line, folder));
    }
    return order;
}

// Only a folder may be built from or listed: any other path would run another workflow.
std::optional<QString> FolderOperand(const CommandLine& line, std::ostream& err, ExitCode& usage) {
    if (line.operands.size() != 1) {
        usage = UsageError(err, "expected exactly one FOLDER");
        return std::nullopt;
    }
    const QString folder = AbsolutePath(line.operands.front());
    if (!QFileInfo(folder).isDir()) {
        usage = UsageError(err, line.operands.front().toStdString() + " is not a folder");
        return std::nullopt;
    }
    return folder;
}

} // namespace

ExitCode RunBuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string problem;
    const auto line =
        ParseCommandLine(args, {{"-o", "--order"}, {"--first-128", "--force"}}, problem);
    if (!line)
        return UsageError(err, problem);
    ExitCode usage = ExitCode::Usage;
    const std::optional<QString> folder = FolderOperand(*line, err, usage);
    if (!folder)
        return usage;

    CliAnswers answers;
    answers.takeFirst128 = line->Has("--first-128");
    answers.replaceExistingBank = line->Has("--force");
    answers.bankPath =
        WithDefaultSuffix(AbsolutePath(line->Value("-o").value_or(QStringLiteral("bank.syx"))));
    if (const auto orderFile = line->Value("--order")) {
        QString orderProblem;
        const auto order = ReadPresetOrder(*orderFile, *folder, orderProblem);
        if (!order)
            return Failure(err, orderProblem);
        answers.presetOrder = *order;
    }

    CliServices services(answers, out, err);
    CKestruneDoc document(services);
    // Every failure of a build was told, or answered with a line of its own, on its way.
    return document.OpenPath(*folder).Succeeded() ? ExitCode::Success : ExitCode::Failure;
}

ExitCode RunExtract(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string problem;
    const auto line = ParseCommandLine(args, {{"-o"}, {}}, problem);
    if (!line)
        return UsageError(err, problem);
    if (line->operands.size() != 1)
        return UsageError(err, "expected exactly one BANK");
    const auto folder = line->Value("-o");
    if (!folder)
        return UsageError(err, "extract needs -o FOLDER");
    const QString bank = AbsolutePath(line->operands.front());
    if (QFileInfo(bank).isDir())
        return UsageError(err, line->operands.front().toStdString() + " is a folder, not a bank");

    CliAnswers answers;
    answers.extractFolder = AbsolutePath(*folder);
    CliServices services(answers, out, err);
    CKestruneDoc document(services);
    const WorkflowOutcome outcome = document.OpenPath(bank);
    using Kind = WorkflowOutcome::Kind;
    switch (outcome.kind) {
    case Kind::Done:
        return ExitCode::Success;
    case Kind::NotABank:
        return Failure(err, bank + QStringLiteral(" is not a bank file"));
    case Kind::NothingToDo:
        return Failure(err, QFileInfo(bank).isSymLink() ? QStringLiteral("could not read ") + bank
                                                        : bank + QStringLiteral(": no such file"));
    case Kind::CouldNotRead:
        return Failure(err, QStringLiteral("could not read %1: %2").arg(bank, outcome.reason));
    case Kind::CouldNotWrite:
        return Failure(err,
                       QStringLiteral("could not write %1: %2").arg(outcome.path, outcome.reason));
    case Kind::Cancelled:
    case Kind::BankNotOfModel:
    case Kind::MixedModels:
        break;
    }
    return ExitCode::Failure;
}

ExitCode RunList(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string problem;
    const auto line = ParseCommandLine(args, {}, problem);
    if (!line)
        return UsageError(err, problem);
    ExitCode usage = ExitCode::Usage;
    const std::optional<QString> folder = FolderOperand(*line, err, usage);
    if (!folder)
        return usage;

    CliServices services({}, out, err);
    CKestruneDoc document(services);
    document.ScanFolder(*folder);
    if (!document.SkippedEntries().empty())
        services.TellSkippedEntries(document.SkippedEntries());
    for (const QString& path : document.PresetPaths())
        out << path << '\n';
    // A list cut short on a full disk would become a wrong order file without anyone noticing.
    out.flush();
    if (!out)
        return Failure(err, QStringLiteral("could not write the list of presets"));
    return ExitCode::Success;
}
