// `info` run in-process on files built in a temporary folder, with its output in string streams.
#include "cli/InfoCommand.h"
#include "cli/CliMain.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::Concat;
using fixtures::MakePreset;

// What one run leaves behind: the exit code and all that went to each stream, so a test can
// compare every part whole.
struct InfoRun {
    ExitCode code;
    std::string out;
    std::string err;
};

// Runs RunInfo without a format argument on the given paths. Both streams are captured in string
// streams for exact comparison.
InfoRun RunInfoOn(const std::vector<std::string>& files) {
    std::ostringstream out;
    std::ostringstream err;
    const ExitCode code = RunInfo(files, out, err);
    return {code, out.str(), err.str()};
}

// The name doubles as the test file's stem ("<name>.syx") and as the trace label, so a failing row
// says which case broke.
struct InfoCase {
    const char* name;
    Bytes content;
    std::string expected; // the output after "<path>: "
};

// Each case's bytes and expected text, built per call. The preset counts checked below follow one
// rule: a preset is its data blocks plus two messages. So "Clean", with 32 blocks, makes 34
// messages. Model 06 with 2 blocks makes 4, and the XL+ edit buffer with 64 blocks makes 66.
std::vector<InfoCase> InfoCases() {
    const Bytes clean = MakePreset({.name = "Clean"});
    const Bytes lead = MakePreset({.name = "  Lead", .dataBlocks = 3, .presetNumber = 1});
    const Bytes bass = MakePreset({.name = "Bass", .presetNumber = 2});
    Bytes brokenCheck = clean;
    // Flipping the low bit makes that one message's check byte disagree with its data. The
    // "wrong_check" row then reports 1 of 34 while the name and slot still read right.
    brokenCheck[12 + 202 + 200] ^= 0x01; // check byte of the second data block
    // Only the first 6 bytes of a preset, a record too short to hold a slot or name. In
    // "bank_short_first_record" it still counts as a preset ("-- -- --", empty name). It adds one
    // message with a wrong check: 34 + 34 + 1 = 69.
    const Bytes signature(clean.begin(), clean.begin() + 6);
    // A 100-byte dump whose sixth byte is function 7A. Info reports it as an "other dump" of one
    // message whose check is wrong.
    const Bytes cabinet = fixtures::StartingWith({0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A}, 100);
    fixtures::PresetShape editBufferXlPlus = fixtures::XlPreset("Plus", sysex::kModelXlPlus);
    // Bank index 7F on its own reads as "edit buffer". Inside a bank listing the same byte shows
    // as "--" in the slot column (the "Odd" preset in "partial_bank_b_mixed_models").
    editBufferXlPlus.bankIndex = 0x7F;
    // Bank index 1 and preset number 9 give the slot "B009".
    const Bytes bankB = MakePreset({.name = "B", .presetNumber = 9, .bankIndex = 1});
    // The Axe-Fx II's system data: 128 slots numbered 03 00 .. 03 7F, no bank D.
    std::vector<Bytes> systemSlots;
    // Bank index 3 on every slot, with preset numbers 0..127. Each slot is a 6487-byte preset of
    // 34 messages, so the whole is 128 × 6487 = 830336 bytes and 128 × 34 = 4352 messages, as the
    // "system_data" row expects.
    for (int slot = 0; slot < 128; ++slot)
        systemSlots.push_back(MakePreset(
            {.name = "BYPASS", .presetNumber = static_cast<uint8_t>(slot), .bankIndex = 3}));
    // One file of all the slots back to back, reported as system data rather than as a bank.
    const Bytes system = Concat(systemSlots);
    // clang-format off
    return {
        {"single_preset",   clean,
         "single preset, model 03 (Axe-Fx II), A000, 6487 bytes, name \"Clean\", check bytes right in all 34 messages\n"},
        {"model6_preset",   MakePreset({.name = "Six", .modelByte = 6, .dataBlocks = 2, .presetNumber = 127, .bankIndex = 5}),
         "single preset, model 06 (XL), F127, 427 bytes, name \"Six\", check bytes right in all 4 messages\n"},
        {"xl_plus_edit_buffer", MakePreset(editBufferXlPlus),
         "single preset, model 07 (XL+), edit buffer, 12951 bytes, name \"Plus\", check bytes right in all 66 messages\n"},
        {"quoted_name",     MakePreset({.name = "12\" \\cab\x7F"}),
         "single preset, model 03 (Axe-Fx II), A000, 6487 bytes, name \"12\\\" \\\\cab\\x7F\", check bytes right in all 34 messages\n"},
        {"wrong_check",     brokenCheck,
         "single preset, model 03 (Axe-Fx II), A000, 6487 bytes, name \"Clean\", check bytes wrong in 1 of 34 messages\n"},
        {"bank",            Concat({clean, lead, bass}),
         "bank, model 03 (Axe-Fx II), 13603 bytes, 3 presets, check bytes right in all 73 messages\n"
         "  000: A000 00 00 \"Clean\"\n"
         "  001: A001 00 01 \"  Lead\"\n"
         "  002: A002 00 02 \"Bass\"\n"},
        {"partial_bank_b_mixed_models", Concat({bankB, MakePreset({.name = "Odd", .modelByte = 6, .dataBlocks = 1, .presetNumber = 7, .bankIndex = 0x7F}), bankB}),
         "bank, model 03 (Axe-Fx II), 13199 bytes, 3 presets, check bytes right in all 71 messages\n"
         "  000: B009 01 09 \"B\"\n"
         "  001: -- 7F 07 \"Odd\", model 06 (XL)\n"
         "  002: B009 01 09 \"B\"\n"},
        {"bank_short_first_record", Concat({signature, clean, clean}),
         "bank, model 03 (Axe-Fx II), 12980 bytes, 3 presets, check bytes wrong in 1 of 69 messages\n"
         "  000: -- -- -- \"\"\n"
         "  001: A000 00 00 \"Clean\"\n"
         "  002: A000 00 00 \"Clean\"\n"},
        {"other_dump",      cabinet,
         "other dump, function 7A, model 03, 100 bytes, check bytes wrong in 1 of 1 messages\n"},
        {"cab_dump",        fixtures::MakeCabDump("Room 4x12"),
         "cab (IR) dump, model 03 (Axe-Fx II), the current cab slot, 10904 bytes, name \"Room 4x12\", check bytes right in all 66 messages\n"},
        {"cab_dump_in_a_slot", fixtures::MakeCabDump("Small", 0x05),
         "cab (IR) dump, model 03 (Axe-Fx II), user cab 6, 10904 bytes, name \"Small\", check bytes right in all 66 messages\n"},
        {"cab_dump_in_a_scratchpad", fixtures::MakeCabDump("Small", 0x65),
         "cab (IR) dump, model 03 (Axe-Fx II), scratchpad 2, 10904 bytes, name \"Small\", check bytes right in all 66 messages\n"},
        {"xl_plus_cab_in_bank_1", fixtures::MakeCabDumpAt("Big", {0x01, 0x05}, 7),
         "cab (IR) dump, model 07 (XL+), user cab 134, 10905 bytes, name \"Big\", check bytes right in all 66 messages\n"},
        {"xl_cab_in_a_scratchpad", fixtures::MakeCabDumpAt("Big", {0x08, 0x03}, 6),
         "cab (IR) dump, model 06 (XL), scratchpad 4, 10905 bytes, name \"Big\", check bytes right in all 66 messages\n"},
        {"xl_cab_in_no_slot", fixtures::MakeCabDumpAt("Big", {0x08, 0x04}, 6),
         "cab (IR) dump, model 06 (XL), slot 08, 10905 bytes, name \"Big\", check bytes right in all 66 messages\n"},
        {"system_data",     system,
         "system data (global settings and blocks), 128 slots, model 03 (Axe-Fx II), 830336 bytes, check bytes right in all 4352 messages\n"},
        {"first_generation_bank", fixtures::FirstGenerationBank(),
         "first-generation Axe-Fx bank: not for the Axe-Fx II, 72 bytes, check bytes wrong in 1 of 1 messages\n"},
        {"fx8_preset",      MakePreset({.name = "FX8", .modelByte = 5}),
         "FX8 preset dump: not for the Axe-Fx II, model 05, 6487 bytes, check bytes right in all 34 messages\n"},
        {"axe_fx_3_preset", MakePreset({.name = "III", .modelByte = 0x10}),
         "Axe-Fx III preset dump: not for the Axe-Fx II, model 10, 6487 bytes, check bytes right in all 34 messages\n"},
        {"first_generation_preset", MakePreset({.name = "Ultra", .modelByte = 1}),
         "first-generation Axe-Fx preset dump: not for the Axe-Fx II, model 01, 6487 bytes, check bytes right in all 34 messages\n"},
        {"unhandled_model", MakePreset({.name = "AX8", .modelByte = 4}),
         "not a preset dump, model 04, function 77, 6487 bytes, check bytes right in all 34 messages\n"},
        {"data_block_first", Bytes(clean.begin() + 12, clean.end()),
         "not a preset dump, model 03, function 78, 6475 bytes, check bytes right in all 33 messages\n"},
        {"text",            {'h', 'e', 'l', 'l', 'o'},
         "not a preset dump, 5 bytes, no messages\n"},
        {"empty",           {},
         "not a preset dump, 0 bytes, no messages\n"},
    };
    // clang-format on
}

// Every case goes to its own file and runs alone. Text, empty and non-preset files all still
// succeed with nothing on stderr. Only the part after "<path>: " differs per case.
TEST(InfoCommand, OneLineAFileSayingWhatItHolds) {
    const fixtures::TempDir dir;
    for (const InfoCase& row : InfoCases()) {
        SCOPED_TRACE(row.name);
        const fs::path file = dir.Path() / (std::string(row.name) + ".syx");
        fixtures::WriteFile(file, row.content);
        const InfoRun run = RunInfoOn({file.string()});
        EXPECT_EQ(run.code, ExitCode::Success);
        EXPECT_EQ(run.out, file.string() + ": " + row.expected);
        EXPECT_EQ(run.err, "");
    }
}

// Five paths in one run, four of them unreadable. Each failure goes to stderr in argument order,
// and the readable preset between them is still reported on stdout. Any one failure makes the
// whole run a Failure.
TEST(InfoCommand, FilesThatCannotBeReadGoToStderrAndFailTheRun) {
    const fixtures::TempDir dir;
    const fs::path preset = dir.Path() / "preset.syx";
    fixtures::WriteFile(preset, MakePreset({.name = "Clean"}));
    const fs::path fifo = dir.Path() / "fifo.syx";
    // A named pipe: the path exists but is not a regular file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path dangling = dir.Path() / "dangling.syx";
    // A link to a file never created. The expected stderr gives it the same "no such file" as a
    // path that does not exist at all.
    fs::create_symlink(dir.Path() / "gone.syx", dangling);
    const fs::path missing = dir.Path() / "missing.syx";

    const InfoRun run = RunInfoOn(
        {missing.string(), preset.string(), dir.Path().string(), fifo.string(), dangling.string()});
    EXPECT_EQ(run.code, ExitCode::Failure);
    EXPECT_EQ(run.out,
              preset.string() +
                  ": single preset, model 03 (Axe-Fx II), A000, 6487 bytes, name \"Clean\", " +
                  "check bytes right in all 34 messages\n");
    EXPECT_EQ(run.err, "kestrune-cli: " + missing.string() + ": no such file\n" +
                           "kestrune-cli: " + dir.Path().string() + ": it is a folder\n" +
                           "kestrune-cli: " + fifo.string() + ": it is not a regular file\n" +
                           "kestrune-cli: " + dangling.string() + ": no such file\n");
}

// With no files, nothing goes to stdout and the run ends with the usage code. Only part of the
// message is matched, so the rest of the usage text may change.
TEST(InfoCommand, NeedsAFile) {
    const InfoRun run = RunInfoOn({});
    EXPECT_EQ(run.code, ExitCode::Usage);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("info needs at least one FILE"), std::string::npos);
}

// The same command through the full command-line dispatcher. The help is checked only for the bank
// line's format.
TEST(InfoCommand, ReachedThroughTheCommandLineAndDescribedInTheHelp) {
    const fixtures::TempDir dir;
    const fs::path file = dir.Path() / "empty.syx";
    fixtures::WriteFile(file, {});
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCli({"info", file.string()}, out, err), ExitCode::Success);
    EXPECT_EQ(out.str(), file.string() + ": not a preset dump, 0 bytes, no messages\n");

    std::ostringstream help;
    EXPECT_EQ(RunCli({"--help"}, help, err), ExitCode::Success);
    EXPECT_NE(help.str().find("FILE: bank, model MM (MODEL), N bytes, P presets, CHECKS"),
              std::string::npos);
}

} // namespace

namespace {

// The report goes to a file that takes no bytes, as `info ... > /dev/full` does.
TEST(InfoOutput, AReportThatCannotBeWrittenIsAFailure) {
    // The report is written to a stream opened on a device that refuses every write. Success here
    // would mean the lost output went unnoticed, so RunInfo has to see the stream's failure and
    // report it on stderr.
    const fixtures::TempDir dir;
    const fs::path preset = dir.Path() / "one.syx";
    fixtures::WriteFile(preset, MakePreset({.name = "One"}));
    std::ofstream full("/dev/full");
    std::ostringstream err;

    EXPECT_EQ(RunInfo({preset.string()}, full, err), ExitCode::Failure);
    EXPECT_EQ(err.str(), "kestrune-cli: could not write the file information\n");
}

} // namespace

namespace {

using CsvRow = std::vector<std::string>;

// A reader of RFC 4180 as small as the test needs: rows end in CRLF, a quoted field may hold
// commas, CR, LF and doubled quotes. Throws on anything else, so a broken table fails loudly.
std::vector<CsvRow> ReadCsv(const std::string& text) {
    // One pass over the text. A field is read quoted, then unquoted characters up to a comma or
    // CR. After each field, a comma starts the next field and CRLF closes the row. Empty text
    // gives no rows. Text without a final CRLF throws rather than losing its last row.
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    size_t at = 0;
    while (at < text.size()) {
        // Inside quotes, a doubled quote adds one quote and steps past both. A single quote ends
        // the field, and commas, CR and LF are kept as data.
        if (text[at] == '"') {
            for (++at;; ++at) {
                if (at >= text.size())
                    throw std::runtime_error("a quoted field without its end");
                if (text[at] == '"' && at + 1 < text.size() && text[at + 1] == '"')
                    field.push_back(text[++at]);
                else if (text[at] == '"')
                    break;
                else
                    field.push_back(text[at]);
            }
            // Steps past the closing quote so the unquoted loop below starts at the separator.
            ++at;
        }
        while (at < text.size() && text[at] != ',' && text[at] != '\r') {
            if (text[at] == '"' || text[at] == '\n')
                throw std::runtime_error("a quote or LF in an unquoted field");
            field.push_back(text[at++]);
        }
        // The last field of the text must still be followed by CRLF, so output cut short throws
        // here.
        if (at >= text.size())
            throw std::runtime_error("a row without its CRLF");
        row.push_back(field);
        field.clear();
        if (text[at] == ',') {
            ++at;
            continue;
        }
        // Only CR followed by LF may end a row, as RFC 4180 asks.
        if (text.compare(at, 2, "\r\n") != 0)
            throw std::runtime_error("CR without LF");
        at += 2;
        rows.push_back(row);
        row.clear();
    }
    return rows;
}

// The fields of a bank's preset line of info: "  POS: AT B6 B7 "NAME"".
CsvRow InfoLineFields(const std::string& line) {
    // For "  001: A006 00 06 \"  Lead\"" this gives "001", "A006" and "  Lead". The position runs
    // from column 2 to the colon. The slot runs to the next space. The name lies between the first
    // and last quote, so its leading spaces are kept.
    const size_t colon = line.find(": ");
    const size_t space = line.find(' ', colon + 2);
    const size_t quote = line.find('"');
    return {line.substr(2, colon - 2), line.substr(colon + 2, space - colon - 2),
            line.substr(quote + 1, line.rfind('"') - quote - 1)};
}

// The single file's path holds a comma, a quote and CRLF, and its preset name holds a quote and a
// comma. Both must come through quoting and parse back unchanged. The bank mixes an XL preset into
// an Axe-Fx II bank to check the per-row model column.
TEST(InfoCsv, ARowAPresetQuotedAsRfc4180Has) {
    const fixtures::TempDir dir;
    const fs::path single = dir.Path() / "one, \"quoted\"\r\nfile.syx";
    // Bank index 7F, so the slot column must read "edit buffer".
    fixtures::WriteFile(single, MakePreset({.name = "12\" cab, wet", .bankIndex = 0x7F}));
    const fs::path bank = dir.Path() / "bank.syx";
    fixtures::WriteFile(
        bank,
        Concat({MakePreset({.name = "Clean", .presetNumber = 5}),
                MakePreset({.name = "  Lead", .presetNumber = 6}),
                MakePreset({.name = "Wide", .modelByte = 6, .dataBlocks = 2, .presetNumber = 7})}));
    const fs::path cab = dir.Path() / "cab.syx";
    fixtures::WriteFile(cab, fixtures::StartingWith({0xF0, 0x00, 0x01, 0x74, 0x03, 0x7A}, 100));

    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunCli({"info", "--csv", single.string(), bank.string(), cab.string()}, out, err),
              ExitCode::Success);
    EXPECT_EQ(err.str(), "");
    const std::vector<CsvRow> rows = ReadCsv(out.str());
    const std::vector<CsvRow> expected = {
        {"file", "position", "slot", "model", "name"},
        {single.string(), "000", "edit buffer", "Axe-Fx II", "12\" cab, wet"},
        {bank.string(), "000", "A005", "Axe-Fx II", "Clean"},
        {bank.string(), "001", "A006", "Axe-Fx II", "  Lead"},
        {bank.string(), "002", "A007", "XL", "Wide"},
    };
    EXPECT_EQ(rows, expected);
    // The parse above cannot show how the fields were quoted, so the raw text is checked too. The
    // header's CRLF comes first, then the whole path in quotes with each inner quote doubled, then
    // the unquoted position and slot.
    const std::string quotedPath =
        "\r\n\"" + dir.Path().string() + "/one, \"\"quoted\"\"\r\nfile.syx\",000,edit buffer,";
    EXPECT_NE(out.str().find(quotedPath), std::string::npos) << out.str();

    // The same presets as the lines of info say them.
    std::ostringstream lines;
    ASSERT_EQ(RunInfo({bank.string()}, lines, err), ExitCode::Success);
    std::istringstream infoLines(lines.str());
    std::string line;
    std::getline(infoLines, line); // the bank's own line
    // Row 0 is the header and row 1 the single file, so the bank's three presets are rows 2 to 4.
    // Columns 1, 2 and 4 are position, slot and name.
    for (size_t row = 2; std::getline(infoLines, line); ++row) {
        SCOPED_TRACE(line);
        ASSERT_LT(row, rows.size());
        EXPECT_EQ(InfoLineFields(line), (CsvRow{rows[row][1], rows[row][2], rows[row][4]}));
    }
}

// Unreadable files are told on stderr as without --csv; the table keeps its header.
TEST(InfoCsv, FilesThatCannotBeReadFailTheRun) {
    // The header row is written before any file is read, so it stays even when no file gets a row.
    const fixtures::TempDir dir;
    const fs::path missing = dir.Path() / "missing.syx";
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunInfo({missing.string()}, out, err, InfoFormat::Csv), ExitCode::Failure);
    EXPECT_EQ(out.str(), "file,position,slot,model,name\r\n");
    EXPECT_EQ(err.str(), "kestrune-cli: " + missing.string() + ": no such file\n");
}

// Names come with presets shared anywhere: a table opened in a spreadsheet must not run one as
// a formula. Such a field is quoted with a ' before it; any other keeps its bytes.
TEST(InfoCsv, FieldsASpreadsheetWouldRunShowAsText) {
    // Names starting with =, +, - or @ get a leading ' and are then quoted. A name with such a
    // character later, or after a space, keeps its bytes unquoted.
    const fixtures::TempDir dir;
    const fs::path bank = dir.Path() / "shared.syx";
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> names = {
        // the name stored,                  the field as a spreadsheet reads it
        {"=HYPERLINK(\"http://x\",\"y\")",     "'=HYPERLINK(\"http://x\",\"y\")"},
        {"+1+1",                              "'+1+1"},
        {"-5 dB",                             "'-5 dB"},
        {"@SUM(A1:A9)",                       "'@SUM(A1:A9)"},
        {"Lead = loud",                       "Lead = loud"},
        {" =Spaced",                          " =Spaced"},
    };
    // clang-format on
    std::vector<Bytes> presets;
    // Each preset takes its position as its number, so positions 000 to 005 follow the table's
    // order.
    for (const auto& [name, field] : names)
        presets.push_back(
            MakePreset({.name = name, .presetNumber = static_cast<uint8_t>(presets.size())}));
    fixtures::WriteFile(bank, Concat(presets));

    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunInfo({bank.string()}, out, err, InfoFormat::Csv), ExitCode::Success);
    EXPECT_EQ(err.str(), "");
    const std::vector<CsvRow> rows = ReadCsv(out.str());
    // The header plus one row per name, with nothing dropped or split by the commas and quotes
    // inside the names.
    ASSERT_EQ(rows.size(), names.size() + 1);
    for (size_t index = 0; index < names.size(); ++index)
        EXPECT_EQ(rows[index + 1][4], names[index].second) << names[index].first;
    // "'-5 dB" holds no comma or quote yet is still quoted, while "Lead = loud" is not. The '
    // prefix therefore comes with quotes of its own.
    EXPECT_NE(out.str().find(",\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"\r\n"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find(",\"'-5 dB\"\r\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(",Lead = loud\r\n"), std::string::npos) << out.str();
}

// The table holds the presets of dumps a unit takes: a file larger than the largest of them is
// told on stderr by its size, unread, and the run fails; the files around it still get rows.
TEST(InfoCsv, AFileLargerThanAnyDumpIsRefusedUnread) {
    const fixtures::TempDir dir;
    const fs::path before = dir.Path() / "before.syx";
    fixtures::WriteFile(before, MakePreset({.name = "Before"}));
    const fs::path huge = dir.Path() / "huge.syx";
    fixtures::WriteFile(huge, MakePreset({.name = "Huge"}));
    // 3 << 30 = 3221225472 bytes, far above the 9946368-byte limit in the expected message.
    const uint64_t length = uint64_t{3} << 30;
    std::error_code error;
    // The file starts as a real preset and is stretched to the new length. If the file system
    // cannot do this, the test is skipped rather than failed.
    fs::resize_file(huge, length, error); // sparse: takes no disk space
    if (error)
        GTEST_SKIP() << "this file system cannot hold a sparse file: " << error.message();
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunInfo({before.string(), huge.string()}, out, err, InfoFormat::Csv),
              ExitCode::Failure);
    // The file before the refused one keeps its row, and the refused file adds none.
    EXPECT_EQ(ReadCsv(out.str()),
              (std::vector<CsvRow>{{"file", "position", "slot", "model", "name"},
                                   {before.string(), "000", "A000", "Axe-Fx II", "Before"}}));
    // The refusal states the file's exact size and the limit.
    EXPECT_EQ(err.str(), "kestrune-cli: " + huge.string() + ": it holds " + std::to_string(length) +
                             " bytes, more than the largest dump any unit takes (9946368 bytes)\n");
}

} // namespace
