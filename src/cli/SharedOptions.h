// The options several commands take, each declared once: its name, its value's name and what the
// help says of it. Where a command means something narrower by one, that meaning is chosen here
// too, so that the words stand in one place (the manual page and the bash completion follow these
// names; a test holds them to it).
#pragma once

#include "CommandOption.h"

#include <QCoreApplication>
#include <chrono>

class SharedOptions {
    Q_DECLARE_TR_FUNCTIONS(SharedOptions)

public:
    SharedOptions() = delete;

    // What the parser takes, and what a command asks of the parsed line.
    static const QCommandLineOption kPort;
    static const QCommandLineOption kTimeout;
    static const QCommandLineOption kSilence;
    static const QCommandLineOption kBank;
    static const QCommandLineOption kOutput;
    static const QCommandLineOption kForce;
    static const QCommandLineOption kAll;
    static const QCommandLineOption kNoBackup;
    static const QCommandLineOption kSystem;
    static const QCommandLineOption kCab;

    // With the help's words, for a command's AddOption:

    // --port PORT: described in full in send's help, the others say "as for send".
    enum class PortHelp { InFull, AsForSend };
    static CommandOption Port(PortHelp help);

    // What --timeout waits for: each reply of a send, a dump's first answer, each of the probe's
    // questions.
    enum class TimeoutFor { EachReply, FirstAnswer, EachAnswer };
    static CommandOption Timeout(TimeoutFor wait, std::chrono::milliseconds byDefault);

    // What --silence ends: the banks read back before a send, the dump received, each dump of a
    // backup or a comparison.
    enum class SilenceEnds { BankRead, TheDump, ADump };
    static CommandOption Silence(SilenceEnds ends, std::chrono::milliseconds byDefault);

    // --bank X: the bank built for, sent to, or backed up.
    enum class BankOf { Build, Send, Receive };
    static CommandOption Bank(BankOf of);

    // -o: what is written there (the help names its value for each).
    enum class OutputOf { BuiltBank, ReceivedFile, BackupFolder, ExtractedFolder, RenamedPreset };
    static CommandOption Output(OutputOf of);

    // --force: what it replaces.
    enum class ForceReplaces { Bank, File, Out };
    static CommandOption Force(ForceReplaces replaces);

    // --all: every preset sent, also those the unit holds already (send says what a cab does).
    enum class AllOf { Presets, PresetsAndCabs };
    static CommandOption All(AllOf of);

    // --no-backup: nothing read and kept before a send or a restore overwrites it.
    enum class NoBackupOf { Send, Restore };
    static CommandOption NoBackup(NoBackupOf of);

    // --system: the system data instead of a bank (receive) or too (restore).
    enum class SystemFor { Receive, Restore };
    static CommandOption System(SystemFor what);

    // --cab N: the user cab sent to or backed up.
    enum class CabFor { Send, Receive };
    static CommandOption Cab(CabFor what);
};
