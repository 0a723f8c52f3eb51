/*
 * Tests the device workflows that send a dump file to a unit and receive a bank from one. Each
 * case runs against a fake unit on a terminal port, with scripted UI services and its own
 * temporary folder. The fake's behaviour struct decides what the unit does: whether and how it
 * replies, where it fails or hangs up, how fast it answers, and a hook run while it answers.
 * Sending cases check the outcome kind, preset counts, message text and how many messages the fake
 * took, and that a bad file is refused before any port is opened. Receiving cases check that only
 * a whole dump of the unit's own model is written, that the folder is checked before the unit is
 * asked, and that nothing that takes the target's name mid-receive is written through.
 */
#include "unit/DeviceWorkflows.h"

#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/MarkedAdvice.h"
#include "support/QtPaths.h"
#include "support/ScriptedUiServices.h"
#include "support/UnitDumps.h"

#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using fixtures::Bytes;
using Kind = DeviceOutcome::Kind;
using namespace std::chrono_literals;

using fixtures::ToQString;

// Default unit answers the model query with 3; passing std::nullopt gives a unit that does not
// answer it, which the no_answer row turns into Kind::NoAnswer.
fake::FakeUnitBehaviour Unit(std::optional<uint8_t> model = 3) {
    fake::FakeUnitBehaviour unit;
    unit.model = model;
    return unit;
}

// Starts from the default unit and lets a lambda adjust it, so each table row builds its unit in
// one expression.
template <typename Change> fake::FakeUnitBehaviour UnitThat(Change change) {
    fake::FakeUnitBehaviour unit = Unit();
    change(unit);
    return unit;
}

// A send as it was before sends kept what they overwrite: what these cases look at is the send
// itself, to units that hold nothing to read back.
SendRequest Unkept(const QString& file, const QString& port, std::optional<int> bank,
                   int timeoutMs) {
    SendRequest request;
    request.file = file;
    request.reach.port = port;
    // An empty bank keeps each preset's own numbering, as in
    // SendTakesTheBytesGivenWithoutReadingTheFile, where a preset numbered 3 lands in place 3; 1
    // renumbers to bank B.
    request.bankIndex = bank;
    request.reach.timeout = std::chrono::milliseconds(timeoutMs);
    request.keepOverwritten = false;
    return request;
}

// A preset is 34 messages: header, 32 data blocks, footer.
constexpr int kMessagesAPreset = 34;

// One row of the send table; presetsDone and messagesReceived are what the workflow and the fake
// must agree on when the send ends.
struct SendCase {
    const char* name;
    fake::FakeUnitBehaviour unit;
    int presets;       // in the file, numbered for bank A
    int cancelAtCheck; // ScriptedUiServices: CancelRequested says yes from this check on
    Kind kind;
    int presetsDone;
    size_t messagesReceived; // dump messages the fake took
    const char* messageHolds;
};

// Worked rows: with errorAtMessage 40, messages 0..33 are the first preset and 40 lies in the
// second, so 1 preset is done and 41 messages were taken. With hangUpAtMessage 3, 4 were taken. A
// silent unit takes only the first message. Cancelling from check 39 stops after 39 messages, one
// whole preset.
TEST(DeviceWorkflows, SendFileAsTheUnitAnswers) {
    // clang-format off
    const SendCase cases[] = {
        {"sent",             Unit(),                                                        2, -1, Kind::Done,          2, 2 * kMessagesAPreset, "2 presets sent; the unit confirmed every message."},
        {"unit_error_at_k",  UnitThat([](auto& u) { u.errorAtMessage = 40; u.errorCode = 1; }), 2, -1, Kind::UnitError,     1, 41,                  "A001"},
        {"timeout",          UnitThat([](auto& u) { u.replies = false; }),                  1, -1, Kind::Timeout,       0, 1,                   "did not reply"},
        {"hang_up",          UnitThat([](auto& u) { u.hangUpAtMessage = 3; }),              1, -1, Kind::PortGone,      0, 4,                   "Check that the unit is on"},
        {"cancel_halfway",   Unit(),                                                        2, kMessagesAPreset + 5, Kind::Cancelled, 1, kMessagesAPreset + 5, "Stopped on request. 1 preset of 2 was sent"},
        {"model_mismatch",   Unit(6),                                                       1, -1, Kind::ModelMismatch, 0, 0,                   "Nothing was sent."},
        {"no_answer",        Unit(std::nullopt),                                            1, -1, Kind::NoAnswer,      0, 0,                   "Nothing was sent."},
    };
    // clang-format on
    for (const SendCase& row : cases) {
        // SCOPED_TRACE adds the row name to every failure reported inside this iteration.
        SCOPED_TRACE(row.name);
        const fixtures::TempDir dir;
        const auto file = dir.Path() / "send.syx";
        // The file holds row.presets presets numbered from the start of bank A.
        fixtures::WriteFile(file, fake::NumberedBank(0, static_cast<size_t>(row.presets)));
        ScriptedUiServices services;
        services.cancelAtCheck = row.cancelAtCheck;
        DeviceOutcome outcome;
        std::vector<Bytes> received;
        {
            // The fake, and the workflows that use its port, live only in this inner block, so the
            // unit is stopped and gone before the checks below run.
            fake::FakeUnit unit(row.unit);
            DeviceWorkflows workflows(services, fixtures::MarkedAdvice());
            SendRequest request;
            request.file = ToQString(file);
            request.reach.port = QString::fromStdString(unit.PortPath());
            request.reach.timeout = std::chrono::milliseconds(300);
            request.keepOverwritten = false;
            // The 300 ms timeout keeps the silent-unit row short.
            outcome = workflows.SendFile(request);
            // Waiting until the fake has taken everything written, then stopping it, lets
            // Received() count every message the workflow sent.
            EXPECT_TRUE(unit.WaitUntilAllTaken());
            unit.Stop();
            received = unit.Received();
        }
        EXPECT_EQ(outcome.kind, row.kind) << outcome.message.toStdString();
        EXPECT_EQ(outcome.presetsDone, row.presetsDone);
        EXPECT_EQ(outcome.presetTotal, row.presets);
        EXPECT_EQ(outcome.path, ToQString(file));
        EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(row.messageHolds)))
            << outcome.message.toStdString();
        // Every row, even a model mismatch, sends the model query first; the check also keeps
        // size() - 1 below from wrapping around on an empty vector.
        ASSERT_FALSE(received.empty());
        // The model query first, then the dump's messages and nothing after a stop.
        EXPECT_EQ(received.size() - 1, row.messagesReceived);
        EXPECT_TRUE(services.events.empty()) << "a device workflow never shows anything itself";
    }
}

// Two presets numbered 3 and 4 for bank A are sent to bank index 1. Progress must come three
// times: once before each preset, naming its new place, and once more at the end with done equal
// to the total.
TEST(DeviceWorkflows, SendReportsEachPresetAndTheEnd) {
    const fixtures::TempDir dir;
    const auto file = dir.Path() / "two.syx";
    fixtures::WriteFile(file, fixtures::Concat({fake::NumberedPreset("Clean", 3),
                                                fake::NumberedPreset("Lead", 4)}));
    ScriptedUiServices services;
    fake::FakeUnit unit(Unit());
    DeviceWorkflows workflows(services, fixtures::MarkedAdvice());
    const DeviceOutcome outcome = workflows.SendFile(
        Unkept(ToQString(file), QString::fromStdString(unit.PortPath()), 1, 500));
    ASSERT_EQ(outcome.kind, Kind::Done) << outcome.message.toStdString();
    ASSERT_EQ(services.progress.size(), 3u);
    EXPECT_EQ(services.progress[0].done, 0);
    EXPECT_EQ(services.progress[0].total, 2);
    // The first report already carries the renumbered place and the preset name, with nothing done
    // yet.
    EXPECT_EQ(services.progress[0].text, QStringLiteral("B003 Clean"));
    EXPECT_EQ(services.progress[2].done, 2);
    // Renumbered for bank B in the messages sent.
    EXPECT_EQ(unit.DumpReceived()[6], 1);
}

// Bytes the caller read already are the ones sent: the file is not read again, so one changed
// (or gone) since then changes nothing of what reaches the unit.
TEST(DeviceWorkflows, SendTakesTheBytesGivenWithoutReadingTheFile) {
    // The path is never written to, so a workflow that read the file would fail instead of
    // sending.
    const fixtures::TempDir dir;
    const auto file = dir.Path() / "gone.syx";
    const Bytes read = fixtures::Concat({fake::NumberedPreset("Clean", 3)});
    fake::FakeUnitBehaviour behaviour = Unit();
    // The fake starts with some memory, so the expected map below shows that the send changes
    // place 3 alone.
    behaviour.memory = fake::MadeUpMemory(1);
    fake::FakeUnit unit(behaviour);
    std::map<int, Bytes> expected = unit.Memory();
    // The sent preset was numbered 3 and no bank was asked, so it replaces exactly place 3.
    expected[3] = read;
    ScriptedUiServices services;
    SendRequest request =
        Unkept(ToQString(file), QString::fromStdString(unit.PortPath()), std::nullopt, 500);
    request.fileBytes = std::make_shared<const std::vector<uint8_t>>(read);
    const DeviceOutcome outcome =
        DeviceWorkflows(services, fixtures::MarkedAdvice()).SendFile(request);
    ASSERT_EQ(outcome.kind, Kind::Done) << outcome.message.toStdString();
    EXPECT_EQ(unit.DumpReceived(), read);
    EXPECT_EQ(unit.Memory(), expected);
    // The file still does not exist after a Done send, so the bytes came from request.fileBytes
    // alone.
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Four refusals share one fake unit: a missing file, a file that is not a dump, bank index 3,
// which the model lacks, and a port node that does not exist.
TEST(DeviceWorkflows, SendRefusesWhatCannotGo) {
    const fixtures::TempDir dir;
    ScriptedUiServices services;
    DeviceWorkflows workflows(services, fixtures::MarkedAdvice());
    fake::FakeUnit unit(Unit());
    const QString port = QString::fromStdString(unit.PortPath());

    const DeviceOutcome missing =
        workflows.SendFile(Unkept(ToQString(dir.Path() / "none.syx"), port, {}, 300));
    EXPECT_EQ(missing.kind, Kind::CouldNotRead);
    EXPECT_TRUE(missing.message.contains(QStringLiteral("no such file")))
        << missing.message.toStdString();

    const auto text = dir.Path() / "text.syx";
    fixtures::WriteFile(text, Bytes{'h', 'i'});
    EXPECT_EQ(workflows.SendFile(Unkept(ToQString(text), port, {}, 300)).kind, Kind::NotADump);

    const auto bank = dir.Path() / "bank.syx";
    fixtures::WriteFile(bank, fake::NumberedBank(0, 2));
    const DeviceOutcome noBankD = workflows.SendFile(Unkept(ToQString(bank), port, 3, 300));
    EXPECT_EQ(noBankD.kind, Kind::BankNotOfModel) << noBankD.message.toStdString();

    const DeviceOutcome noNode =
        workflows.SendFile(Unkept(ToQString(bank), ToQString(dir.Path() / "midiC9D9"), {}, 300));
    EXPECT_EQ(noNode.kind, Kind::NoPort) << noNode.message.toStdString();
    // None of the refused sends reached the unit with a dump.
    EXPECT_TRUE(unit.DumpReceived().empty());
}

// A file that cannot be sent is refused for what it is, before any port is opened: the port
// named does not exist, and would say so first.
TEST(DeviceWorkflows, SendChecksTheFileBeforeAnyPort) {
    // Every row names a port that does not exist, so any kind other than NoPort shows that the
    // file was judged first.
    struct FileCase {
        const char* name;
        Bytes bytes;
        // 256 << 20 is 268435456 bytes; resizing instead of writing keeps the test from filling
        // the disk.
        uint64_t sparseSize; // when not 0: a file of zeros this large instead
        std::optional<int> bank;
        Kind kind;
        const char* messageHolds;
    };
    // Two copies of this preset both target A005, which is the two_for_one_slot collision.
    // Dropping its last byte gives the cut_short row.
    const Bytes preset5 = fake::NumberedPreset("Five", 5);
    // clang-format off
    const FileCase cases[] = {
        {"larger_than_any_dump", {},                                  uint64_t{256} << 20, {}, Kind::NotADump,       "holds 268435456 bytes, more than"},
        {"two_for_one_slot",     fixtures::Concat({preset5, preset5}), 0,                  {}, Kind::NotADump,       "both go to A005. Nothing was sent."},
        {"two_banks_to_one",     fake::NumberedBank(0, 129),           0,                  2,  Kind::NotADump,       "places 1 and 129"},
        {"numbered_for_bank_D",  fake::NumberedBank(3, 1),             0,                  {}, Kind::NotADump,       "D000"},
        {"bank_D_asked",         preset5,                              0,                  3,  Kind::BankNotOfModel, "Axe-Fx II has no bank D."},
        {"cut_short",            Bytes(preset5.begin(), preset5.end() - 1), 0,             {}, Kind::NotADump,       "Nothing was sent."},
    };
    // clang-format on
    for (const FileCase& row : cases) {
        SCOPED_TRACE(row.name);
        const fixtures::TempDir dir;
        const auto file = dir.Path() / "send.syx";
        fixtures::WriteFile(file, row.bytes);
        // resize_file pads the empty file with zero bytes up to the given size.
        if (row.sparseSize > 0)
            std::filesystem::resize_file(file, row.sparseSize);
        ScriptedUiServices services;
        DeviceWorkflows workflows(services, fixtures::MarkedAdvice());
        const DeviceOutcome outcome = workflows.SendFile(
            Unkept(ToQString(file), ToQString(dir.Path() / "midiC9D9"), row.bank, 300));
        EXPECT_EQ(outcome.kind, row.kind) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(row.messageHolds)))
            << outcome.message.toStdString();
    }
}

// A port another program holds must come back as Kind::PortBusy, not as a missing port or a
// timeout.
TEST(DeviceWorkflows, SendToAPortHeldElsewhereIsBusy) {
    const fixtures::TempDir dir;
    const auto bank = dir.Path() / "bank.syx";
    fixtures::WriteFile(bank, fake::NumberedBank(0, 1));
    fake::FakeUnit unit(Unit());
    // A terminal opened exclusively stands for a raw MIDI port another program holds.
    const int holder = ::open(unit.PortPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // TIOCEXCL puts the terminal in exclusive mode: further opens fail with EBUSY unless the
    // caller is root.
    ASSERT_EQ(::ioctl(holder, TIOCEXCL), 0);
    ScriptedUiServices services;
    DeviceWorkflows workflows(services, fixtures::MarkedAdvice());
    const DeviceOutcome outcome = workflows.SendFile(
        Unkept(ToQString(bank), QString::fromStdString(unit.PortPath()), {}, 300));
    ::close(holder);
    // Under root the exclusive mode is ignored and the send goes through, so that case is skipped
    // rather than failed.
    if (::geteuid() == 0 && outcome.kind == Kind::Done)
        GTEST_SKIP() << "root opens an exclusive terminal all the same";
    EXPECT_EQ(outcome.kind, Kind::PortBusy) << outcome.message.toStdString();
}

// One row of the receive table; the target is written only when the dump is whole and the existing
// file may be replaced.
struct ReceiveCase {
    const char* name;
    Bytes dump;    // what the fake answers the request with
    bool existing; // a file stands under the target's name
    bool replace;
    Kind kind;
    bool written; // the target then holds the dump
    const char* messageHolds;
};

// The target must be written only when the whole 128-preset bank arrived and passed its checks.
// Otherwise the old file stays, or nothing is created at all.
TEST(DeviceWorkflows, ReceiveWritesOnlyAWholeDump) {
    const Bytes bankB = fake::NumberedBank(1);
    Bytes broken = bankB;
    broken[100] ^= 0x01; // a wrong check byte in the first data block
    const Bytes old{'o', 'l', 'd'};
    // clang-format off
    const ReceiveCase cases[] = {
        {"whole_bank",         bankB,                        false, false, Kind::Done,         true,  "Bank B received: 128 presets written to"},
        {"whole_bank_replace", bankB,                        true,  true,  Kind::Done,         true,  "Bank B received"},
        {"short_dump",         fake::NumberedBank(1, 127),   false, false, Kind::ShortDump,    false, "not 128"},
        {"broken_dump",        broken,                       false, false, Kind::BrokenDump,   false, ""},
        {"existing_kept",      bankB,                        true,  false, Kind::TargetExists, false, "already exists"},
    };
    // clang-format on
    for (const ReceiveCase& row : cases) {
        SCOPED_TRACE(row.name);
        const fixtures::TempDir dir;
        const auto target = dir.Path() / "backup.syx";
        if (row.existing)
            fixtures::WriteFile(target, old);
        fake::FakeUnitBehaviour behaviour = Unit();
        // The fake answers the workflow's request with exactly these bytes, whatever they hold.
        behaviour.dumpAnswer = row.dump;
        behaviour.noise = true;
        fake::FakeUnit unit(behaviour);
        ScriptedUiServices services;
        DeviceWorkflows workflows(services, fixtures::MarkedAdvice());
        ReceiveRequest request;
        request.bankIndex = 1;
        request.target = ToQString(target);
        request.replaceExisting = row.replace;
        request.reach.port = QString::fromStdString(unit.PortPath());
        request.reach.timeout = std::chrono::milliseconds(500);
        request.reach.silence = std::chrono::milliseconds(300);
        // Bank index 1 matches the numbering of bankB, so only a broken, short or blocked dump can
        // fail.
        const DeviceOutcome outcome = workflows.ReceiveBank(request);
        EXPECT_EQ(outcome.kind, row.kind) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(row.messageHolds)))
            << outcome.message.toStdString();
        EXPECT_EQ(outcome.path, ToQString(target));
        // Three outcomes: the target holds the bank byte for byte; or the pre-existing file keeps
        // its old bytes; or no target exists at all.
        if (row.written) {
            EXPECT_EQ(outcome.presetsDone, 128);
            EXPECT_TRUE(fixtures::ReadFile(target) == bankB) << "the bank, byte for byte";
        } else if (row.existing) {
            EXPECT_TRUE(fixtures::ReadFile(target) == old);
        } else {
            EXPECT_FALSE(std::filesystem::exists(target));
        }
        // Nothing but the target in the folder: no temporary file left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()),
                  row.written || row.existing ? 1 : 0);
    }
}

// Cancelling from check 102, three presets' worth of messages, stops the receive partway. Progress
// was reported before the cancel, and no file was created.
TEST(DeviceWorkflows, ReceiveTellsPresetsAsTheyCome) {
    const fixtures::TempDir dir;
    fake::FakeUnitBehaviour behaviour = Unit();
    behaviour.dumpAnswer = fake::NumberedBank(0);
    fake::FakeUnit unit(behaviour);
    ScriptedUiServices services;
    services.cancelAtCheck = 3 * kMessagesAPreset;
    DeviceWorkflows workflows(services, fixtures::MarkedAdvice());
    ReceiveRequest request;
    request.bankIndex = 0;
    request.target = ToQString(dir.Path() / "a.syx");
    request.reach.port = QString::fromStdString(unit.PortPath());
    request.reach.silence = std::chrono::milliseconds(300);
    const DeviceOutcome outcome = workflows.ReceiveBank(request);
    EXPECT_EQ(outcome.kind, Kind::Cancelled) << outcome.message.toStdString();
    EXPECT_FALSE(services.progress.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "a.syx"));
}

} // namespace

namespace {

// A file that takes the name while the dump comes is never replaced by it.
TEST(DeviceWorkflows, ReceiveNeverReplacesAFileThatAppearedMeanwhile) {
    // The bank arrives in 64 KiB pieces with 20 ms pauses, and the hook writes the target while
    // they come. The workflow must notice, keep the new file and leave only that one entry.
    const fixtures::TempDir dir;
    const auto target = dir.Path() / "backup.syx";
    fake::FakeUnitBehaviour behaviour = Unit();
    behaviour.dumpAnswer = fake::NumberedBank(0);
    behaviour.answerPiece = 64 * 1024;
    behaviour.answerPiecePause = 20ms;
    behaviour.whileAnswering = [&] { fixtures::WriteFile(target, Bytes{'n', 'e', 'w'}); };
    fake::FakeUnit unit(behaviour);
    ScriptedUiServices services;
    DeviceWorkflows workflows(services, fixtures::MarkedAdvice());
    ReceiveRequest request;
    request.bankIndex = 0;
    request.target = ToQString(target);
    request.reach.port = QString::fromStdString(unit.PortPath());
    request.reach.silence = std::chrono::milliseconds(400);
    const DeviceOutcome outcome = workflows.ReceiveBank(request);
    EXPECT_EQ(outcome.kind, Kind::TargetExists) << outcome.message.toStdString();
    EXPECT_EQ(outcome.path, ToQString(target));
    EXPECT_TRUE(fixtures::ReadFile(target) == (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace

namespace {

namespace fs = std::filesystem;

// A bank that takes about a second to come: time for another program to act meanwhile.
fake::FakeUnitBehaviour AnsweringSlowly(int bank) {
    // Bank numbering follows the argument, so the request's bank index can match it.
    fake::FakeUnitBehaviour unit = Unit();
    unit.dumpAnswer = fake::NumberedBank(bank);
    unit.answerPiece = 64 * 1024;
    unit.answerPiecePause = 80ms;
    return unit;
}

ReceiveRequest BankRequest(int bank, const fs::path& target, const fake::FakeUnit& unit,
                           bool replace = false) {
    // A one-second timeout and a 400 ms silence, shared by the remaining receive tests.
    ReceiveRequest request;
    request.bankIndex = bank;
    request.target = ToQString(target);
    request.replaceExisting = replace;
    request.reach.port = QString::fromStdString(unit.PortPath());
    request.reach.timeout = std::chrono::milliseconds(1000);
    request.reach.silence = std::chrono::milliseconds(400);
    return request;
}

// What stands under a name, links not followed.
enum class Entry { None, File, Link, Fifo, Other };

// symlink_status looks at the name itself, so a link is reported as Link even though its target is
// a regular file.
Entry EntryAt(const fs::path& path) {
    const fs::file_status status = fs::symlink_status(path);
    switch (status.type()) {
    case fs::file_type::not_found:
        return Entry::None;
    case fs::file_type::regular:
        return Entry::File;
    case fs::file_type::symlink:
        return Entry::Link;
    case fs::file_type::fifo:
        return Entry::Fifo;
    default:
        return Entry::Other;
    }
}

// Counts only the folder's direct entries, with links and FIFOs counted as one each.
size_t EntriesIn(const fs::path& folder) {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A backup never writes through what took its name while the dump came: a file, a link (its
// target keeps its bytes) or a FIFO planted by another program is left alone, and nothing is
// written. With a replace, a link that stood there is written through, but only while it still
// names what it named when the receive began.
TEST(DeviceWorkflows, ReceiveWritesOnlyThroughWhatStoodThereAtTheStart) {
    // Each row plants something at backup.syx while the fake answers, or keeps a link made before
    // the receive began, and says what must stand there afterwards.
    struct PlantCase {
        const char* name;
        bool replace;
        bool linkAtStart;                           // backup.syx -> victim.syx before the receive
        std::function<void(const fs::path&)> plant; // what another program does meanwhile
        Kind kind;
        Entry entryAfter;
        bool victimWritten; // victim.syx then holds the bank
    };
    const Bytes victimBytes{'k', 'e', 'e', 'p'};
    const auto plantFile = [](const fs::path& dir) {
        fixtures::WriteFile(dir / "backup.syx", Bytes{'n', 'e', 'w'});
    };
    const auto plantLink = [](const fs::path& dir) {
        fs::create_symlink(dir / "victim.syx", dir / "backup.syx");
    };
    const auto plantFifo = [](const fs::path& dir) {
        ASSERT_EQ(::mkfifo((dir / "backup.syx").c_str(), 0644), 0);
    };
    // Replaces the starting link with one to other.syx: still a link under the same name, but
    // naming something else.
    const auto retarget = [](const fs::path& dir) {
        fs::remove(dir / "backup.syx");
        fs::create_symlink(dir / "other.syx", dir / "backup.syx");
    };
    // clang-format off
    const PlantCase cases[] = {
        {"file_planted",          false, false, plantFile, Kind::TargetExists, Entry::File, false},
        {"link_planted",          false, false, plantLink, Kind::TargetExists, Entry::Link, false},
        {"fifo_planted",          false, false, plantFifo, Kind::TargetExists, Entry::Fifo, false},
        {"link_planted_forced",   true,  false, plantLink, Kind::TargetExists, Entry::Link, false},
        {"forced_link_kept",      true,  true,  {},        Kind::Done,         Entry::Link, true},
        {"forced_link_retargeted",true,  true,  retarget,  Kind::TargetExists, Entry::Link, false},
    };
    // clang-format on
    const Bytes bankB = fake::NumberedBank(1);
    // victim.syx and other.syx both start as "keep", so a write through either link shows up as
    // changed bytes.
    for (const PlantCase& row : cases) {
        SCOPED_TRACE(row.name);
        const fixtures::TempDir dir;
        const fs::path target = dir.Path() / "backup.syx";
        fixtures::WriteFile(dir.Path() / "victim.syx", victimBytes);
        fixtures::WriteFile(dir.Path() / "other.syx", victimBytes);
        if (row.linkAtStart)
            fs::create_symlink(dir.Path() / "victim.syx", target);
        fake::FakeUnitBehaviour behaviour = AnsweringSlowly(1);
        // Rows without a plant leave the hook unset, so the fake answers undisturbed.
        if (row.plant)
            behaviour.whileAnswering = [&] { row.plant(dir.Path()); };
        fake::FakeUnit unit(behaviour);
        ScriptedUiServices services;
        DeviceWorkflows workflows(services, fixtures::MarkedAdvice());
        const DeviceOutcome outcome =
            workflows.ReceiveBank(BankRequest(1, target, unit, row.replace));
        EXPECT_EQ(outcome.kind, row.kind) << outcome.message.toStdString();
        // Every refused row must give this exact message, naming the target path as given.
        if (row.kind == Kind::TargetExists) {
            EXPECT_EQ(outcome.message.toStdString(),
                      target.string() + " appeared while the dump came; it was left as it was, "
                                        "and nothing was written.");
        }
        EXPECT_EQ(EntryAt(target), row.entryAfter);
        EXPECT_TRUE(fixtures::ReadFile(dir.Path() / "victim.syx") ==
                    (row.victimWritten ? bankB : victimBytes));
        EXPECT_TRUE(fixtures::ReadFile(dir.Path() / "other.syx") == victimBytes);
        // Every row leaves backup.syx in some form beside victim.syx and other.syx, so any fourth
        // entry is a leftover temporary file.
        EXPECT_EQ(EntriesIn(dir.Path()), 3u) << "no temporary file left behind";
    }
}

// A backup that could never be written fails before the unit is asked for anything.
TEST(DeviceWorkflows, ReceiveLooksAtTheFolderBeforeTheUnitIsAsked) {
    struct FolderCase {
        const char* name;
        const char* target; // under the test's folder, where "file" is a regular file
        const char* messageHolds;
    };
    // clang-format off
    const FolderCase cases[] = {
        {"no_such_folder",   "missing/backup.syx", "Nothing was received."},
        {"file_as_a_folder", "file/backup.syx",    "is not a folder. Nothing was received."},
    };
    // clang-format on
    for (const FolderCase& row : cases) {
        SCOPED_TRACE(row.name);
        const fixtures::TempDir dir;
        // "file" is a regular file, so "file/backup.syx" puts a file where a folder must be.
        fixtures::WriteFile(dir.Path() / "file", Bytes{'x'});
        fake::FakeUnit unit(AnsweringSlowly(0));
        ScriptedUiServices services;
        DeviceWorkflows workflows(services, fixtures::MarkedAdvice());
        const fs::path target = dir.Path() / row.target;
        const DeviceOutcome outcome = workflows.ReceiveBank(BankRequest(0, target, unit));
        EXPECT_EQ(outcome.kind, Kind::CouldNotWrite) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.startsWith(
            ToQString(target).prepend(QStringLiteral("Could not write "))))
            << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.endsWith(QString::fromLatin1(row.messageHolds)))
            << outcome.message.toStdString();
        // The fake's received list is empty, not even the model query, so the folder failed the
        // job before the port was used.
        EXPECT_TRUE(unit.WaitUntilAllTaken());
        EXPECT_TRUE(unit.Received().empty()) << "the unit was not asked";
    }
}

// What the unit is decides the outcome: a model Kestrune does not know, or a dump of another
// model than the unit's, is a failed job and writes nothing.
TEST(DeviceWorkflows, ReceiveKeepsOnlyTheUnitsOwnModel) {
    // An unrecognised model byte in the unit's reply, or a dump built with other arguments than
    // the unit's default, must both fail and leave the folder empty.
    struct ModelCase {
        const char* name;
        fake::FakeUnitBehaviour unit;
        Kind kind;
    };
    // clang-format off
    const ModelCase cases[] = {
        {"unknown_model", UnitThat([](fake::FakeUnitBehaviour& u) { u.model = 0x12; u.dumpAnswer = fake::NumberedBank(0); }),
                          Kind::UnknownModel},
        {"xl_dump",       UnitThat([](fake::FakeUnitBehaviour& u) { u.dumpAnswer = fake::NumberedBank(0, 128, 6, 64); }),
                          Kind::ModelMismatch},
    };
    // clang-format on
    for (const ModelCase& row : cases) {
        SCOPED_TRACE(row.name);
        const fixtures::TempDir dir;
        fake::FakeUnit unit(row.unit);
        ScriptedUiServices services;
        DeviceWorkflows workflows(services, fixtures::MarkedAdvice());
        const DeviceOutcome outcome =
            workflows.ReceiveBank(BankRequest(0, dir.Path() / "a.syx", unit));
        EXPECT_EQ(outcome.kind, row.kind) << outcome.message.toStdString();
        // Succeeded() must be false for both kinds, not only the kind itself differing from Done.
        EXPECT_FALSE(outcome.Succeeded());
        EXPECT_EQ(EntriesIn(dir.Path()), 0u);
    }
}

} // namespace
