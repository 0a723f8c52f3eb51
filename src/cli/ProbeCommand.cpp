/*
 * Runs the read-only probe through DeviceWorkflows with an InterruptFlag in place, then prints
 * what it learned on stdout, one fact a line, each line built by one of the static helpers from
 * the ProbeOutcome. Which lines appear follows how far the probe got: the unasked line only when
 * listening took time, the model and reply time only when the model answered, and the firmware,
 * bank and system lines only when the probe ran through. The session end line follows whenever
 * function 42 was sent. The exit code is a failure when the probe ended early, with the reason on
 * stderr, or when the bank dump was not received whole.
 */
#include "ProbeCommand.h"

#include "CliServices.h"
#include "CommandLineAdvice.h"
#include "InterruptFlag.h"
#include "QStringOutput.h"
#include "SharedOptions.h"
#include "unit/DeviceFaultTexts.h"
#include "unit/DeviceWorkflows.h"

#include <QStringList>
#include <chrono>
#include <ostream>
#include <ratio>

namespace {

// A time in the unit given, with that many decimals: "1.25".
template <typename Unit, typename Rep, typename Period>
QString TimeIn(std::chrono::duration<Rep, Period> time, int decimals) {
    // A duration with a floating representation takes any period without an explicit cast. For
    // example, 1250 microseconds in std::milli with 2 decimals gives "1.25".
    const std::chrono::duration<double, Unit> in = time;
    return QString::number(in.count(), 'f', decimals);
}

// The usage lines of --help.
constexpr const char* kUsage =
    QT_TRANSLATE_NOOP("ProbeCommand", "Usage: kestrune-cli probe [--port PORT] [--timeout MS]");
// What the command does, after its usage in --help.
constexpr const char* kAbout = QT_TRANSLATE_NOOP(
    "ProbeCommand",
    "Looks at the unit without changing it, for a bug report: the road and port used, its\n"
    "model and firmware version, whether tempo heartbeats or MIDI clock come unasked, how\n"
    "long a reply takes (the median of a few model queries), how long a dump of bank A\n"
    "takes and what shape the system data comes in. Only questions go to the unit, and\n"
    "function 42 at the end, which leaves the edit mode that asking the firmware version\n"
    "starts; the dumps are not written anywhere.");
// Its line in the program's list of commands.
constexpr const char* kSynopsis =
    QT_TRANSLATE_NOOP("ProbeCommand", "probe [--port PORT] [--timeout MS]");
// Beside that line there.
constexpr const char* kSummary = QT_TRANSLATE_NOOP(
    "ProbeCommand", "a read-only look at the unit for a bug report: road, model,\n"
                    "firmware, reply time, a bank dump's time");

} // namespace

// The reach of a default ProbeRequest is what UnitCommand is given as the probe's default.
ProbeCommand::ProbeCommand()
    : UnitCommand(QStringLiteral("probe"), {tr(kUsage), tr(kAbout), tr(kSynopsis), tr(kSummary)},
                  ProbeRequest().reach) {
    using Options = SharedOptions;
    AddOption(Options::Port(Options::PortHelp::AsForSend));
    AddOption(Options::Timeout(Options::TimeoutFor::EachAnswer, Defaults().timeout));
}

ExitCode ProbeCommand::ExecuteOnUnit(const QCommandLineParser& parser, const UnitReach& reach,
                                     std::ostream& out, std::ostream& err) {
    // Checked before anything is sent to the unit.
    if (!parser.positionalArguments().isEmpty())
        return UsageError(err, tr("probe takes no operand"));
    ProbeRequest request;
    request.reach = reach;
    CliServices services({}, out, err);
    // Kept alive for the whole probe, so a first Ctrl+C only raises the flag the session reads.
    // The previous handlers come back when it goes out of scope at return.
    const InterruptFlag interrupt;
    DeviceWorkflows workflows(services, CommandLineAdvice());
    const ProbeOutcome outcome = workflows.Probe(request);
    // A failure reported by the workflow ends the command through EndWith, before any fact line is
    // printed.
    if (outcome.failure)
        return EndWith(*outcome.failure, out, err);

    out << RoadLine(outcome) << '\n';
    const device::t_probe_facts& facts = outcome.facts;
    // Listening is the first step: it ran through when it took time.
    if (facts.listened.count() > 0)
        out << UnaskedLine(outcome) << '\n';
    // The reply time line follows the model line, because the reply times come from the same model
    // queries.
    if (facts.model) {
        //: %1 is the unit's model name, %2 its model byte in hex.
        out << tr("model: %1 (%2)")
                   .arg(DeviceFaultTexts::ModelName(*facts.model),
                        QString::fromStdString(device::HexByte(*facts.model)))
            << '\n'
            << ReplyTimeLine(outcome) << '\n';
    }
    // The bank and system dumps are reported only for a probe that ran through.
    if (facts.end == device::ProbeEnd::Done)
        out << FirmwareLine(outcome) << '\n'
            << BankLine(outcome) << '\n'
            << SystemLine(outcome) << '\n';
    // Printed even after an early end, so the report tells whether the edit session that the
    // firmware question opened was closed.
    if (const QString end = SessionEndLine(outcome); !end.isEmpty())
        out << end << '\n';
    // The facts are flushed to stdout before any reason goes to stderr.
    out.flush();
    const QString early = EndedEarly(outcome);
    if (!early.isEmpty()) {
        err << "kestrune-cli: " << early << '\n';
        return ExitCode::Failure;
    }
    // When the probe ran through but the bank dump was not received, the exit is a failure without
    // a stderr line, since BankLine already said what happened.
    if (facts.bankResult != device::ReceiveResult::Received)
        return ExitCode::Failure;
    return ExitCode::Success;
}

// The sequencer road names a client:port address, the raw road a device node; both come from
// outcome.port.
QString ProbeCommand::RoadLine(const ProbeOutcome& outcome) {
    //: %1 is a sequencer address such as 16:0.
    if (outcome.sequencerRoad)
        return tr("road: the ALSA sequencer, port %1").arg(outcome.port);
    //: %1 is a device node such as /dev/snd/midiC1D0.
    return tr("road: raw MIDI, port %1").arg(outcome.port);
}

// The time listened is printed in seconds with one decimal; the two counts fill the plural forms
// of their own translated texts.
QString ProbeCommand::UnaskedLine(const ProbeOutcome& outcome) {
    const device::t_probe_facts& facts = outcome.facts;
    const QString seconds = TimeIn<std::ratio<1>>(facts.listened, 1);
    const int beats = static_cast<int>(facts.heartbeats);
    const int ticks = static_cast<int>(facts.clockTicks);
    //: %1 is a time in seconds such as 1.5; %2 and %3 say what came (tempo heartbeats, MIDI
    //: clock).
    return tr("unasked in %1 s: %2, %3")
        .arg(seconds, tr("%n tempo heartbeats", nullptr, beats),
             tr("%n MIDI clock ticks", nullptr, ticks));
}

QString ProbeCommand::ReplyTimeLine(const ProbeOutcome& outcome) {
    // With no median, as when no reply time was recorded, 0 ms is shown against the count of
    // queries answered.
    const auto median = device::MedianReplyTime(outcome.facts);
    const int queries = static_cast<int>(outcome.facts.replyTimes.size());
    //: %1 is a time in milliseconds such as 1.25; the count is of model queries answered.
    return tr("reply time: %1 ms, the median of %n model queries", nullptr, queries)
        .arg(TimeIn<std::milli>(median.value_or(std::chrono::microseconds(0)), 2));
}

// The minor number is padded to two digits, so major 1 and minor 5 read "firmware: 1.05".
QString ProbeCommand::FirmwareLine(const ProbeOutcome& outcome) {
    const device::t_probe_facts& facts = outcome.facts;
    if (facts.firmware) {
        //: %1 and %2 are the firmware's major and minor numbers; the minor has two digits.
        const QString version = tr("firmware: %1.%2")
                                    .arg(facts.firmware->major)
                                    .arg(facts.firmware->minor, 2, 10, QLatin1Char('0'));
        // A note is added when the version only came after asking with the zero-padded form.
        if (facts.firmwareAskedWithZeros)
            return version + u' ' + tr("(asked with 08 00 00)");
        return version;
    }
    // A refusal carries its error byte in hex; with neither a version nor a refusal, function 08
    // went unanswered.
    if (facts.firmwareRefusedWith)
        //: %1 is an error code in hex such as 0C.
        return tr("firmware: not told; the unit refused function 08 with error %1")
            .arg(QString::fromStdString(device::HexByte(*facts.firmwareRefusedWith)));
    return tr("firmware: not told; the unit did not answer function 08");
}

QString ProbeCommand::BankLine(const ProbeOutcome& outcome) {
    const device::t_probe_facts& facts = outcome.facts;
    const int presets = static_cast<int>(facts.bankPresets);
    // The byte count and time are shown only when the dump was received and timed.
    if (facts.bankResult == device::ReceiveResult::Received && facts.bankTime) {
        //: %1 is a byte count, %2 a time in seconds such as 9.42; the count is of presets.
        return tr("bank A dump: %n presets, %1 bytes in %2 s; nothing was written", nullptr,
                  presets)
            .arg(QString::number(facts.bankBytes), TimeIn<std::ratio<1>>(*facts.bankTime, 2));
    }
    using R = device::ReceiveResult;
    // An unset result is read as NothingCame. Results not listed here, including Received without
    // a time, end in the "not whole" line after the switch.
    switch (facts.bankResult.value_or(R::NothingCame)) {
    case R::NothingCame:
    case R::NoAnswer:
        return tr("bank A dump: nothing came");
    case R::InputLost:
        return tr("bank A dump: the port's input overflowed after %n presets", nullptr, presets);
    case R::ShortDump:
        return tr("bank A dump: only %n presets came", nullptr, presets);
    case R::Cancelled:
        return tr("bank A dump: stopped on request");
    case R::UnknownModel:
        return tr("bank A dump: not asked for, as the unit's model is not one Kestrune knows");
    default:
        break;
    }
    return tr("bank A dump: not whole after %n presets", nullptr, presets);
}

QString ProbeCommand::SystemLine(const ProbeOutcome& outcome) {
    const device::t_probe_facts& facts = outcome.facts;
    const QString bytes = QString::number(facts.systemBytes);
    // Three shapes are told apart: preset-shaped slots with their id_hi byte, slots without it,
    // and otherwise the messages with their function bytes joined by spaces, such as "7E 7F".
    if (facts.systemResult == device::ReceiveResult::Received && facts.systemShape) {
        const sysex::t_system_data_shape& shape = *facts.systemShape;
        if (shape.presetSlots && shape.slotsHigh)
            //: %1 is the id_hi byte of the slots' headers in hex such as 03, %2 a byte count.
            return tr("system data: %n preset-shaped slots numbered %1 xx, %2 bytes; nothing was "
                      "written",
                      nullptr, static_cast<int>(*shape.presetSlots))
                .arg(QString::fromStdString(device::HexByte(*shape.slotsHigh)), bytes);
        if (shape.presetSlots)
            //: %1 is a byte count.
            return tr("system data: %n preset-shaped slots, %1 bytes; nothing was written", nullptr,
                      static_cast<int>(*shape.presetSlots))
                .arg(bytes);
        QStringList functions;
        for (const uint8_t function : shape.functions)
            functions.append(QString::fromStdString(device::HexByte(function)));
        //: %1 lists function bytes in hex such as "7E 7F", %2 is a byte count.
        return tr("system data: %n messages of functions %1, %2 bytes; nothing was written",
                  nullptr, static_cast<int>(shape.messages))
            .arg(functions.join(u' '), bytes);
    }
    using R = device::ReceiveResult;
    // Any other result, including Received without a shape, falls through to "not whole".
    switch (facts.systemResult.value_or(R::NothingCame)) {
    case R::NothingCame:
    case R::NoAnswer:
        return tr("system data: nothing came");
    case R::Cancelled:
        return tr("system data: stopped on request");
    default:
        break;
    }
    return tr("system data: not whole");
}

QString ProbeCommand::SessionEndLine(const ProbeOutcome& outcome) {
    const device::t_session_end& end = outcome.facts.sessionEnd;
    // An empty text tells ProbeCommand::ExecuteOnUnit to print no line.
    if (!end.asked)
        return {};
    // The reply's error byte is shown in hex when one came back.
    if (!end.replyCode)
        return tr("edit session end (function 42): no answer");
    //: %1 is the reply's error byte in hex, 00 when done.
    return tr("edit session end (function 42): answered 64 42 %1")
        .arg(QString::fromStdString(device::HexByte(*end.replyCode)));
}

// Only Done gives an empty text. Each other end gives the reason printed on stderr, which turns
// the exit into a failure.
QString ProbeCommand::EndedEarly(const ProbeOutcome& outcome) {
    switch (outcome.facts.end) {
    case device::ProbeEnd::Done:
        return {};
    case device::ProbeEnd::NoAnswer:
        return tr("The unit did not answer the model query; nothing more was asked.");
    case device::ProbeEnd::PortGone:
        return tr("The port went away while the unit was asked. Check that the unit is on and "
                  "its USB cable plugged in.");
    case device::ProbeEnd::InputLost:
        return tr("The port's input overflowed: some of the unit's bytes were lost.");
    case device::ProbeEnd::Cancelled:
        return tr("Stopped on request.");
    }
    // Reached only for a value outside the listed ends, which is treated like Done.
    return {};
}
