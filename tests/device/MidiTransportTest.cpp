/*
 * Exercises device::OpenMidiPort and device::MidiTransport against pseudo-terminals the test
 * creates, so the port under test is a real terminal node whose other end the test can read and
 * write. RawPty owns both ends. The test drives the master side, while OpenMidiPort opens the
 * slave node by path as a second opener beside RawPty's own slave descriptor. The cases cover why
 * an open fails, busy and permission refusals seen by an unprivileged child, read and full-write
 * timeouts, a hung-up port, a cooked terminal made raw and then restored, and a write ended by a
 * stop callback.
 */
#include "device/MidiTransport.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using device::IoStatus;
using device::PortOpenError;
using namespace std::chrono_literals;

// A pseudo-terminal whose master side the test holds: raw, or left in its default mode.
class RawPty {
public:
    // The slave is opened and held here so its mode can be set and read. cfmakeraw clears echo,
    // canonical input and output processing, so bytes pass through unchanged; with raw false the
    // slave keeps the kernel's default cooked mode.
    explicit RawPty(bool raw = true) {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(m_master);
        ::unlockpt(m_master);
        // ptsname returns a static buffer, so the path is copied into m_path at once.
        m_path = ::ptsname(m_master);
        m_slave = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios mode{};
        ::tcgetattr(m_slave, &mode);
        if (!raw) {
            return;
        }
        ::cfmakeraw(&mode);
        ::tcsetattr(m_slave, TCSANOW, &mode);
    }
    RawPty(const RawPty&) = delete;
    RawPty& operator=(const RawPty&) = delete;
    // The master goes through CloseMaster, which skips it if a test already closed it.
    ~RawPty() {
        CloseMaster();
        ::close(m_slave);
    }
    const std::string& Path() const { return m_path; }
    int Master() const { return m_master; }
    int Slave() const { return m_slave; }
    // Resetting to -1 makes a second call, or the destructor after an explicit close, do nothing,
    // so no descriptor is closed twice.
    void CloseMaster() {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};

// Opens the node in a child process that runs as nobody: root may open what others may not.
PortOpenError OpenAsNobody(const std::string& node) {
    // The child drops its group before its user, because after giving up root it could no longer
    // change its group. OpenMidiPort's error comes back as the exit status, so its values must fit
    // in 0..255, and a failed drop exits 100.
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(5); // an open that hangs fails the test instead of blocking it
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(100);
        ::_exit(static_cast<int>(device::OpenMidiPort(node).error));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal, such as the five-second alarm, counts as Other.
    if (!WIFEXITED(status))
        return PortOpenError::Other;
    return static_cast<PortOpenError>(WEXITSTATUS(status));
}

// Each row opens a path of one kind and checks the error, whether the port came open, and the
// fault with the path it names; /dev/null is a character device, so it opens with no fault.
TEST(OpenMidiPort, SaysClearlyWhyAPortDoesNotOpen) {
    const fixtures::TempDir folder;
    fixtures::WriteFile(folder.Path() / "regular.syx", {0xF0, 0xF7});
    struct OpenCase {
        const char* name;
        std::filesystem::path node;
        PortOpenError error;
        device::OpenFault fault;
    };
    // clang-format off
    const OpenCase cases[] = {
        {"absent",       folder.Path() / "midiC9D9",    PortOpenError::NotFound,   device::OpenFault::NoNode},
        {"regular_file", folder.Path() / "regular.syx", PortOpenError::NotADevice, device::OpenFault::NotADeviceNode},
        {"folder",       folder.Path(),                 PortOpenError::NotADevice, device::OpenFault::NodeIsFolder},
        {"null_device",  "/dev/null",                   PortOpenError::None,       device::OpenFault::None},
    };
    // clang-format on
    for (const OpenCase& row : cases) {
        SCOPED_TRACE(row.name);
        const device::t_port_open opened = device::OpenMidiPort(row.node);
        EXPECT_EQ(opened.error, row.error);
        EXPECT_EQ(opened.port.IsOpen(), row.error == PortOpenError::None);
        EXPECT_EQ(opened.fault.kind, row.fault);
        if (row.fault != device::OpenFault::None) {
            EXPECT_EQ(opened.fault.port, row.node.string());
        }
    }
}

// Root passes permission and exclusive checks, so only an unprivileged child can see Busy and
// PermissionDenied.
TEST(OpenMidiPort, APortAnotherProgramHoldsIsBusyAtOnce) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to open the port as another user";
    RawPty pty;
    // Mode 0666 lets nobody open the node, so the refusal that follows comes from the exclusive
    // flag alone.
    ASSERT_EQ(::chmod(pty.Path().c_str(), 0666), 0);
    // TIOCEXCL makes further opens of this terminal fail as busy for anyone but root.
    ASSERT_EQ(::ioctl(pty.Slave(), TIOCEXCL), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OpenAsNobody(pty.Path()), PortOpenError::Busy);
    // Taking under two seconds shows the open reports busy at once instead of retrying until a
    // wait runs out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);

    ::ioctl(pty.Slave(), TIOCNXCL);
    // With exclusive mode cleared and the node at 0600, owned by root, which created it, nobody is
    // refused for permission instead.
    ASSERT_EQ(::chmod(pty.Path().c_str(), 0600), 0);
    EXPECT_EQ(OpenAsNobody(pty.Path()), PortOpenError::PermissionDenied);
}

TEST(MidiTransport, ReadsWritesAndTimesOut) {
    RawPty pty;
    device::t_port_open opened = device::OpenMidiPort(pty.Path());
    ASSERT_EQ(opened.error, PortOpenError::None);
    device::MidiTransport& port = opened.port;

    std::array<uint8_t, 16> buffer{};
    const auto start = std::chrono::steady_clock::now();
    // Nothing was written, so the read waits its full 50 ms.
    EXPECT_EQ(port.ReadSome(buffer, 50ms).status, IoStatus::Timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);

    const std::vector<uint8_t> sent{0xF0, 0x00, 0xF8, 0xF7};
    // In raw mode the four bytes reach the slave as written, so one ReadSome returns all of them.
    ASSERT_EQ(::write(pty.Master(), sent.data(), sent.size()), 4);
    const device::t_read_result read = port.ReadSome(buffer, 1000ms);
    ASSERT_EQ(read.status, IoStatus::Done);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<long>(read.count)),
              sent);

    EXPECT_EQ(port.WriteAll(sent, 1000ms), IoStatus::Done);
    std::array<uint8_t, 16> master{};
    EXPECT_EQ(::read(pty.Master(), master.data(), master.size()), 4);
}

TEST(MidiTransport, AFullPortTimesOutAndAHungUpPortIsGone) {
    RawPty pty;
    device::t_port_open opened = device::OpenMidiPort(pty.Path());
    ASSERT_EQ(opened.error, PortOpenError::None);
    // Nobody reads the master: the port's buffer fills, and the write gives up.
    const std::vector<uint8_t> large(1 << 20, 0x11);
    // One MiB is more than the pseudo-terminal buffers, so WriteAll blocks partway and gives up at
    // its 100 ms limit.
    EXPECT_EQ(opened.port.WriteAll(large, 100ms), IoStatus::Timeout);

    pty.CloseMaster();
    std::array<uint8_t, 16> buffer{};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(opened.port.ReadSome(buffer, 2000ms).status, IoStatus::PortGone);
    // The hang-up is reported at once, well inside the 2000 ms the read allowed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_EQ(opened.port.WriteAll(std::vector<uint8_t>{0xF0, 0xF7}, 2000ms), IoStatus::PortGone);
}

// Every byte the line discipline of a cooked terminal would change, hold back or act on: newline
// and return, interrupt, end of file, erase, the flow stop and start bytes, suspend.
const std::vector<uint8_t> kLineDisciplineBytes{0xF0, 0x0A, 0x0D, 0x03, 0x04, 0x7F,
                                                0x11, 0x13, 0x1A, 0x15, 0xF7};

// Two modes count as the same when the four flag words and every control character agree.
bool SameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

// What the master side reads within the wait, up to `count` bytes.
std::vector<uint8_t> ReadFromMaster(int master, size_t count,
                                    std::chrono::milliseconds wait = 500ms) {
    std::vector<uint8_t> got;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
        // Polling in 100 ms slices lets the loop recheck the deadline; a failed or empty read ends
        // the wait early.
        pollfd entry{master, POLLIN, 0};
        if (::poll(&entry, 1, 100) <= 0)
            continue;
        std::array<uint8_t, 256> buffer{};
        const ssize_t read = ::read(master, buffer.data(), buffer.size());
        if (read <= 0)
            break;
        got.insert(got.end(), buffer.begin(), buffer.begin() + read);
    }
    return got;
}

TEST(OpenMidiPort, ATerminalInItsOwnModeIsRawWhileOpenAndGetsItsModeBack) {
    RawPty pty(false);
    termios own{};
    ASSERT_EQ(::tcgetattr(pty.Slave(), &own), 0);
    ASSERT_NE(own.c_lflag & ICANON, 0u) << "a fresh terminal is cooked";
    {
        device::t_port_open opened = device::OpenMidiPort(pty.Path());
        ASSERT_EQ(opened.error, PortOpenError::None);
        // Moved on, as the workflows hand it over: still raw until the last holder closes it.
        device::MidiTransport port = std::move(opened.port);

        ASSERT_EQ(port.WriteAll(kLineDisciplineBytes, 1000ms), IoStatus::Done);
        // Asking for one byte more than was sent makes ReadFromMaster wait its full 500 ms, so any
        // byte that output processing added, such as a return before 0A, would show as extra.
        EXPECT_EQ(ReadFromMaster(pty.Master(), kLineDisciplineBytes.size() + 1),
                  kLineDisciplineBytes)
            << "out: a 0A stays 0A";

        ASSERT_EQ(::write(pty.Master(), kLineDisciplineBytes.data(), kLineDisciplineBytes.size()),
                  static_cast<ssize_t>(kLineDisciplineBytes.size()));
        std::vector<uint8_t> in;
        std::array<uint8_t, 64> buffer{};
        // Reads add up until all eleven bytes came; any status other than Done stops the loop and
        // leaves the comparison to fail.
        while (in.size() < kLineDisciplineBytes.size()) {
            const device::t_read_result read = port.ReadSome(buffer, 1000ms);
            if (read.status != IoStatus::Done)
                break;
            in.insert(in.end(), buffer.begin(), buffer.begin() + static_cast<long>(read.count));
        }
        EXPECT_EQ(in, kLineDisciplineBytes) << "in: a 0D stays 0D, nothing is held back";
        // A cooked terminal would echo input back to the master; after 500 ms the master must have
        // read nothing.
        EXPECT_EQ(ReadFromMaster(pty.Master(), 1), std::vector<uint8_t>()) << "nothing echoed";
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.Slave(), &after), 0);
    EXPECT_TRUE(SameMode(after, own)) << "the terminal's own mode is back";
}

} // namespace

namespace {

TEST(MidiTransport, AStopAskedForEndsAWriteThePortDoesNotTake) {
    RawPty pty;
    device::t_port_open opened = device::OpenMidiPort(pty.Path());
    ASSERT_EQ(opened.error, PortOpenError::None);
    // Nobody reads the master; the stop check says yes at its third look.
    int looks = 0;
    const std::vector<uint8_t> large(1 << 20, 0x11);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(opened.port.WriteAll(large, 60s, [&] { return ++looks >= 3; }), IoStatus::Cancelled);
    // Exactly three looks shows the write stopped at the first yes and asked no more; ending well
    // under 60 s shows the stop, not the timeout, ended it.
    EXPECT_EQ(looks, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
}

} // namespace
