#include "RenameCommand.h"

#include "CliPaths.h"
#include "InterruptFlag.h"
#include "QStringOutput.h"
#include "SharedOptions.h"
#include "files/DumpFile.h"
#include "files/FileContentIo.h"
#include "files/FileSystemPath.h"
#include "files/PathEntry.h"
#include "files/SaveTarget.h"
#include "sysex/OtherDumps.h"
#include "sysex/PresetCheck.h"
#include "sysex/PresetRename.h"

#include <ostream>

namespace {

const QCommandLineOption& kOutput = SharedOptions::kOutput;
const QCommandLineOption& kForce = SharedOptions::kForce;

ExitCode Failure(std::ostream& err, const QString& message) {
    err << "kestrune-cli: " << message << '\n';
    return ExitCode::Failure;
}

// The character that starts at the byte, for a person: "'é' (U+00E9)", a control character by
// its code alone, and a byte that starts no UTF-8 character as that byte.
QString CharacterAt(const std::string& name, size_t position) {
    const std::string tail = name.substr(position);
    const QString decoded = QString::fromUtf8(tail.data(), static_cast<qsizetype>(tail.size()));
    const char32_t code = decoded.isEmpty() ? 0xFFFD : decoded.toUcs4().front();
    if (code == 0xFFFD && tail.rfind("\xEF\xBF\xBD", 0) != 0)
        //: %1 is a byte in hex.
        return RenameCommand::tr("the byte %1")
            .arg(QString::number(static_cast<uint8_t>(tail.front()), 16)
                     .toUpper()
                     .rightJustified(2, u'0'));
    const QString codeText =
        QStringLiteral("U+%1").arg(static_cast<uint32_t>(code), 4, 16, QLatin1Char('0')).toUpper();
    if (code < 0x20 || (code >= 0x7F && code < 0xA0))
        return codeText;
    return QStringLiteral("'%1' (%2)").arg(QString::fromUcs4(&code, 1), codeText);
}

// Why NAME is no preset's name; none when it is one.
std::optional<QString> NameProblem(const std::string& name) {
    const sysex::t_name_fault fault = sysex::CheckPresetName(name);
    switch (fault.kind) {
    case sysex::t_name_fault::Kind::None:
        return std::nullopt;
    case sysex::t_name_fault::Kind::NotPrintable:
        // Every character before it is one byte: its place is the byte's, counted from 1.
        //: %1 counts the name's characters from 1, %2 is the character.
        return RenameCommand::tr("character %1 of the name, %2, is not printable ASCII; a "
                                 "preset's name takes only the characters from space to ~")
            .arg(QString::number(fault.position + 1), CharacterAt(name, fault.position));
    case sysex::t_name_fault::Kind::TooLong:
        //: %1 counts characters, more than 31.
        return RenameCommand::tr("the name has %1 characters; a preset's name holds at most 31")
            .arg(QString::number(name.size()));
    }
    return std::nullopt;
}

// The usage lines of --help.
constexpr const char* kUsage =
    QT_TRANSLATE_NOOP("RenameCommand", "Usage: kestrune-cli rename FILE NAME -o OUT [--force]");
// What the command does, after its usage in --help.
constexpr const char* kAbout = QT_TRANSLATE_NOOP(
    "RenameCommand",
    "Writes a copy of the single preset in FILE named NAME: at most 31 printable ASCII\n"
    "characters (space to ~). The name and its data block's check byte are written anew,\n"
    "and the footer changes by what the name changes; every other byte is kept, the\n"
    "preset's number too. A preset whose footer does not match its values (changed after\n"
    "the unit wrote it) is refused, and so is a file larger than any preset.");
// Its line in the program's list of commands.
constexpr const char* kSynopsis =
    QT_TRANSLATE_NOOP("RenameCommand", "rename FILE NAME -o OUT [--force]");
// Beside that line there.
constexpr const char* kSummary =
    QT_TRANSLATE_NOOP("RenameCommand", "write a copy of the preset in FILE named NAME (at most 31\n"
                                       "printable ASCII characters) to OUT");

} // namespace

RenameCommand::RenameCommand()
    : Command(QStringLiteral("rename"), {tr(kUsage), tr(kAbout), tr(kSynopsis), tr(kSummary)}) {
    AddOption(SharedOptions::Output(SharedOptions::OutputOf::RenamedPreset));
    AddOption(SharedOptions::Force(SharedOptions::ForceReplaces::Out));
}

ExitCode RenameCommand::Execute(const QCommandLineParser& parser, std::ostream& out,
                                std::ostream& err) {
    const QStringList operands = parser.positionalArguments();
    if (operands.size() != 2)
        return UsageError(err, tr("expected a FILE and a NAME"));
    if (!parser.isSet(kOutput))
        return UsageError(err, tr("rename needs -o OUT"));
    const std::string name = Original(operands[1]);
    if (const std::optional<QString> problem = NameProblem(name))
        return UsageError(err, *problem);

    const QString file = AbsolutePath(operands[0]);
    dumpfile::DumpFileContent content =
        dumpfile::ReadDumpFileUpTo(FileSystemPath(file), sysex::kLongestPresetSize);
    if (content.sizeRefused)
        //: %1 is the file, %2 and %3 count bytes.
        return Failure(err, tr("%1 is not one whole preset: it holds %2 bytes, more than any "
                               "single preset (%3 bytes at most); only a single preset can be "
                               "renamed")
                                .arg(file, QString::number(*content.sizeRefused),
                                     QString::number(sysex::kLongestPresetSize)));
    if (content.error != dumpfile::DumpFileError::None)
        //: %1 is the file, %2 why it cannot be read.
        return Failure(err, tr("could not read %1: %2").arg(file, content.Reason()));
    const sysex::RenameResult renamed = sysex::RenamePreset(content.bytes, name);
    if (renamed == sysex::RenameResult::FooterMismatch)
        //: %1 is the file.
        return Failure(err, tr("%1 is damaged: its footer does not match the values of its data "
                               "blocks, so a value was changed after the unit wrote it; it was "
                               "not renamed")
                                .arg(file));
    if (renamed != sysex::RenameResult::Renamed) {
        const QString other =
            dumpfile::OtherDumpDescription(sysex::RecogniseOtherDump(content.bytes));
        if (!other.isEmpty())
            //: %1 is the file, %2 what it is: a cab dump, a first-generation bank.
            return Failure(err, tr("%1 is not a preset: it is %2").arg(file, other));
        //: %1 is the file.
        return Failure(
            err, tr("%1 is not one whole preset; only a single preset can be renamed").arg(file));
    }

    QString outputProblem;
    const std::optional<QString> output = OutputFilePath(parser.value(kOutput), outputProblem);
    if (!output)
        return Failure(err, outputProblem);
    const QString path = WithDefaultSuffix(*output);
    const PathEntry before = PathEntry::At(path);
    if (before.folder)
        return Failure(err, tr("could not write %1: it is a folder").arg(path));
    const bool replace = parser.isSet(kForce);
    if (before.present && !replace)
        return Failure(err, tr("%1 already exists; add --force to replace it").arg(path));
    // Ctrl+C gives the save up before the copy takes its name.
    const InterruptFlag interrupt;
    FileContentIo io;
    const FileWriteResult written = SaveWhole(SaveTarget::LookAt(path, replace), content.bytes, io,
                                              [] { return InterruptFlag::Raised(); });
    if (written.IsWritten()) {
        //: %1 is the new name, %2 the file written.
        out << tr("Preset \"%1\" written to %2").arg(QString::fromLatin1(name), path) << '\n';
        return ExitCode::Success;
    }
    if (written.outcome == FileWriteResult::Outcome::Stopped)
        return Failure(err, tr("interrupted; nothing was written"));
    //: %1 is the file, %2 the system's words.
    return Failure(err, tr("could not write %1: %2").arg(path, written.reason));
}
