#include "InfoCommand.h"

#include "QStringOutput.h"
#include "QuotedName.h"
#include "RawText.h"
#include "device/PresetLayout.h"
#include "files/DumpFile.h"
#include "sysex/DumpFormat.h"
#include "sysex/MessageCheck.h"
#include "sysex/OtherDumps.h"

#include <cstdio>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace {

std::string Hex(uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

std::string Position(size_t index) {
    char text[24];
    std::snprintf(text, sizeof text, "%03zu", index);
    return text;
}

std::string HeaderByte(std::span<const uint8_t> bytes, size_t offset) {
    return offset < bytes.size() ? Hex(bytes[offset]) : "--";
}

std::string DescribeChecks(std::span<const uint8_t> bytes) {
    const sysex::t_check_summary checks = sysex::CheckMessages(bytes);
    if (checks.messageCount == 0)
        return "no messages"; // untranslated: info's record format
    if (checks.wrongCount == 0)
        return "check bytes right in all " + // untranslated: info's record format
               std::to_string(checks.messageCount) + " messages";
    return "check bytes wrong in " + // untranslated: info's record format
           std::to_string(checks.wrongCount) + " of " + std::to_string(checks.messageCount) +
           " messages";
}

// "model 03 (Axe-Fx II)": the byte as it stands, then the unit's name where it has one.
std::string DescribeModel(uint8_t model) {
    const std::string_view name = sysex::ModelName(model);
    std::string text = "model " + Hex(model);
    if (!name.empty())
        text += " (" + std::string(name) + ")";
    return text;
}

// Where the header sends the preset: "B005" for bank B, slot 5; "edit buffer" for 7F 00.
std::string DescribeLocation(std::span<const uint8_t> bytes) {
    const sysex::t_preset_location location = sysex::PresetLocationOf(bytes);
    switch (location.kind) {
    case sysex::t_preset_location::Kind::Slot:
        return sysex::SlotLabel(location.bankIndex, static_cast<int>(location.slot));
    case sysex::t_preset_location::Kind::EditBuffer:
        return "edit buffer"; // untranslated: info's record format
    case sysex::t_preset_location::Kind::Other:
        break;
    }
    return "--";
}

std::string DescribeSingle(std::span<const uint8_t> bytes, const sysex::DumpHeader& header) {
    return "single preset, " + // untranslated: info's record format
           DescribeModel(header[sysex::kModelByteOffset]) + ", " + DescribeLocation(bytes) + ", " +
           std::to_string(bytes.size()) + " bytes, name " + // untranslated: info's record format
           QuotedName(sysex::ReadPresetName(header, bytes));
}

std::string DescribeBank(std::span<const uint8_t> bytes, const sysex::DumpHeader& header,
                         size_t presetCount) {
    return "bank, " + DescribeModel(header[sysex::kModelByteOffset]) + ", " +
           std::to_string(bytes.size()) + " bytes, " + std::to_string(presetCount) + " presets";
}

std::string DescribeOtherFunction(std::span<const uint8_t> bytes, const sysex::DumpHeader& header) {
    return "other dump, function " + // untranslated: info's record format
           Hex(header[sysex::kFunctionByteOffset]) + ", model " +
           Hex(header[sysex::kModelByteOffset]) + ", " + std::to_string(bytes.size()) + " bytes";
}

std::string DescribeNoPresetDump(std::span<const uint8_t> bytes) {
    std::string text = "not a preset dump, "; // untranslated: info's record format
    if (const auto header = sysex::LeadingDumpHeader(bytes))
        text += "model " + Hex((*header)[sysex::kModelByteOffset]) + ", function " +
                Hex((*header)[sysex::kFunctionByteOffset]) + ", ";
    return text + std::to_string(bytes.size()) + " bytes";
}

// Where the cab's header sends it; the slot byte in hex when it names no place the model has.
std::string DescribeCabPlace(const sysex::t_other_dump& cab) {
    using Kind = sysex::t_cab_place::Kind;
    switch (cab.place.kind) {
    case Kind::UserCab:
        return "user cab " + std::to_string(cab.place.number); // untranslated: info's record
    case Kind::Scratchpad:
        return "scratchpad " + std::to_string(cab.place.number); // untranslated: info's record
    case Kind::CurrentSlot:
        return "the current cab slot"; // untranslated: info's record format
    case Kind::Unknown:
        break;
    }
    return "slot " + Hex(cab.slot);
}

std::string DescribeProduct(sysex::OtherProduct product) {
    if (product == sysex::OtherProduct::FirstGeneration)
        return "first-generation Axe-Fx"; // untranslated: info's record format
    return std::string(sysex::OtherProductName(product));
}

// A dump of another kind, said for what it is; "" when it is none of them.
std::string DescribeOtherDump(std::span<const uint8_t> bytes) {
    const sysex::t_other_dump other = sysex::RecogniseOtherDump(bytes);
    const std::string size = std::to_string(bytes.size()) + " bytes";
    switch (other.kind) {
    case sysex::t_other_dump::Kind::Cab:
        return "cab (IR) dump, " + // untranslated: info's record format
               DescribeModel(other.model) + ", " + DescribeCabPlace(other) + ", " + size +
               ", name " + QuotedName(other.name);
    case sysex::t_other_dump::Kind::FirstGenerationBank:
        return "first-generation Axe-Fx bank: not for the Axe-Fx II, " + // untranslated: info's
               size;                                                     // record format
    case sysex::t_other_dump::Kind::OtherProductPreset:
        return DescribeProduct(other.product) +
               " preset dump: not for the Axe-Fx II, model " + // untranslated: info's record format
               Hex(other.model) + ", " + size;
    case sysex::t_other_dump::Kind::SystemData:
        return "system data (global settings and blocks), 128 slots, " + // untranslated: info's
               DescribeModel(other.model) + ", " + size;                 // record format
    case sysex::t_other_dump::Kind::None:
        break;
    }
    return {};
}

// A preset of another model than the bank's first says so on its line.
void PrintBankPresets(std::ostream& out, const std::vector<sysex::t_preset>& presets) {
    const uint8_t bankModel =
        presets.empty() ? 0 : presets.front().Bytes()[sysex::kModelByteOffset];
    for (size_t index = 0; index < presets.size(); ++index) {
        const std::span<const uint8_t> bytes = presets[index].Bytes();
        out << "  " << Position(index) << ": " << DescribeLocation(bytes) << ' '
            << HeaderByte(bytes, sysex::kPresetNumberOffset) << ' '
            << HeaderByte(bytes, sysex::kPresetNumberOffset + 1) << ' '
            << QuotedName(presets[index].presetName);
        if (bytes.size() > sysex::kModelByteOffset && bytes[sysex::kModelByteOffset] != bankModel)
            out << ", " << DescribeModel(bytes[sysex::kModelByteOffset]);
        out << '\n';
    }
}

// What the content is to the workflows: the kind that classifying the file gives.
std::string DescribeContent(std::span<const uint8_t> bytes, size_t presetCount) {
    const std::optional<sysex::DumpHeader> header = sysex::LeadingDumpHeader(bytes);
    switch (sysex::ClassifyDumpContent(bytes)) {
    case sysex::kPresetKindSingle:
        return DescribeSingle(bytes, *header);
    case sysex::kPresetKindBank:
        return DescribeBank(bytes, *header, presetCount);
    case sysex::kPresetKindFunction7A:
    case sysex::kPresetKindFunction7D:
        return DescribeOtherFunction(bytes, *header);
    default:
        return DescribeNoPresetDump(bytes);
    }
}

// What a spreadsheet takes for the start of a formula when a cell begins with it, so that a
// preset named "=HYPERLINK(...)" would run when the table is opened.
bool StartsAsFormula(const std::string& text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string::npos;
}

// RFC 4180: a field holding a comma, a quote, CR or LF is quoted, its quotes doubled. One that a
// spreadsheet would run as a formula is quoted with a ' before it, which shows it as text.
std::string CsvField(const std::string& text) {
    const bool formula = StartsAsFormula(text);
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = formula ? "\"'" : "\"";
    for (const char character : text) {
        if (character == '"')
            quoted.push_back('"');
        quoted.push_back(character);
    }
    quoted.push_back('"');
    return quoted;
}

// The unit's short name, or the model byte in hex for another model.
std::string CsvModel(uint8_t model) {
    const std::string_view name = sysex::ModelName(model);
    return name.empty() ? Hex(model) : std::string(name);
}

void PrintCsvRow(std::ostream& out, const std::vector<std::string>& fields) {
    for (size_t index = 0; index < fields.size(); ++index)
        out << (index == 0 ? "" : ",") << CsvField(fields[index]);
    out << "\r\n";
}

void PrintCsvHeader(std::ostream& out) {
    PrintCsvRow(out, {"file", "position", "slot", "model", "name"}); // untranslated: CSV columns
}

// A row a preset: a single preset's file one row, a bank's a row for each of its presets; any
// other file none.
void PrintFileRows(std::ostream& out, const std::string& path, std::span<const uint8_t> bytes) {
    std::vector<sysex::t_preset> presets;
    switch (sysex::ClassifyDumpContent(bytes)) {
    case sysex::kPresetKindSingle: {
        const sysex::DumpHeader header = *sysex::LeadingDumpHeader(bytes);
        presets.push_back({sysex::ReadPresetName(header, bytes), bytes.data(),
                           static_cast<uint32_t>(bytes.size())});
        break;
    }
    case sysex::kPresetKindBank:
        presets = sysex::CutBank(bytes);
        break;
    default:
        return;
    }
    for (size_t index = 0; index < presets.size(); ++index) {
        const std::span<const uint8_t> preset = presets[index].Bytes();
        const std::string model = preset.size() > sysex::kModelByteOffset
                                      ? CsvModel(preset[sysex::kModelByteOffset])
                                      : "";
        PrintCsvRow(out, {path, Position(index), DescribeLocation(preset), model,
                          presets[index].presetName});
    }
}

void PrintFileInfo(std::ostream& out, const std::string& path, std::span<const uint8_t> bytes) {
    if (const std::string other = DescribeOtherDump(bytes); !other.empty()) {
        out << path << ": " << other << ", " << DescribeChecks(bytes) << '\n';
        return;
    }
    std::vector<sysex::t_preset> presets;
    if (sysex::ClassifyDumpContent(bytes) == sysex::kPresetKindBank)
        presets = sysex::CutBank(bytes);
    out << path << ": " << DescribeContent(bytes, presets.size()) << ", " << DescribeChecks(bytes)
        << '\n';
    PrintBankPresets(out, presets);
}

// The table holds the presets of dumps a unit takes, so a file larger than any is not read;
// the lines tell any file for what it is.
dumpfile::DumpFileContent ReadForInfo(const std::string& path, InfoFormat format) {
    if (format == InfoFormat::Csv)
        return dumpfile::ReadDumpFileUpTo(path, device::kLargestDumpSize);
    return dumpfile::ReadDumpFile(path);
}

const QCommandLineOption kCsv(QStringLiteral("csv"));

// The usage lines of --help.
constexpr const char* kUsage =
    QT_TRANSLATE_NOOP("InfoCommand", "Usage: kestrune-cli info [--csv] FILE...");
// What the command does, after its usage in --help.
constexpr const char* kAbout = QT_TRANSLATE_NOOP(
    "InfoCommand",
    "Tells what each file holds: a preset, a bank, another dump. One line a file, a line\n"
    "a preset under a bank.\n"
    "  FILE: single preset, model MM (MODEL), AT, N bytes, name \"NAME\", CHECKS\n"
    "  FILE: bank, model MM (MODEL), N bytes, P presets, CHECKS\n"
    "    POS: AT B6 B7 \"NAME\"[, model MM (MODEL)]\n"
    "  FILE: cab (IR) dump, model MM (MODEL), CAB, N bytes, name \"NAME\", CHECKS\n"
    "  FILE: system data (global settings and blocks), 128 slots, model MM (MODEL), N bytes,\n"
    "    CHECKS\n"
    "  FILE: first-generation Axe-Fx bank: not for the Axe-Fx II, N bytes, CHECKS\n"
    "  FILE: PRODUCT preset dump: not for the Axe-Fx II, model MM, N bytes, CHECKS\n"
    "  FILE: other dump, function FF, model MM, N bytes, CHECKS\n"
    "  FILE: not a preset dump, [model MM, function FF, ]N bytes, CHECKS\n"
    "See 'kestrune-cli --help' for what the fields mean. A file that cannot be read gets a\n"
    "line on stderr; info then exits with 1.\n"
    "\n"
    "\n"
    "With --csv: a table of the presets instead, as RFC 4180 has it: a header row\n"
    "file,position,slot,model,name, then one row a preset (a single preset's file one, a\n"
    "bank's a row for each of its presets, other files none); rows end in CRLF; a field\n"
    "holding a comma, a quote, CR or LF is quoted, its quotes doubled. A field that\n"
    "begins with =, +, -, @, a tab or CR, which a spreadsheet would run as a formula, is\n"
    "quoted with a ' before it, so that it shows as text. The text is UTF-8 (a file's\n"
    "name as the system gives it). position counts from 000, slot is as AT above, model\n"
    "is Axe-Fx II, XL or XL+ (another model's byte in hex), name the stored name as it\n"
    "is. A file larger than the largest dump any unit takes is not read: it gets a line\n"
    "on stderr.");
// Its line in the program's list of commands.
constexpr const char* kSynopsis = QT_TRANSLATE_NOOP("InfoCommand", "info [--csv] FILE...");
// Beside that line there.
constexpr const char* kSummary =
    QT_TRANSLATE_NOOP("InfoCommand", "tell what each file holds: a preset, a bank, another dump;\n"
                                     "--csv: a table of the presets, a row each (see info --help)");

} // namespace

InfoCommand::InfoCommand()
    : Command(QStringLiteral("info"), {tr(kUsage), tr(kAbout), tr(kSynopsis), tr(kSummary)}) {
    AddOption({kCsv, tr("--csv"), tr("print a table of the presets (see above)")});
}

ExitCode InfoCommand::Execute(const QCommandLineParser& parser, std::ostream& out,
                              std::ostream& err) {
    std::vector<std::string> files;
    for (const QString& operand : parser.positionalArguments())
        files.push_back(Original(operand));
    return RunInfo(files, out, err, parser.isSet(kCsv) ? InfoFormat::Csv : InfoFormat::Lines);
}

ExitCode RunInfo(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                 InfoFormat format) {
    if (files.empty()) {
        err << "kestrune-cli: " << InfoCommand::tr("info needs at least one FILE") << '\n'
            << QCoreApplication::translate("Command", "Try 'kestrune-cli %1 --help'.")
                   .arg(QStringLiteral("info"))
            << '\n';
        return ExitCode::Usage;
    }
    bool allRead = true;
    if (format == InfoFormat::Csv)
        PrintCsvHeader(out);
    for (const std::string& path : files) {
        const dumpfile::DumpFileContent content = ReadForInfo(path, format);
        if (content.sizeRefused) {
            out.flush();
            //: A message to the person reading stderr: %1 is the path, %2 and %3 count bytes.
            err << "kestrune-cli: "
                << WithRawValue(InfoCommand::tr("%1: it holds %2 bytes, more than the largest "
                                                "dump any unit takes (%3 bytes)")
                                    .arg(QStringLiteral("%1"),
                                         QString::number(*content.sizeRefused),
                                         QString::number(device::kLargestDumpSize)),
                                path)
                << '\n';
            allRead = false;
            continue;
        }
        if (content.error != dumpfile::DumpFileError::None) {
            out.flush();
            //: A message to the person reading stderr, not part of the record format: %1 is the
            //: path, %2 why it cannot be read.
            err << "kestrune-cli: "
                << WithRawValue(
                       InfoCommand::tr("%1: %2").arg(QStringLiteral("%1"), content.Reason()), path)
                << '\n';
            allRead = false;
            continue;
        }
        if (format == InfoFormat::Csv)
            PrintFileRows(out, path, content.bytes);
        else
            PrintFileInfo(out, path, content.bytes);
    }
    // A report that never reached its reader must not pass for one that did.
    out.flush();
    if (!out) {
        err << "kestrune-cli: " << InfoCommand::tr("could not write the file information") << '\n';
        return ExitCode::Failure;
    }
    return allRead ? ExitCode::Success : ExitCode::Failure;
}
