// Runs one command against a fake unit in this process, for the runs of the real kestrune-cli:
//   kestrune_fake_unit_run [fake options] -- PROGRAM ARGS...
// "@PORT@" in the arguments becomes the fake's port path. Exits with the program's status.
// Options: --model HEX | --silent, --reply-delay-ms N, --error-at K, --hang-up-at K, --noise,
//   --answer-bank B [--answer-count N]: the dump it answers a bank request with,
//   --answer-out FILE: that dump written to FILE, --received FILE: the dump messages it took,
//   --interrupt-after-ms N: SIGINT to the program after N ms, as Ctrl+C would send it,
//   --interrupt-after-messages K: SIGINT once the fake has taken K messages (the model query
//   and requests counted), unless the program ended first,
//   --held: the port held by this process for itself alone, as a raw MIDI port that another
//   program holds; the user nobody may open it otherwise (run the program as nobody: root
//   opens an exclusive terminal all the same),
//   --floods: heartbeats without a pause, all the time,
//   --answer-model HEX: the answered bank's presets of that model (64 data blocks for 06 and 07),
//   --status-every-ms N: a status message (function 23) this often, all the time,
//   --answer-piece N --answer-pause-ms M: the answer written N bytes at a time, M ms apart,
//   --cooked: the terminal left in its default (cooked) mode,
//   --plant-link-while-answering LINK TARGET: a link LINK -> TARGET made once the first piece of
//   the answer is written (with --answer-piece), as another program could while the dump comes,
//   --asked FILE: every message it took, the model query and requests included,
//   --node PATH: the fake sits on that device node (a virtual MIDI port of the real kernel)
//   instead of a pseudo-terminal; "@PORT@" is then not to be used,
//   --memory BANKS: the unit holds made-up presets in every slot of that many banks ("Unit A000"
//   ...), stores the whole presets it receives and answers bank requests from what it holds,
//   --hold FILE: the presets of FILE stored at their numbers (after --memory's),
//   --memory-out FOLDER: what it holds at the end, a file a bank (bank-A.syx ...), every preset
//   in slot order, back to back,
//   --system-out FILE: the system data it holds at the end, written to FILE: with a memory, the
//   Axe-Fx II's real system_backup.syx where the real dumps are (else 128 made-up preset-shaped
//   slots numbered 03 00..03 7F; 06 xx on an XL or XL+), each slot replaced by the one it
//   receives,
//   --system-changed: that system data with its slot 5 changed, as after a user's edit,
//   --no-session-end: function 42 left unanswered,
//   --firmware MAJOR.MINOR: the answer to the firmware version request (decimal numbers),
//   --firmware-wants-zeros: the short firmware request refused, only 08 00 00 answered,
//   --heartbeat-every-ms N, --clock-every-ms N: the tempo heartbeat, the MIDI clock this often,
//   --first-model HEX: the model byte of the next first answer to the model query (repeatable,
//   in order; --model's after them),
//   --signal-after-answers N SIGNAL: SIGNAL (INT, TERM or HUP) to the program once the fake has
//   written N answers to bank or system data requests whole,
//   --in-flight FILE: how many replies found more bytes come before they were written (with
//   --reply-delay-ms: 0 for a sender that waits for each reply), as text,
//   --cabs N: the unit holds user cabs 1 to N in their real shape (fake::HeldCabs), stores the
//   whole cabs it receives and answers cab requests (function 19) from what it holds,
//   --hold-cab N FILE: user cab N holds the cab of FILE, its header rewritten for N,
//   --made-up-cab N: user cab N holds a cab built in code, "Made-up cab N", unlike any other,
//   --cab-answers-current-slot: a cab asked for comes with its header naming the current cab slot,
//   --cab-requests-ignored: cab requests get no answer at all,
//   --cabs-out FOLDER: the user cabs it holds at the end, cab-001.syx ..., and the cabs that came
//   for a scratchpad or the current cab slot, scratchpad-1.syx ..., current-slot.syx.
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/UnitDumps.h"
#include "sysex/CabDump.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
    fake::FakeUnitBehaviour behaviour;
    std::optional<int> answerBank;
    size_t answerCount = 128;
    std::string answerOut;
    std::string receivedOut;
    std::optional<int> interruptAfterMs;
    std::optional<size_t> interruptAfterMessages;
    bool held = false;
    std::optional<uint8_t> answerModel;
    std::string askedOut;
    std::string inFlightOut;
    std::string plantLink;
    std::string plantTarget;
    std::optional<int> memoryBanks;
    std::vector<std::string> heldFiles;
    std::string memoryOut;
    std::string systemOut;
    std::optional<size_t> signalAfterAnswers;
    int signalToSend = SIGTERM;
    std::optional<int> cabCount;
    std::vector<std::pair<int, std::string>> heldCabs;
    std::vector<int> madeUpCabs;
    std::string cabsOut;
    bool systemChanged = false;
    int index = 1;
    for (; index < argc; ++index) {
        const std::string option = argv[index];
        const auto next = [&] { return std::string(index + 1 < argc ? argv[++index] : ""); };
        if (option == "--")
            break;
        if (option == "--model")
            behaviour.model = static_cast<uint8_t>(std::stoi(next(), nullptr, 16));
        else if (option == "--first-model")
            behaviour.firstModels.push_back(static_cast<uint8_t>(std::stoi(next(), nullptr, 16)));
        else if (option == "--signal-after-answers") {
            signalAfterAnswers = std::stoul(next());
            const std::string name = next();
            signalToSend = name == "INT" ? SIGINT : name == "HUP" ? SIGHUP : SIGTERM;
        } else if (option == "--silent")
            behaviour.model.reset(), behaviour.replies = false;
        else if (option == "--reply-delay-ms")
            behaviour.replyDelay = std::chrono::milliseconds(std::stoi(next()));
        else if (option == "--error-at")
            behaviour.errorAtMessage = std::stoul(next());
        else if (option == "--hang-up-at")
            behaviour.hangUpAtMessage = std::stoul(next());
        else if (option == "--noise")
            behaviour.noise = true;
        else if (option == "--answer-bank")
            answerBank = std::stoi(next());
        else if (option == "--answer-count")
            answerCount = std::stoul(next());
        else if (option == "--answer-out")
            answerOut = next();
        else if (option == "--received")
            receivedOut = next();
        else if (option == "--held")
            held = true;
        else if (option == "--interrupt-after-ms")
            interruptAfterMs = std::stoi(next());
        else if (option == "--interrupt-after-messages")
            interruptAfterMessages = std::stoul(next());
        else if (option == "--floods")
            behaviour.floods = true;
        else if (option == "--answer-model")
            answerModel = static_cast<uint8_t>(std::stoi(next(), nullptr, 16));
        else if (option == "--status-every-ms")
            behaviour.statusEvery = std::chrono::milliseconds(std::stoi(next()));
        else if (option == "--answer-piece")
            behaviour.answerPiece = std::stoul(next());
        else if (option == "--answer-pause-ms")
            behaviour.answerPiecePause = std::chrono::milliseconds(std::stoi(next()));
        else if (option == "--cooked")
            behaviour.cookedTerminal = true;
        else if (option == "--plant-link-while-answering") {
            plantLink = next();
            plantTarget = next();
        } else if (option == "--asked")
            askedOut = next();
        else if (option == "--in-flight")
            inFlightOut = next();
        else if (option == "--node")
            behaviour.deviceNode = next();
        else if (option == "--memory")
            memoryBanks = std::stoi(next());
        else if (option == "--hold")
            heldFiles.push_back(next());
        else if (option == "--memory-out")
            memoryOut = next();
        else if (option == "--system-out")
            systemOut = next();
        else if (option == "--system-changed")
            systemChanged = true;
        else if (option == "--no-session-end")
            behaviour.answersSessionEnd = false;
        else if (option == "--firmware") {
            const std::string version = next();
            const size_t dot = version.find('.');
            behaviour.firmware =
                std::pair{static_cast<uint8_t>(std::stoi(version.substr(0, dot))),
                          static_cast<uint8_t>(std::stoi(version.substr(dot + 1)))};
        } else if (option == "--firmware-wants-zeros")
            behaviour.firmwareWantsZeros = true;
        else if (option == "--heartbeat-every-ms")
            behaviour.heartbeatEvery = std::chrono::milliseconds(std::stoi(next()));
        else if (option == "--clock-every-ms")
            behaviour.clockEvery = std::chrono::milliseconds(std::stoi(next()));
        else if (option == "--cabs")
            cabCount = std::stoi(next());
        else if (option == "--hold-cab") {
            const int cab = std::stoi(next());
            heldCabs.emplace_back(cab, next());
        } else if (option == "--made-up-cab")
            madeUpCabs.push_back(std::stoi(next()));
        else if (option == "--cab-answers-current-slot")
            behaviour.cabAnswerForCurrentSlot = true;
        else if (option == "--cab-requests-ignored")
            behaviour.cabRequestsIgnored = true;
        else if (option == "--cabs-out")
            cabsOut = next();
        else {
            std::fprintf(stderr, "fake unit: unknown option %s\n", option.c_str());
            return 64;
        }
    }
    if (index + 1 >= argc) {
        std::fprintf(stderr, "fake unit: no program to run\n");
        return 64;
    }
    if (answerBank) {
        const uint8_t model = answerModel.value_or(0x03);
        behaviour.dumpAnswer =
            fake::NumberedBank(*answerBank, answerCount, model, model == 0x03 ? 32 : 64);
        if (!answerOut.empty())
            fixtures::WriteFile(answerOut, behaviour.dumpAnswer);
    }
    if (memoryBanks || !heldFiles.empty()) {
        const uint8_t model = behaviour.model.value_or(0x03);
        behaviour.memory =
            fake::MadeUpMemory(memoryBanks.value_or(0), model, model == 0x03 ? 32 : 64);
        behaviour.systemData =
            model == 0x03 ? fake::RealShapedSystemData() : fake::MadeUpSystemData(model);
        if (systemChanged) {
            std::vector<fixtures::Bytes> slots = fake::PresetsOf(behaviour.systemData);
            slots[5] = fake::NumberedPreset("Changed", fake::SystemSlotsHigh(model) * 128 + 5,
                                            model, model == 0x03 ? 32 : 64);
            behaviour.systemData = fixtures::Concat(slots);
        }
        for (const std::string& file : heldFiles) {
            for (const fixtures::Bytes& preset : fake::PresetsOf(fixtures::ReadFile(file)))
                (*behaviour.memory)[preset[6] * 128 + preset[7]] = preset;
        }
    }
    if (cabCount || !heldCabs.empty() || !madeUpCabs.empty()) {
        const uint8_t model = behaviour.model.value_or(0x03);
        behaviour.cabs = fake::HeldCabs(cabCount.value_or(0), model);
        for (const int cab : madeUpCabs)
            (*behaviour.cabs)[cab] = fixtures::MakeCabDumpAt(
                "Made-up cab " + std::to_string(cab),
                *sysex::CabSlotBytes(model, {sysex::t_cab_place::Kind::UserCab, cab}), model,
                static_cast<uint32_t>(7000 + cab));
        for (const auto& [cab, file] : heldCabs)
            (*behaviour.cabs)[cab] = *sysex::PlaceCab(fixtures::ReadFile(file),
                                                      {sysex::t_cab_place::Kind::UserCab, cab});
    }
    if (!plantLink.empty()) {
        behaviour.whileAnswering = [&plantLink, &plantTarget] {
            if (::symlink(plantTarget.c_str(), plantLink.c_str()) != 0)
                std::perror("fake unit: the link could not be made");
        };
    }
    fake::FakeUnit unit(behaviour);
    int holder = -1;
    if (held) {
        holder = ::open(unit.PortPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        const passwd* nobody = ::getpwnam("nobody");
        if (holder < 0 || nobody == nullptr || ::ioctl(holder, TIOCEXCL) != 0 ||
            ::chown(unit.PortPath().c_str(), nobody->pw_uid, static_cast<gid_t>(-1)) != 0) {
            std::fprintf(stderr, "fake unit: the port could not be held\n");
            return 64;
        }
    }
    std::vector<std::string> words(argv + index + 1, argv + argc);
    for (std::string& word : words) {
        if (word == "@PORT@")
            word = unit.PortPath();
    }
    std::vector<char*> childArgs;
    for (std::string& word : words)
        childArgs.push_back(word.data());
    childArgs.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(childArgs[0], childArgs.data());
        std::perror("fake unit: exec");
        ::_exit(127);
    }
    // The program is reaped only once the interrupter has stopped, so that its signal can never
    // reach another process that took the same id.
    std::atomic<bool> ended{false};
    std::thread interrupter;
    // The signal due once the fake has taken so many messages, or written so many answers.
    const auto due = [&]() -> int {
        if (interruptAfterMessages && unit.Received().size() >= *interruptAfterMessages)
            return SIGINT;
        if (signalAfterAnswers && unit.AnswersWritten() >= *signalAfterAnswers)
            return signalToSend;
        return 0;
    };
    if (interruptAfterMessages || signalAfterAnswers) {
        interrupter = std::thread([&] {
            int signal = 0;
            while (!ended && (signal = due()) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (!ended)
                ::kill(child, signal);
        });
    }
    if (interruptAfterMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(*interruptAfterMs));
        ::kill(child, SIGINT);
    }
    siginfo_t exited{};
    ::waitid(P_PID, static_cast<id_t>(child), &exited, WEXITED | WNOWAIT);
    ended = true;
    if (interrupter.joinable())
        interrupter.join();
    int status = 0;
    ::waitpid(child, &status, 0);
    // What the program wrote has reached the fake by the time its replies came, or never will.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (holder >= 0)
        ::close(holder);
    unit.Stop();
    if (!receivedOut.empty())
        fixtures::WriteFile(receivedOut, unit.DumpReceived());
    if (!memoryOut.empty()) {
        std::map<int, fixtures::Bytes> banks;
        for (const auto& [number, preset] : unit.Memory())
            banks[number / 128].insert(banks[number / 128].end(), preset.begin(), preset.end());
        for (const auto& [bank, bytes] : banks)
            fixtures::WriteFile(memoryOut + "/bank-" +
                                    std::string(1, static_cast<char>('A' + bank)) + ".syx",
                                bytes);
    }
    if (!systemOut.empty() && behaviour.memory)
        fixtures::WriteFile(systemOut, unit.SystemData());
    if (!cabsOut.empty()) {
        const auto numbered = [](int number) { return std::to_string(1000 + number).substr(1); };
        for (const auto& [cab, bytes] : unit.Cabs())
            fixtures::WriteFile(cabsOut + "/cab-" + numbered(cab) + ".syx", bytes);
        for (int scratchpad = 1; scratchpad <= sysex::kCabScratchpads; ++scratchpad) {
            if (const fixtures::Bytes cabHeld = unit.ScratchpadCab(scratchpad); !cabHeld.empty())
                fixtures::WriteFile(cabsOut + "/scratchpad-" + std::to_string(scratchpad) + ".syx",
                                    cabHeld);
        }
        if (const fixtures::Bytes cabHeld = unit.CurrentSlotCab(); !cabHeld.empty())
            fixtures::WriteFile(cabsOut + "/current-slot.syx", cabHeld);
    }
    if (!inFlightOut.empty()) {
        const std::string count = std::to_string(unit.SentBeforeReply()) + "\n";
        fixtures::WriteFile(inFlightOut, fixtures::Bytes(count.begin(), count.end()));
    }
    if (!askedOut.empty()) {
        fixtures::Bytes asked;
        for (const fixtures::Bytes& message : unit.Received())
            asked.insert(asked.end(), message.begin(), message.end());
        fixtures::WriteFile(askedOut, asked);
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
