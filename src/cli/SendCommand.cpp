/*
 * Parses `send` into a SendRequest and passes it to one of two workflows on the unit:
 * DeviceWorkflows::SendFile for presets and banks, or UnitCabs::SendCab for a cab dump.
 * ExecuteOnUnit checks the operand and the three destination options, which exclude one another,
 * and reads --pace. It takes the cab path when --cab or --scratchpad is given or when IsCabFile
 * recognises the file. SendCab checks again which options fit a cab and copies the shared fields
 * into a CabSendRequest. On both paths ConvertAdvice is added when the outcome names a model to
 * convert to and --convert was not given, and EndSend ends the run.
 */
#include "SendCommand.h"

#include "CliPaths.h"
#include "CliServices.h"
#include "CommandLineAdvice.h"
#include "DeviceCommandRun.h"
#include "SharedOptions.h"
#include "device/DeviceMessages.h"
#include "unit/DeviceWorkflows.h"
#include "unit/UnitCabs.h"

#include <algorithm>

namespace {

// Options that only send takes are declared here; the others are references to the SharedOptions
// objects that every command tests.
const QCommandLineOption& kBank = SharedOptions::kBank;
const QCommandLineOption kPace(QStringLiteral("pace"), {}, QStringLiteral("MS"));
const QCommandLineOption& kAll = SharedOptions::kAll;
const QCommandLineOption kSlot(QStringLiteral("slot"), {}, QStringLiteral("SLOT"));
const QCommandLineOption kEditBuffer(QStringLiteral("edit-buffer"));
const QCommandLineOption& kNoBackup = SharedOptions::kNoBackup;
const QCommandLineOption kConvert(QStringLiteral("convert"));
const QCommandLineOption& kCab = SharedOptions::kCab;
// Its value is checked against 1 to sysex::kCabScratchpads in SendCab.
const QCommandLineOption kScratchpad(QStringLiteral("scratchpad"), {}, QStringLiteral("K"));

// "B012" (any case) as the unit's preset number, 140; none for anything else.
std::optional<int> SlotNumber(const QString& text) {
    // Anything but four characters is refused before the parts are looked at: the bank letter,
    // read by BankLetterIndex, then three decimal digits.
    if (text.size() != 4)
        return std::nullopt;
    const std::optional<int> bank = BankLetterIndex(text.left(1));
    const QString digits = text.mid(1);
    // The digits are checked one by one because toInt alone would also take a sign.
    if (!bank ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int slot = digits.toInt();
    // Three digits reach past a bank's last slot, so "A200" is refused here.
    if (slot >= device::kPresetsPerBank)
        return std::nullopt;
    // Presets are counted across banks from 0: the bank index times the presets per bank, plus the
    // slot.
    return *bank * device::kPresetsPerBank + slot;
}

// The usage lines of --help.
constexpr const char* kUsage = QT_TRANSLATE_NOOP(
    "SendCommand",
    "Usage: kestrune-cli send FILE [--port PORT] [--bank X | --slot SLOT | --edit-buffer]\n"
    "                      [--all] [--no-backup] [--convert] [--pace MS] [--timeout MS]\n"
    "                      [--silence MS]\n"
    "       kestrune-cli send CAB [--cab N | --scratchpad K] [--port PORT] [--all]\n"
    "                      [--no-backup] [--convert] [--timeout MS] [--silence MS]");
// What the command does, after its usage in --help.
constexpr const char* kAbout = QT_TRANSLATE_NOOP(
    "SendCommand",
    "Sends a preset or a bank (full or partial) to the unit, one message at a time, each\n"
    "confirmed by the unit's reply. The unit is asked for its model first; a file of\n"
    "another model is not sent. Before anything stored is overwritten, the banks the\n"
    "file writes into are read from the unit and kept in a new folder under\n"
    "$XDG_DATA_HOME/kestrune/backups (the output says where); then only the presets\n"
    "that differ from the unit's are sent. A preset for the edit buffer overwrites\n"
    "nothing stored. A cab (IR) dump goes to the user cab or scratchpad chosen, else where\n"
    "its header sends it; a user cab it overwrites is read back first and kept\n"
    "(cabs/cab-N.syx in such a folder). Ctrl+C stops between two messages.");
// Its line in the program's list of commands.
constexpr const char* kSynopsis = QT_TRANSLATE_NOOP(
    "SendCommand", "send FILE [--port PORT] [--bank X | --slot SLOT | --edit-buffer] [--all]\n"
                   "[--no-backup] [--pace MS]");
// Beside that line there.
constexpr const char* kSummary = QT_TRANSLATE_NOOP(
    "SendCommand", "send a preset or a bank to the unit, each message confirmed;\n"
                   "what it overwrites is kept first, and only presets that\n"
                   "differ from the unit's are sent");

} // namespace

SendCommand::SendCommand()
    : UnitCommand(QStringLiteral("send"), {tr(kUsage), tr(kAbout), tr(kSynopsis), tr(kSummary)}) {
    using Options = SharedOptions;
    AddOption(Options::Port(Options::PortHelp::InFull));
    AddOption(Options::Bank(Options::BankOf::Send));
    AddOption({kSlot, tr("--slot SLOT"),
               tr("send a single preset to SLOT (A000 to F127), renumbered in the\n"
                  "messages sent; the file is not changed")});
    AddOption({kEditBuffer, tr("--edit-buffer"),
               tr("send a single preset to the edit buffer, where it plays but is\n"
                  "not stored")});
    AddOption({kPace, tr("--pace MS"),
               tr("for a unit that cannot answer: send at this pace without\n"
                  "waiting for replies (nothing is then confirmed; needs\n"
                  "--no-backup)")});
    AddOption(Options::Cab(Options::CabFor::Send));
    AddOption({kScratchpad, tr("--scratchpad K"),
               tr("send a cab to scratchpad K (1 to 4), where it is not stored")});
    AddOption(Options::All(Options::AllOf::PresetsAndCabs));
    AddOption(Options::NoBackup(Options::NoBackupOf::Send));
    AddOption({kConvert, tr("--convert"),
               tr("send a file of the XL to an XL+, or of the XL+ to an XL, with\n"
                  "its model byte and check bytes rewritten for the unit (the\n"
                  "output says how many messages); the file is not changed")});
    AddOption(Options::Timeout(Options::TimeoutFor::EachReply, Defaults().timeout));
    AddOption(Options::Silence(Options::SilenceEnds::BankRead, Defaults().silence));
}

ExitCode SendCommand::ExecuteOnUnit(const QCommandLineParser& parser, const UnitReach& reach,
                                    std::ostream& out, std::ostream& err) {
    const QStringList operands = parser.positionalArguments();
    if (operands.size() != 1)
        return UsageError(err, tr("expected exactly one FILE"));
    SendRequest request;
    request.file = AbsolutePath(operands.front());
    request.reach = reach;
    // --bank is parsed before the check below, so a bad letter is reported even when another
    // destination is also given.
    if (parser.isSet(kBank)) {
        request.bankIndex = BankLetterIndex(parser.value(kBank));
        if (!request.bankIndex)
            return UsageError(
                err, tr("--bank takes a letter from A to F, not '%1'").arg(parser.value(kBank)));
    }
    // Counts the destination options given. Two or more is a usage error; with none, bankIndex and
    // presetNumber stay unset.
    if (static_cast<int>(parser.isSet(kBank)) + static_cast<int>(parser.isSet(kSlot)) +
            static_cast<int>(parser.isSet(kEditBuffer)) >
        1)
        return UsageError(err, tr("--bank, --slot and --edit-buffer each choose where the "
                                  "presets go: give one of them"));
    if (parser.isSet(kSlot)) {
        request.presetNumber = SlotNumber(parser.value(kSlot));
        if (!request.presetNumber)
            return UsageError(
                err,
                tr("--slot takes a slot from A000 to F127, not '%1'").arg(parser.value(kSlot)));
    }
    // The edit buffer is a preset number too, so --slot and --edit-buffer fill the same field; the
    // check above keeps either from overwriting the other.
    if (parser.isSet(kEditBuffer))
        request.presetNumber = device::kEditBufferNumber;
    // A pace of 0 sends as fast as the port takes the bytes.
    if (const std::optional<QString> refused =
            ReadMilliseconds(parser, {{&kPace, 0, &request.paceMs}}))
        return UsageError(err, *refused);
    request.sendAll = parser.isSet(kAll);
    request.keepOverwritten = !parser.isSet(kNoBackup);
    request.convertModel = parser.isSet(kConvert);
    // The cab path is taken only after every preset option has been read, so that SendCab can
    // refuse those that do not fit a cab. A file that IsCabFile recognises goes there even without
    // --cab or --scratchpad.
    if (parser.isSet(kCab) || parser.isSet(kScratchpad) || UnitCabs::IsCabFile(request.file))
        return SendCab(parser, request, out, err);

    // SendFile runs with the services RunOnTheUnit supplies; request is captured by reference.
    DeviceOutcome outcome = RunOnTheUnit(out, err, [&request](CliServices& services) {
        return DeviceWorkflows(services, CommandLineAdvice()).SendFile(request);
    });
    // When the outcome names a model the file could be converted to and --convert was not given,
    // the message ends by saying how to send it.
    if (outcome.convertibleTo && !request.convertModel)
        outcome.message += u' ' + ConvertAdvice();
    return EndSend(outcome, out, err);
}

namespace {

// A whole number from `least` to `most`; none for anything else.
std::optional<int> NumberIn(const QString& text, int least, int most) {
    // toInt reports failure through `number`. A leading '+' is refused separately because toInt
    // takes it. With 1 to 4, "3" gives 3 while "5" and "+3" give none.
    bool number = false;
    const int value = text.toInt(&number);
    if (!number || value < least || value > most || text.startsWith(u'+'))
        return std::nullopt;
    return value;
}

} // namespace

// Shared by the preset path and the cab path, so both give the same advice.
QString SendCommand::ConvertAdvice() {
    return tr("The XL and the XL+ take each other's dumps once their model byte is rewritten: add "
              "--convert to send it so.");
}

ExitCode SendCommand::SendCab(const QCommandLineParser& parser, const SendRequest& request,
                              std::ostream& out, std::ostream& err) {
    // The cab options are checked here, since only a cab send uses them.
    if (parser.isSet(kCab) && parser.isSet(kScratchpad))
        return UsageError(err, tr("--cab and --scratchpad each choose where the cab goes: give "
                                  "one of them"));
    if (parser.isSet(kBank) || parser.isSet(kSlot) || parser.isSet(kEditBuffer))
        return UsageError(err, tr("--bank, --slot and --edit-buffer are for presets; a cab goes "
                                  "to --cab N or --scratchpad K"));
    // --pace is refused for a cab, whose messages are each confirmed.
    if (request.paceMs)
        return UsageError(err, tr("a cab is sent with each message confirmed: --pace is for "
                                  "presets"));
    // The fields shared with a preset send are copied. place stays unset unless --cab or
    // --scratchpad sets it below, and then the cab goes where its header sends it.
    CabSendRequest cab;
    cab.file = request.file;
    cab.reach = request.reach;
    cab.keepOverwritten = request.keepOverwritten;
    cab.sendAll = request.sendAll;
    cab.convertModel = request.convertModel;
    if (parser.isSet(kCab)) {
        // The bound is the XL+'s user cab count, whatever unit is connected.
        const std::optional<int> number =
            NumberIn(parser.value(kCab), 1, sysex::UserCabCount(sysex::kModelXlPlus));
        if (!number)
            return UsageError(
                err, tr("--cab takes a user cab from 1 to 1024, not '%1'").arg(parser.value(kCab)));
        // The number is kept as typed, counted from 1.
        cab.place = sysex::t_cab_place{sysex::t_cab_place::Kind::UserCab, *number};
    }
    if (parser.isSet(kScratchpad)) {
        const std::optional<int> number =
            NumberIn(parser.value(kScratchpad), 1, sysex::kCabScratchpads);
        if (!number)
            return UsageError(err, tr("--scratchpad takes a scratchpad from 1 to 4, not '%1'")
                                       .arg(parser.value(kScratchpad)));
        // The same for a scratchpad: 1 to kCabScratchpads, kept as typed.
        cab.place = sysex::t_cab_place{sysex::t_cab_place::Kind::Scratchpad, *number};
    }
    // As on the preset path, the outcome gets the convert advice when it applies and ends through
    // EndSend.
    DeviceOutcome outcome = RunOnTheUnit(out, err, [&cab](CliServices& services) {
        return UnitCabs(services, CommandLineAdvice()).SendCab(cab);
    });
    if (outcome.convertibleTo && !cab.convertModel)
        outcome.message += u' ' + ConvertAdvice();
    return EndSend(outcome, out, err);
}
