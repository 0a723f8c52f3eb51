// Tells when a MIDI port comes or goes, as the sequencer announces it: a client of its own,
// subscribed to the sequencer's announce port (System:Announce, 0:1), whose input a face watches
// (its descriptor becomes readable) instead of listing the ports again and again.
#pragma once

#include <memory>

namespace device {

class PortAnnouncements {
public:
    // None where there is no sequencer, or it refuses the client or the subscription: the face
    // then looks at the ports from time to time instead.
    static std::unique_ptr<PortAnnouncements> Open();
    ~PortAnnouncements();
    PortAnnouncements(const PortAnnouncements&) = delete;
    PortAnnouncements& operator=(const PortAnnouncements&) = delete;

    // Readable when an announcement waits.
    int Descriptor() const { return m_descriptor; }
    // Reads every announcement that waits, never waiting itself; true when a client or a port
    // started, ended or changed (a unit plugged in or out among them).
    bool TakeAnnouncements();

private:
    struct Sequencer;
    PortAnnouncements(std::unique_ptr<Sequencer> sequencer, int descriptor);

    std::unique_ptr<Sequencer> m_sequencer;
    int m_descriptor = -1;
};

} // namespace device
