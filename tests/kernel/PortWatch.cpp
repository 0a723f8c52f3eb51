// Inside the virtual machine: waits for the sequencer to announce a port coming or going, as the
// app's Device menu does. Prints "watching" once subscribed, then "announced" and exits 0 when an
// announcement of a client or port came within the time given, else exits 1.
//   kestrune_port_watch MS
#include "device/alsa/PortAnnouncements.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <poll.h>

int main(int argc, char** argv) {
    const int waitMs = argc > 1 ? std::atoi(argv[1]) : 5000;
    const auto watch = device::PortAnnouncements::Open();
    if (!watch) {
        std::puts("no sequencer to watch");
        return 2;
    }
    std::puts("watching");
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < end) {
        pollfd entry{watch->Descriptor(), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (::poll(&entry, 1, static_cast<int>(left.count()) + 1) > 0 &&
            watch->TakeAnnouncements()) {
            std::puts("announced");
            return 0;
        }
    }
    std::puts("nothing announced");
    return 1;
}
