/*
 * Opens a sequencer client of its own with one write port subscribed to the system announce port,
 * and hands its poll descriptor to the caller; TakeAnnouncements then reads all queued events
 * without blocking and reports whether any was a client or port change. Sequencer owns the handle,
 * so each early return in Open closes the client.
 */
#include "PortAnnouncements.h"

#include "device/PortRoad.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <filesystem>

namespace device {

struct PortAnnouncements::Sequencer {
    snd_seq_t* handle = nullptr;
    ~Sequencer() {
        if (handle != nullptr)
            snd_seq_close(handle);
    }
};

namespace {

bool IsPortOrClientChange(int type) {
    switch (type) {
    case SND_SEQ_EVENT_CLIENT_START:
    case SND_SEQ_EVENT_CLIENT_EXIT:
    case SND_SEQ_EVENT_CLIENT_CHANGE:
    case SND_SEQ_EVENT_PORT_START:
    case SND_SEQ_EVENT_PORT_EXIT:
    case SND_SEQ_EVENT_PORT_CHANGE:
        return true;
    default:
        return false;
    }
}

} // namespace

std::unique_ptr<PortAnnouncements> PortAnnouncements::Open() {
    // Asked first, so that libasound writes no complaint where the system has no sequencer.
    if (!std::filesystem::exists(kSequencerNode))
        return nullptr;
    auto sequencer = std::make_unique<Sequencer>();
    // The handle is reset to null on failure so the destructor never closes a client that was not
    // opened.
    if (snd_seq_open(&sequencer->handle, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
        sequencer->handle = nullptr;
        return nullptr;
    }
    snd_seq_set_client_name(sequencer->handle, "Kestrune port watch"); // untranslated: a name
                                                                       // aconnect -l shows
    // Written to by the announce port alone; no other client needs to see it.
    const int port = snd_seq_create_simple_port(sequencer->handle, "announcements",
                                                SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                SND_SEQ_PORT_TYPE_APPLICATION);
    // A refused port or subscription returns null, and destroying sequencer closes the client.
    if (port < 0 || snd_seq_connect_from(sequencer->handle, port, SND_SEQ_CLIENT_SYSTEM,
                                         SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0)
        return nullptr;
    pollfd entry{};
    // Exactly one input descriptor is needed; any other count gives up.
    if (snd_seq_poll_descriptors(sequencer->handle, &entry, 1, POLLIN) != 1)
        return nullptr;
    return std::unique_ptr<PortAnnouncements>(
        new PortAnnouncements(std::move(sequencer), entry.fd));
}

PortAnnouncements::PortAnnouncements(std::unique_ptr<Sequencer> sequencer, int descriptor)
    : m_sequencer(std::move(sequencer)), m_descriptor(descriptor) {}

PortAnnouncements::~PortAnnouncements() = default;

bool PortAnnouncements::TakeAnnouncements() {
    bool changed = false;
    for (;;) {
        snd_seq_event_t* event = nullptr;
        const int taken = snd_seq_event_input(m_sequencer->handle, &event);
        // An overflowed input pool counts as a change, and reading goes on to empty what remains.
        if (taken == -ENOSPC) {
            // Announcements were lost: something changed.
            changed = true;
            continue;
        }
        // With the client non-blocking, an empty queue ends the loop here.
        if (taken < 0 || event == nullptr)
            return changed;
        // Reading does not stop at the first change, so one call takes every waiting event.
        changed = changed || IsPortOrClientChange(event->type);
    }
}

} // namespace device
