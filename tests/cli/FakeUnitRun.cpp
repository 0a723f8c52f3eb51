// Runs one command against a fake unit in this process, for the runs of the real kestrune-cli:
//   kestrune_fake_unit_run [fake options] -- PROGRAM ARGS...
// "@PORT@" in the arguments becomes the fake's port path. Exits with the program's status.
// Options: --model HEX | --silent, --reply-delay-ms N, --error-at K, --hang-up-at K, --noise,
//   --answer-bank B [--answer-count N]: the dump it answers a bank request with,
//   --answer-out FILE: that dump written to FILE, --received FILE: the dump messages it took,
//   --interrupt-after-ms N: SIGINT to the program after N ms, as Ctrl+C would send it,
//   --held: the port held by this process for itself alone, as a raw MIDI port that another
//   program holds; the user nobody may open it otherwise (run the program as nobody: root
//   opens an exclusive terminal all the same),
//   --floods: heartbeats without a pause, all the time.
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/UnitDumps.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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
    bool held = false;
    int index = 1;
    for (; index < argc; ++index) {
        const std::string option = argv[index];
        const auto next = [&] { return std::string(index + 1 < argc ? argv[++index] : ""); };
        if (option == "--")
            break;
        if (option == "--model")
            behaviour.model = static_cast<uint8_t>(std::stoi(next(), nullptr, 16));
        else if (option == "--silent")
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
        else if (option == "--floods")
            behaviour.floods = true;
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
        behaviour.dumpAnswer = fake::NumberedBank(*answerBank, answerCount);
        if (!answerOut.empty())
            fixtures::WriteFile(answerOut, behaviour.dumpAnswer);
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
    if (interruptAfterMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(*interruptAfterMs));
        ::kill(child, SIGINT);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // What the program wrote has reached the fake by the time its replies came, or never will.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (holder >= 0)
        ::close(holder);
    unit.Stop();
    if (!receivedOut.empty())
        fixtures::WriteFile(receivedOut, unit.DumpReceived());
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
