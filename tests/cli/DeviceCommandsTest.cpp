// ports, send, receive and compare in-process against the fake unit, with their output in string
// streams: what a person reads, the file written and the exit codes. The progress line is checked
// on the services themselves, since a string stream is no terminal.
#include "cli/CliMain.h"
#include "cli/CliServices.h"
#include "cli/InterruptFlag.h"
#include "cli/PortsCommand.h"
#include "device/UnitDiscovery.h"
#include "support/CliRun.h"
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using namespace std::chrono_literals;

// A fresh default behaviour on each call, so a row or a variant can change its own copy without
// touching the others.
fake::FakeUnitBehaviour Unit() {
    return fake::FakeUnitBehaviour{};
}

// One row of the send table. Its extra arguments go after the fixed ones, and errHolds is matched
// as a substring of stderr; an empty errHolds is always found, since find("") returns 0.
struct SendCase {
    const char* name;
    fake::FakeUnitBehaviour unit;
    std::vector<std::string> extra; // after FILE --port PORT
    ExitCode code;
    const char* out;
    const char* errHolds;
};

// Each row runs the send command in-process against its own fake unit. Rows that stop at the
// command line must also leave the unit untouched.
TEST(DeviceCommands, SendEndsAsTheUnitAnswers) {
    // With no model and no replies, the model query goes unanswered. With --pace the send goes
    // ahead without awaiting replies ("paced"); without it, the send stops before any preset
    // ("no_answer").
    fake::FakeUnitBehaviour silent = Unit();
    silent.model.reset();
    silent.replies = false;
    fake::FakeUnitBehaviour hangUp = Unit();
    // The fake unit hangs up at its second message, so the send fails partway and stderr carries
    // the advice about power and cable.
    hangUp.hangUpAtMessage = 2;
    // clang-format off
    const SendCase cases[] = {
        {"confirmed",     Unit(),  {},                       ExitCode::Success, "3 presets sent; the unit confirmed every message.\n", ""},
        {"to_bank_C",     Unit(),  {"--bank", "c"},          ExitCode::Success, "3 presets sent; the unit confirmed every message.\n", ""},
        {"paced",         silent,  {"--pace", "0"},          ExitCode::Success, "3 presets sent at a pace of 0 ms. Nothing was confirmed: the unit's replies were not awaited. The unit did not answer the model query either, so its model was not checked.\n", ""},
        {"no_answer",     silent,  {"--timeout", "200"},     ExitCode::Failure, "", "kestrune-cli: The unit did not answer the model query within 200 ms. Nothing was sent."},
        {"hang_up",       hangUp,  {},                       ExitCode::Failure, "", "Check that the unit is on and its USB cable plugged in.\n"},
        {"bank_D",        Unit(),  {"--bank", "D"},          ExitCode::Usage,   "", "kestrune-cli: Axe-Fx II has no bank D. Nothing was sent.\nTry 'kestrune-cli send --help'.\n"},
        {"bank_G",        Unit(),  {"--bank", "G"},          ExitCode::Usage,   "", "kestrune-cli: --bank takes a letter from A to F, not 'G'\n"},
        {"pace_word",     Unit(),  {"--pace", "fast"},       ExitCode::Usage,   "", "kestrune-cli: --pace takes a whole number of milliseconds from 0 to 86400000, not 'fast'\n"},
        {"timeout_0",     Unit(),  {"--timeout", "0"},       ExitCode::Usage,   "", "--timeout takes a whole number of milliseconds from 1 to 86400000, not '0'\n"},
        {"timeout_a_day_on", Unit(), {"--timeout", "86400001"}, ExitCode::Usage, "", "kestrune-cli: --timeout takes a whole number of milliseconds from 1 to 86400000, not '86400001'\n"},
        {"pace_below_0",  Unit(),  {"--pace", "-1"},         ExitCode::Usage,   "", "kestrune-cli: --pace takes a whole number of milliseconds from 0 to 86400000, not '-1'\n"},
        {"pace_a_day_on", Unit(),  {"--pace", "86400001"},   ExitCode::Usage,   "", "--pace takes a whole number of milliseconds from 0 to 86400000, not '86400001'"},
        {"port_twice",    Unit(),  {"--port", ""},           ExitCode::Usage,   "", "kestrune-cli: option --port given twice\n"},
        {"unknown",       Unit(),  {"--fast"},               ExitCode::Usage,   "", "kestrune-cli: send: unknown option '--fast'\nTry 'kestrune-cli send --help'.\n"},
    };
    // clang-format on
    for (const SendCase& row : cases) {
        // The row's name is attached to every failure inside this iteration of the loop.
        SCOPED_TRACE(row.name);
        // A new directory and a new fake unit for each row, so what one row sent is never counted
        // for the next.
        const fixtures::TempDir dir;
        const fs::path file = dir.Path() / "three.syx";
        // Three presets, which is where the "3 presets sent" in the expected output comes from.
        fixtures::WriteFile(file, fake::NumberedBank(0, 3));
        fake::FakeUnit unit(row.unit);
        // Units without banks to read back: the send alone.
        std::vector<std::string> args{"send", file.string(), "--port", unit.PortPath(),
                                      "--no-backup"};
        // The row's options follow the fixed --port, so "port_twice" trips the check for a
        // repeated option before its empty value is looked at.
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        const CliRun run = RunCommand(args);
        EXPECT_EQ(run.code, row.code);
        EXPECT_EQ(run.out, row.out);
        EXPECT_NE(run.err.find(row.errHolds), std::string::npos) << run.err;
        // A usage error must be caught before the model query, so the fake unit may have received
        // nothing at all.
        if (row.code == ExitCode::Usage) {
            EXPECT_TRUE(unit.Received().empty()) << "a usage error talked to the unit";
        }
    }
}

// A single preset into a chosen slot, or the edit buffer: the header the unit gets (bytes 6, 7
// and the check byte 10, written out by hand), and where the unit holds it afterwards.
TEST(DeviceCommands, APresetGoesToTheSlotChosen) {
    // One slot case. The expected header bytes are written out by hand rather than computed, so a
    // wrong encoder cannot agree with itself.
    struct Case {
        const char* name;
        uint8_t model;
        std::vector<std::string> place;
        std::array<uint8_t, 3> header; // bytes 6, 7, 10 of the header sent
        // The key in the unit's memory is bank index times 128 plus the slot: B012 gives 1 * 128 +
        // 12 = 140, and F127 gives 5 * 128 + 127 = 767.
        std::optional<int> heldAt;     // none: nothing stored changes
    };
    // clang-format off
    const Case cases[] = {
        {"B012",        0x03, {"--slot", "B012"},   {0x01, 0x0C, 0x6C}, 140},
        {"a000",        0x03, {"--slot", "a000"},   {0x00, 0x00, 0x61}, 0},
        {"XL F127",     0x06, {"--slot", "F127"},   {0x05, 0x7F, 0x1E}, 5 * 128 + 127},
        {"edit buffer", 0x03, {"--edit-buffer"},    {0x7F, 0x00, 0x1E}, std::nullopt},
    };
    // clang-format on
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const fixtures::TempDir dir;
        // An exported preset, numbered for the edit buffer, as most preset files are.
        fixtures::PresetShape shape = row.model == 0x03 ? fixtures::PresetShape{.name = "Lead"}
                                                        : fixtures::XlPreset("Lead", row.model);
        // The file's own bank index is 0x7F, so any header bytes that differ from it in the sent
        // copy come from --slot or --edit-buffer, not from the file.
        shape.bankIndex = 0x7F;
        const Bytes preset = fixtures::MakePreset(shape);
        fixtures::WriteFile(dir.Path() / "lead.syx", preset);
        fake::FakeUnitBehaviour behaviour;
        behaviour.model = row.model;
        // The model decides the memory's arguments: 3 and 32 for model 0x03, 6 and 64 otherwise.
        // The memory is filled beforehand so that a write to the wrong key shows up as a
        // difference.
        behaviour.memory =
            fake::MadeUpMemory(row.model == 0x03 ? 3 : 6, row.model, row.model == 0x03 ? 32 : 64);
        fake::FakeUnit unit(behaviour);
        // A snapshot taken before the send; afterwards the memory must equal it with at most one
        // entry replaced.
        const std::map<int, Bytes> before = unit.Memory();
        std::vector<std::string> args{"send", (dir.Path() / "lead.syx").string(), "--port",
                                      unit.PortPath()};
        args.insert(args.end(), row.place.begin(), row.place.end());
        const CliRun run = RunCommand(args);
        ASSERT_EQ(run.code, ExitCode::Success) << run.err;
        std::this_thread::sleep_for(50ms);
        const Bytes sent = unit.DumpReceived();
        // The send rewrites header bytes only, so what the unit got is as long as the file.
        ASSERT_EQ(sent.size(), preset.size());
        EXPECT_EQ((std::array<uint8_t, 3>{sent[6], sent[7], sent[10]}), row.header);
        std::map<int, Bytes> expected = before;
        // Only the chosen slot takes the exact bytes sent; the edit-buffer row has no key, and
        // stored memory must stay as it was.
        if (row.heldAt)
            expected[*row.heldAt] = sent;
        EXPECT_EQ(unit.Memory(), expected);
        // The rewritten header exists only in the copy sent; the preset file on disk keeps its
        // original bytes.
        EXPECT_EQ(fixtures::ReadFile(dir.Path() / "lead.syx"), preset) << "the file is not changed";
    }
}

// Every command here is wrong in how it places the preset, so each must end as a usage error with
// exactly the text shown, and the shared unit must never be talked to.
TEST(DeviceCommands, APlaceIsForASinglePresetOfTheModel) {
    const fixtures::TempDir dir;
    fixtures::WriteFile(dir.Path() / "lead.syx", fixtures::MakePreset({.name = "Lead"}));
    fixtures::WriteFile(dir.Path() / "two.syx", fake::NumberedBank(0, 2));
    fake::FakeUnit unit(Unit());
    const std::string lead = (dir.Path() / "lead.syx").string();
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    // D000 fails on the model (the default unit has no bank D), B128 on a slot number past 127,
    // B+12 on a sign the slot syntax does not take, two place options on their conflict, and
    // two.syx on holding more than one preset.
    const Case cases[] = {
        {{"send", lead, "--slot", "D000"},
         "kestrune-cli: Axe-Fx II has no bank D. Nothing was sent.\n"
         "Try 'kestrune-cli send --help'.\n"},
        {{"send", lead, "--slot", "B128"},
         "kestrune-cli: --slot takes a slot from A000 to F127, not 'B128'\n"
         "Try 'kestrune-cli send --help'.\n"},
        {{"send", lead, "--slot", "B+12"},
         "kestrune-cli: --slot takes a slot from A000 to F127, not 'B+12'\n"
         "Try 'kestrune-cli send --help'.\n"},
        {{"send", lead, "--slot", "B012", "--edit-buffer"},
         "kestrune-cli: --bank, --slot and --edit-buffer each choose where the presets go: give "
         "one of them\nTry 'kestrune-cli send --help'.\n"},
        {{"send", (dir.Path() / "two.syx").string(), "--edit-buffer"},
         "kestrune-cli: A place can be chosen for a single preset only; the file holds 2 "
         "presets. Nothing was sent.\nTry 'kestrune-cli send --help'.\n"},
    };
    for (const Case& row : cases) {
        std::vector<std::string> args = row.args;
        // --port goes after the row's own arguments, so every row also names a reachable unit.
        args.insert(args.end(), {"--port", unit.PortPath()});
        const CliRun run = RunCommand(args);
        EXPECT_EQ(run.code, ExitCode::Usage) << args[2];
        EXPECT_EQ(run.err, row.err);
    }
    std::this_thread::sleep_for(50ms);
    // A single fake unit serves all rows, so one check after the loop covers them all.
    EXPECT_TRUE(unit.Received().empty()) << "a wrong command line talked to the unit";
}

TEST(DeviceCommands, EmptyValuesAndTheEndOfOptions) {
    const fixtures::TempDir dir;
    // An empty value given with "=" is a usage error on its own; x.syx is never looked for.
    const CliRun emptyPort = RunCommand({"send", "x.syx", "--port="});
    EXPECT_EQ(emptyPort.code, ExitCode::Usage);
    EXPECT_EQ(emptyPort.err, "kestrune-cli: option --port needs a value that is not empty\n"
                             "Try 'kestrune-cli send --help'.\n");
    // A file whose name starts with a dash, after "--".
    const CliRun dashed = RunCommand(
        {"send", "--port", (dir.Path() / "none").string(), "--", (dir.Path() / "-x.syx").string()});
    EXPECT_EQ(dashed.code, ExitCode::Failure);
    EXPECT_NE(dashed.err.find("-x.syx: no such file. Nothing was sent."), std::string::npos)
        << dashed.err;
    const CliRun help = RunCommand({"send", "--help"});
    EXPECT_EQ(help.code, ExitCode::Success);
    EXPECT_TRUE(help.out.starts_with(
        "Usage: kestrune-cli send FILE [--port PORT] [--bank X | --slot SLOT | --edit-buffer]"));
}

TEST(DeviceCommands, CtrlCStopsBetweenTwoMessages) {
    const fixtures::TempDir dir;
    const fs::path file = dir.Path() / "three.syx";
    fixtures::WriteFile(file, fake::NumberedBank(0, 3));
    fake::FakeUnitBehaviour slow = Unit();
    // Slowing each reply by 5 ms keeps the send running long enough for the interrupt, raised 250
    // ms in, to land between two messages.
    slow.replyDelay = 5ms;
    fake::FakeUnit unit(slow);
    // The interrupt is raised from another thread while RunCommand blocks on this one, in the way
    // a signal handler would raise it.
    std::thread interrupter([] {
        std::this_thread::sleep_for(250ms);
        InterruptFlag::Raise();
    });
    const CliRun run =
        RunCommand({"send", file.string(), "--port", unit.PortPath(), "--no-backup"});
    // The thread is joined before any check, so the flag has been raised before the test looks at
    // it.
    interrupter.join();
    EXPECT_EQ(run.code, ExitCode::Failure);
    EXPECT_TRUE(run.err.starts_with("kestrune-cli: Stopped on request. ")) << run.err;
    // Only the " of 3" total is pinned down; how many presets went before the stop depends on
    // timing.
    EXPECT_NE(run.err.find(" of 3 w"), std::string::npos) << run.err;
    std::this_thread::sleep_for(50ms);
    // The first message received is the model query, so it is taken off before counting what the
    // send delivered.
    const size_t taken = unit.Received().size() - 1; // after the model query
    EXPECT_GT(taken, 0u);
    EXPECT_LT(taken, 3u * 34u);
    // The flag is cleared when the run ends, so a later command does not start out stopped.
    EXPECT_FALSE(InterruptFlag::Raised()) << "the flag stands only while the unit is talked to";
}

TEST(DeviceCommands, ReceiveWritesTheBankOnlyWhenWhole) {
    const fixtures::TempDir dir;
    const fs::path target = dir.Path() / "backup.syx";
    fake::FakeUnitBehaviour behaviour = Unit();
    // The fake unit answers a dump request with these bytes, and a whole bank must be written to
    // the file unchanged.
    behaviour.dumpAnswer = fake::NumberedBank(2);
    {
        fake::FakeUnit unit(behaviour);
        const CliRun run = RunCommand({"receive", "--bank", "C", "-o", target.string(), "--port",
                                       unit.PortPath(), "--silence", "300"});
        EXPECT_EQ(run.code, ExitCode::Success) << run.err;
        EXPECT_EQ(run.out, "Bank C received: 128 presets written to " + target.string() + ".\n");
        EXPECT_TRUE(fixtures::ReadFile(target) == behaviour.dumpAnswer);
    }
    {
        // An existing file at the target: without --force the command refuses before it asks the
        // unit for anything, and the old bytes stay.
        fixtures::WriteFile(target, Bytes{1, 2, 3});
        fake::FakeUnit unit(behaviour);
        const CliRun kept = RunCommand({"receive", "--bank", "C", "-o", target.string(), "--port",
                                        unit.PortPath(), "--silence", "300"});
        EXPECT_EQ(kept.code, ExitCode::Failure);
        EXPECT_NE(kept.err.find("Add --force to replace it."), std::string::npos) << kept.err;
        EXPECT_TRUE(fixtures::ReadFile(target) == (Bytes{1, 2, 3}));
        EXPECT_TRUE(unit.Received().empty())
            << "the unit was asked for a dump that could not be kept";

        // The same fake unit, now with --force: the dump is requested and replaces the file.
        const CliRun forced = RunCommand({"receive", "--bank", "C", "-o", target.string(), "--port",
                                          unit.PortPath(), "--silence", "300", "--force"});
        EXPECT_EQ(forced.code, ExitCode::Success) << forced.err;
        EXPECT_TRUE(fixtures::ReadFile(target) == behaviour.dumpAnswer);
    }
    // clang-format off
    const struct { const char* name; std::vector<std::string> args; const char* err; } kUsage[] = {
        {"neither",   {"receive", "-o", "x.syx"},                           "receive needs one of --bank X, --system or --cab N"},
        {"both",      {"receive", "--bank", "A", "--system", "-o", "x.syx"}, "receive needs one of --bank X, --system or --cab N"},
        {"bank_cab",  {"receive", "--bank", "A", "--cab", "6", "-o", "x.syx"}, "receive needs one of --bank X, --system or --cab N"},
        {"cab_0",     {"receive", "--cab", "0", "-o", "x.syx"},             "--cab takes a user cab from 1 to 1024, not '0'"},
        {"cab_1025",  {"receive", "--cab", "1025", "-o", "x.syx"},          "--cab takes a user cab from 1 to 1024, not '1025'"},
        {"no_file",   {"receive", "--system"},                              "receive needs -o FILE"},
        {"empty_o",   {"receive", "--system", "-o", ""},                    "option -o needs a value that is not empty"},
        {"operand",   {"receive", "--system", "-o", "x.syx", "y.syx"},      "receive takes no operand"},
        {"timeout_a_day_on", {"receive", "--system", "-o", "x.syx", "--timeout", "86400001"}, "kestrune-cli: --timeout takes a whole number of milliseconds from 1 to 86400000, not '86400001'\n"},
        {"silence_0", {"receive", "--system", "-o", "x.syx", "--silence", "0"}, "kestrune-cli: --silence takes a whole number of milliseconds from 1 to 86400000, not '0'\n"},
    };
    // clang-format on
    for (const auto& row : kUsage) {
        const CliRun run = RunCommand(row.args);
        EXPECT_EQ(run.code, ExitCode::Usage) << row.name;
        EXPECT_NE(run.err.find(row.err), std::string::npos) << row.name << ": " << run.err;
    }
    // No usage row may have created x.syx in the working directory.
    EXPECT_FALSE(fs::exists("x.syx"));
}

// compare's records quote names as info does, whatever they hold; the edit buffer's preset is
// left out with a sentence, and a file of nothing else cannot be compared.
TEST(DeviceCommands, CompareQuotesNamesAndLeavesTheEditBufferOut) {
    const fixtures::TempDir dir;
    const std::string mine = (dir.Path() / "mine.syx").string();
    const std::string other = (dir.Path() / "other.syx").string();
    const std::string scratch = (dir.Path() / "scratch.syx").string();
    // Numbered 127 * 128, that is, bank index 127 and slot 0, the same numbering as the preset
    // sent to the edit buffer above.
    const Bytes editBuffer = fake::NumberedPreset("Scratch", 127 * 128);
    // The names in mine.syx test quoting: a double quote is escaped as \", a backslash is doubled,
    // and the DEL byte is printed as \x7F.
    fixtures::WriteFile(mine, fixtures::Concat({editBuffer, fake::NumberedPreset("Say \"hi\"", 0),
                                                fake::NumberedPreset("Back\\slash", 1),
                                                fake::NumberedPreset("Del\x7F", 2)}));
    fixtures::WriteFile(other, fixtures::Concat({fake::NumberedPreset("Say \"hi\"", 0),
                                                 fake::NumberedPreset("Slash", 1)}));
    fixtures::WriteFile(scratch, editBuffer);

    const CliRun compared = RunCommand({"compare", mine, other});
    EXPECT_EQ(compared.code, ExitCode::Success) << compared.err;
    // Each record gives the slot, the verdict, then other's name and mine's name. other.syx has
    // nothing at A002, so that name is an empty pair of quotes.
    EXPECT_EQ(compared.out, "A000\tsame\t\"Say \\\"hi\\\"\"\t\"Say \\\"hi\\\"\"\n"
                            "A001\tdiffers\t\"Slash\"\t\"Back\\\\slash\"\n"
                            "A002\tdiffers\t\"\"\t\"Del\\x7F\"\n");
    // Stderr carries the note about the left-out edit-buffer preset and the count: 2 of the 3
    // presets left differ.
    EXPECT_EQ(compared.err, "kestrune-cli: The preset at place 1 of " + mine +
                                " is for the edit buffer and was left out: nothing reads the edit "
                                "buffer back.\n2 of 3 presets differ from those in " +
                                other + ".\n");

    // With only the edit-buffer preset there is nothing to compare, so the run fails and stdout
    // stays empty.
    const CliRun onlyEditBuffer = RunCommand({"compare", scratch, other});
    EXPECT_EQ(onlyEditBuffer.code, ExitCode::Failure);
    EXPECT_EQ(onlyEditBuffer.out, "");
    EXPECT_EQ(onlyEditBuffer.err, "kestrune-cli: " + scratch +
                                      " holds only a preset for the edit buffer, which nothing "
                                      "reads back: there is nothing to compare.\n");
}

TEST(DeviceCommands, PortsListsOneALineOrSaysWhyThereIsNone) {
    // The directory persists across every run below, so files written for one case are still there
    // for the later ones.
    const fixtures::TempDir dir; // the root of the /proc and /sys the discovery reads
    // Runs PortsCommand with a lister that returns the given list, and collects its exit code and
    // both streams.
    const auto run = [&](device::t_port_list list) {
        PortsCommand ports([list] { return list; }, dir.Path());
        std::ostringstream out;
        std::ostringstream err;
        const ExitCode code = ports.Run({}, out, err);
        return CliRun{code, out.str(), err.str()};
    };
    const auto writeText = [](const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        fixtures::WriteFile(path, Bytes(text.begin(), text.end()));
    };
    device::t_midi_port unit{"hw:1,0", "AXE-FX II", "AXE-FX II MIDI 1", "/dev/snd/midiC1D0",
                             1,        0,           std::nullopt,       "",
                             false};
    unit.sequencer = device::t_sequencer_address{20, 0};
    // A port with a sequencer address prints it as CLIENT:PORT in the first column; the unit's
    // port is tagged "unit".
    const CliRun listed = run({{unit}, 0});
    EXPECT_EQ(listed.code, ExitCode::Success);
    EXPECT_EQ(listed.out, "20:0\thw:1,0\tAXE-FX II: AXE-FX II MIDI 1\tunit\n");
    EXPECT_EQ(listed.err, "");

    // The unit found by its card's USB id, whatever its name; a raw port alone has an empty
    // sequencer column.
    device::t_midi_port odd{"hw:2,0",     "USB Device", "MIDI 1", "/dev/snd/midiC2D0", 2, 0,
                            std::nullopt, "",           false};
    // The usbid file under card 2 marks that card as the unit's, so the port is tagged "unit" even
    // though its name says nothing of the unit.
    writeText(dir.Path() / "proc/asound/card2/usbid", "2466:8003\n");
    const CliRun byUsbId = run({{odd}, 0});
    EXPECT_EQ(byUsbId.out, "\thw:2,0\tUSB Device: MIDI 1\tunit\n");

    // An empty list still exits with Success; stderr explains that no port was found.
    const CliRun none = run({});
    EXPECT_EQ(none.code, ExitCode::Success);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err,
              "kestrune-cli: no MIDI port found. Is the unit switched on and its USB cable plugged "
              "in? On Linux the unit's USB interface also needs its firmware loaded when it is "
              "plugged in (a udev rule that runs fxload).\n");

    // With a device of the unit's vendor in sysfs but no port, the message names the vendor id and
    // the steps for the firmware.
    writeText(dir.Path() / "sys/bus/usb/devices/1-1/idVendor", "2466\n");
    writeText(dir.Path() / "sys/bus/usb/devices/1-1/idProduct", "0003\n");
    const CliRun withoutFirmware = run({});
    EXPECT_EQ(withoutFirmware.err,
              "kestrune-cli: no MIDI port found. A USB device of the unit's maker (vendor id 2466) "
              "is attached but has no MIDI port. The unit's USB interface (2466:0003) has no "
              "firmware yet, so the unit has no MIDI port. Take the firmware file from the maker's "
              "driver package, put it at /lib/firmware/kestrune/axefx2load.hex, install fxload, "
              "then plug the unit in again: Kestrune's udev rule loads it.\n");
    EXPECT_NE(withoutFirmware.err.find("vendor id 2466"), std::string::npos);
    EXPECT_NE(withoutFirmware.err.find("/lib/firmware/kestrune/axefx2load.hex"), std::string::npos);

    // Other ports listed, the unit still waiting for its firmware: the list, and why the unit
    // is not in it.
    device::t_midi_port keyboard{
        "hw:3,0", "Keystation", "Keystation 1", "/dev/snd/midiC3D0", 3, 0, std::nullopt, "", false};
    // Other ports are still listed on stdout while stderr explains why the unit is missing,
    // because the sysfs files written above are still in place.
    const CliRun besideOthers = run({{keyboard}, 0});
    EXPECT_EQ(besideOthers.code, ExitCode::Success);
    EXPECT_EQ(besideOthers.out, "\thw:3,0\tKeystation: Keystation 1\n");
    EXPECT_EQ(besideOthers.err,
              "kestrune-cli: The unit's USB interface (2466:0003) has no firmware yet, so the unit "
              "has no MIDI port. Take the firmware file from the maker's driver package, put it at "
              "/lib/firmware/kestrune/axefx2load.hex, install fxload, then plug the unit in again: "
              "Kestrune's udev rule loads it.\n");

    // The list's second field carries a negative errno, and its system text goes into the message;
    // this case is the only one that exits with Failure.
    const CliRun failed = run({{}, -ENOMEM});
    EXPECT_EQ(failed.code, ExitCode::Failure);
    EXPECT_EQ(failed.err, "kestrune-cli: The sound cards could not be listed: Cannot allocate "
                          "memory.\n");
}

TEST(DeviceCommands, ProgressLineOnlyWhenShown) {
    std::ostringstream out;
    std::ostringstream err;
    // Services over string streams, so IsTerminal reports false and the progress line is off until
    // it is switched on.
    CliServices services({}, out, err);
    services.ReportProgress({0, 4, "A000 Clean"});
    EXPECT_EQ(err.str(), "") << "not a terminal: no progress line";
    EXPECT_FALSE(CliServices::IsTerminal(err));

    // Switching the line on by hand stands in for a terminal. Each report starts with a carriage
    // return and the ANSI erase-to-end-of-line, so it overwrites the last one.
    services.SetProgressShown(true);
    services.ReportProgress({0, 4, "A000 Clean"});
    EXPECT_EQ(err.str(), "\r\033[K0 of 4 presets, now A000 Clean");
    // The first report has no rate; after some time has passed, a later report adds presets per
    // second and the time left.
    std::this_thread::sleep_for(20ms);
    services.ReportProgress({2, 4, "A002 Lead"});
    EXPECT_NE(err.str().find("\r\033[K2 of 4 presets, now A002 Lead, "), std::string::npos);
    EXPECT_NE(err.str().find(" presets/s, 0:00 left"), std::string::npos) << err.str();
    // Reporting the last preset ends the line with a newline, so whatever is printed next starts
    // on a fresh line.
    services.ReportProgress({4, 4, "A003 End"});
    const std::string last = err.str().substr(err.str().rfind("\033[K") + 3);
    EXPECT_TRUE(last.starts_with("4 of 4 presets, ")) << last;
    EXPECT_TRUE(err.str().ends_with("left\n")) << "the line ends when all are done";
    services.EndProgressLine();
    EXPECT_TRUE(err.str().ends_with("left\n")) << "and is not ended twice";
}

} // namespace
