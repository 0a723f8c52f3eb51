/*
 * Defines the option objects that several commands share. For each use, it builds the
 * CommandOption that pairs one of them with its term and its help text. Each builder takes an enum
 * naming the meaning wanted and returns the same QCommandLineOption with different words. A
 * command registers that option through AddOption, and its code tests it through the static
 * member. The timeout and silence texts take the caller's default in milliseconds.
 */
#include "SharedOptions.h"

// An option given a value name takes an argument; kForce, kAll, kNoBackup and kSystem are built
// with a name alone and are switches.
const QCommandLineOption SharedOptions::kPort(QStringLiteral("port"), {}, QStringLiteral("PORT"));
const QCommandLineOption SharedOptions::kTimeout(QStringLiteral("timeout"), {},
                                                 QStringLiteral("MS"));
const QCommandLineOption SharedOptions::kSilence(QStringLiteral("silence"), {},
                                                 QStringLiteral("MS"));
const QCommandLineOption SharedOptions::kBank(QStringLiteral("bank"), {}, QStringLiteral("X"));
// A one-letter name makes QCommandLineParser treat it as the short option -o.
const QCommandLineOption SharedOptions::kOutput(QStringLiteral("o"), {}, QStringLiteral("FILE"));
const QCommandLineOption SharedOptions::kForce(QStringLiteral("force"));
const QCommandLineOption SharedOptions::kAll(QStringLiteral("all"));
const QCommandLineOption SharedOptions::kNoBackup(QStringLiteral("no-backup"));
const QCommandLineOption SharedOptions::kSystem(QStringLiteral("system"));
const QCommandLineOption SharedOptions::kCab(QStringLiteral("cab"), {}, QStringLiteral("N"));

namespace {

// Gives the bare count: 1500 ms becomes "1500". The term "--timeout MS" or "--silence MS" names
// the unit.
QString Number(std::chrono::milliseconds time) {
    return QString::number(time.count());
}

} // namespace

CommandOption SharedOptions::Port(PortHelp help) {
    const QString term = tr("--port PORT");
    // Only AsForSend points to send's help; any other value gets the full list of port forms.
    if (help == PortHelp::AsForSend)
        return {kPort, term, tr("as for send (default: the unit's port)")};
    return {kPort, term,
            tr("a sequencer address CLIENT:PORT (16:0), a raw port\n"
               "hw:CARD,DEVICE, a device node or a port's name (default: the\n"
               "unit's port, found by its USB id; see 'kestrune-cli ports')")};
}

CommandOption SharedOptions::Timeout(TimeoutFor wait, std::chrono::milliseconds byDefault) {
    QString description;
    // Each enumerator sets description before arg fills its %1 with the default.
    switch (wait) {
    case TimeoutFor::EachReply:
        //: %1 is the default in milliseconds.
        description = tr("how long to wait for each reply (default %1)");
        break;
    case TimeoutFor::FirstAnswer:
        //: %1 is the default in milliseconds.
        description = tr("how long to wait for the unit's first answer (default %1)");
        break;
    case TimeoutFor::EachAnswer:
        //: %1 is the default in milliseconds.
        description = tr("how long to wait for each answer (default %1)");
        break;
    }
    // With byDefault at 1500 ms, EachReply's text ends "(default 1500)".
    return {kTimeout, tr("--timeout MS"), description.arg(Number(byDefault))};
}

CommandOption SharedOptions::Silence(SilenceEnds ends, std::chrono::milliseconds byDefault) {
    QString description;
    switch (ends) {
    case SilenceEnds::BankRead:
        //: %1 is the default in milliseconds.
        description = tr("a bank read is over after this long without a byte of it\n"
                         "(default %1)");
        break;
    case SilenceEnds::TheDump:
        //: %1 is the default in milliseconds.
        description = tr("the dump is over after this long without a byte of it\n"
                         "(default %1)");
        break;
    case SilenceEnds::ADump:
        //: %1 is the default in milliseconds.
        description = tr("a dump is over after this long without a byte of it\n"
                         "(default %1)");
        break;
    }
    // The same filling as for --timeout, with the silence default.
    return {kSilence, tr("--silence MS"), description.arg(Number(byDefault))};
}

CommandOption SharedOptions::Bank(BankOf of) {
    const QString term = tr("--bank X");
    // Build and Send return inside the switch. Receive breaks out to the text after it, which also
    // serves any value outside the enum.
    switch (of) {
    case BankOf::Build:
        return {kBank, term, tr("build for bank X (A to F; the model must have it; default A)")};
    case BankOf::Send:
        return {kBank, term,
                tr("send the presets to bank X (A to F), renumbered in the messages\n"
                   "sent; the file is not changed")};
    case BankOf::Receive:
        break;
    }
    return {kBank, term, tr("the bank to back up (A to F; the unit's model must have it)")};
}

// -o's term names its value differently per use: BANK, FILE, FOLDER or OUT.
CommandOption SharedOptions::Output(OutputOf of) {
    switch (of) {
    case OutputOf::BuiltBank:
        return {kOutput, tr("-o BANK"),
                tr("the bank file to write (default: bank.syx in the current folder;\n"
                   "a name without a suffix gets .syx)")};
    case OutputOf::ReceivedFile:
        return {kOutput, tr("-o FILE"), tr("the file to write")};
    case OutputOf::BackupFolder:
        return {kOutput, tr("-o FOLDER"),
                tr("the backup's folder, made when missing; one that holds anything\n"
                   "is refused (default: a new folder DATE-TIME under the backups\n"
                   "folder, $XDG_DATA_HOME/kestrune/backups)")};
    case OutputOf::ExtractedFolder:
        return {kOutput, tr("-o FOLDER"), tr("the folder to write the presets to")};
    // RenamedPreset breaks out to the text after the switch, as Receive does in Bank.
    case OutputOf::RenamedPreset:
        break;
    }
    return {kOutput, tr("-o OUT"),
            tr("the preset file to write (a name without a suffix gets .syx)")};
}

CommandOption SharedOptions::Force(ForceReplaces replaces) {
    const QString term = tr("--force");
    switch (replaces) {
    case ForceReplaces::Bank:
        return {kForce, term, tr("replace an existing bank")};
    case ForceReplaces::File:
        return {kForce, term, tr("replace an existing FILE")};
    // Out breaks out to the closing text, which names the OUT operand.
    case ForceReplaces::Out:
        break;
    }
    return {kForce, term, tr("replace an existing OUT")};
}

CommandOption SharedOptions::All(AllOf of) {
    // Only Presets gets the shorter text. PresetsAndCabs, send's meaning, adds what --all does for
    // a cab.
    if (of == AllOf::Presets)
        return {kAll, tr("--all"), tr("send every preset, also those the unit holds already")};
    return {kAll, tr("--all"),
            tr("send every preset, also those the unit holds already (a cab:\n"
               "also when the unit holds that cab there already)")};
}

CommandOption SharedOptions::NoBackup(NoBackupOf of) {
    // Send's text, given for any value but Restore, also says --no-backup is needed with --pace
    // and for banks that cannot be read.
    if (of == NoBackupOf::Restore)
        return {kNoBackup, tr("--no-backup"),
                tr("do not read and keep what the restore overwrites")};
    return {kNoBackup, tr("--no-backup"),
            tr("do not read and keep what the send overwrites (needed with\n"
               "--pace, and for a unit whose banks cannot be read)")};
}

CommandOption SharedOptions::System(SystemFor what) {
    // Any value but Restore gets receive's "instead of a bank" text.
    if (what == SystemFor::Restore)
        return {kSystem, tr("--system"),
                tr("send the folder's system data back too, after the banks")};
    return {kSystem, tr("--system"), tr("the system data instead of a bank")};
}

CommandOption SharedOptions::Cab(CabFor what) {
    // Receive's text says the cab is read instead of a bank. Send's text, the other case, adds
    // that the header is rewritten in the messages sent.
    if (what == CabFor::Receive)
        return {kCab, tr("--cab N"),
                tr("user cab N (1 to 100 on an Axe-Fx II, 1 to 1024 on an XL or\n"
                   "XL+) instead of a bank")};
    return {kCab, tr("--cab N"),
            tr("send a cab to user cab N (1 to 100 on an Axe-Fx II, 1 to 1024\n"
               "on an XL or XL+), its header rewritten in the messages sent")};
}
