#include "ReceiveCommand.h"

#include "CliPaths.h"
#include "CliServices.h"
#include "CommandLineAdvice.h"
#include "DeviceCommandRun.h"
#include "sysex/CabDump.h"
#include "unit/DeviceWorkflows.h"
#include "unit/UnitCabs.h"

namespace {

const QCommandLineOption kBank(QStringLiteral("bank"), {}, QStringLiteral("X"));
const QCommandLineOption kSystem(QStringLiteral("system"));
const QCommandLineOption kCab(QStringLiteral("cab"), {}, QStringLiteral("N"));
const QCommandLineOption kOutput(QStringLiteral("o"), {}, QStringLiteral("FILE"));
const QCommandLineOption kPort(QStringLiteral("port"), {}, QStringLiteral("PORT"));
const QCommandLineOption kForce(QStringLiteral("force"));
const QCommandLineOption kTimeout(QStringLiteral("timeout"), {}, QStringLiteral("MS"));
const QCommandLineOption kSilence(QStringLiteral("silence"), {}, QStringLiteral("MS"));

//: %1 and %2 are the default timeout and silence in milliseconds.
constexpr const char* kHelp = QT_TRANSLATE_NOOP(
    "ReceiveCommand",
    "Usage: kestrune-cli receive (--bank X | --system | --cab N) -o FILE [--port PORT]\n"
    "                           [--force]\n"
    "                           [--timeout MS] [--silence MS]\n"
    "Backs up bank X of the unit, its system data, or user cab N, into FILE. The file is\n"
    "written only when the whole dump came with every check byte right, and as a whole.\n"
    "\n"
    "Options:\n"
    "  --bank X            the bank to back up (A to F; the unit's model must have it)\n"
    "  --system            the system data instead of a bank\n"
    "  --cab N             user cab N (1 to 100 on an Axe-Fx II, 1 to 1024 on an XL or\n"
    "                      XL+) instead of a bank\n"
    "  -o FILE             the file to write\n"
    "  --port PORT         as for send (default: the unit's port)\n"
    "  --force             replace an existing FILE\n"
    "  --timeout MS        how long to wait for the unit's first answer (default %1)\n"
    "  --silence MS        the dump is over after this long without a byte of it\n"
    "                      (default %2)\n"
    "  -h, --help          show this help\n");

} // namespace

ReceiveCommand::ReceiveCommand()
    : Command(QStringLiteral("receive"),
              tr(kHelp).arg(QString::number(device::kDefaultTimeout.count()),
                            QString::number(device::kDefaultSilence.count()))) {
    for (const QCommandLineOption& option :
         {kBank, kSystem, kOutput, kPort, kForce, kTimeout, kSilence, kCab})
        AddOption(option);
}

ExitCode ReceiveCommand::Execute(const QCommandLineParser& parser, std::ostream& out,
                                 std::ostream& err) {
    if (!parser.positionalArguments().isEmpty())
        return UsageError(err, tr("receive takes no operand; the file goes after -o"));
    if (static_cast<int>(parser.isSet(kBank)) + static_cast<int>(parser.isSet(kSystem)) +
            static_cast<int>(parser.isSet(kCab)) !=
        1)
        return UsageError(err, tr("receive needs one of --bank X, --system or --cab N"));
    if (!parser.isSet(kOutput))
        return UsageError(err, tr("receive needs -o FILE"));
    ReceiveRequest request;
    if (parser.isSet(kBank)) {
        request.bankIndex = BankLetterIndex(parser.value(kBank));
        if (!request.bankIndex)
            return UsageError(
                err, tr("--bank takes a letter from A to F, not '%1'").arg(parser.value(kBank)));
    }
    if (const std::optional<QString> refused =
            ReadTimeoutAndSilence(parser, kTimeout, kSilence, request.timeoutMs, request.silenceMs))
        return UsageError(err, *refused);
    QString outputProblem;
    const std::optional<QString> target = OutputFilePath(parser.value(kOutput), outputProblem);
    if (!target) {
        err << "kestrune-cli: " << outputProblem.toStdString() << '\n';
        return ExitCode::Failure;
    }
    request.target = *target;
    request.replaceExisting = parser.isSet(kForce);
    request.port = parser.value(kPort);
    std::optional<CabReceiveRequest> cab;
    if (parser.isSet(kCab)) {
        bool number = false;
        const int value = parser.value(kCab).toInt(&number);
        if (!number || value < 1 || value > sysex::UserCabCount(sysex::kModelXlPlus) ||
            parser.value(kCab).startsWith(u'+'))
            return UsageError(
                err, tr("--cab takes a user cab from 1 to 1024, not '%1'").arg(parser.value(kCab)));
        cab = CabReceiveRequest{value,        request.target,    request.replaceExisting,
                                request.port, request.timeoutMs, request.silenceMs};
    }

    const DeviceOutcome outcome = RunOnTheUnit(out, err, [&request, &cab](CliServices& services) {
        if (cab)
            return UnitCabs(services, CommandLineAdvice()).ReceiveCab(*cab);
        return DeviceWorkflows(services, CommandLineAdvice()).ReceiveBank(request);
    });
    if (outcome.kind == DeviceOutcome::Kind::BankNotOfModel)
        return UsageError(err, outcome.message);
    if (outcome.kind == DeviceOutcome::Kind::TargetExists && !request.replaceExisting) {
        //: %1 tells that the file exists already.
        err << "kestrune-cli: "
            << tr("%1 Add --force to replace it.").arg(outcome.message).toStdString() << '\n';
        return ExitCode::Failure;
    }
    return EndWith(outcome, out, err);
}
