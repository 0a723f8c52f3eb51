// The libasound sequencer calls the sequencer road makes, one method each, so that its tests can
// script what the kernel would do (chunked input, real-time events, an overflowed input pool, a
// refused subscription). Every call returns what libasound returns: 0 or more when done, a
// negative errno when not.
#pragma once

#include "device/MidiPort.h"

#include <alsa/asoundlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace device {

class SequencerCalls {
public:
    virtual ~SequencerCalls() = default;
    SequencerCalls(const SequencerCalls&) = delete;
    SequencerCalls& operator=(const SequencerCalls&) = delete;

    // Opens a client of that name for input and output, never waiting in a call.
    virtual int Open(const std::string& clientName) = 0;
    // Makes the client's one port, readable and writable by subscription; its number.
    virtual int CreatePort(const std::string& portName) = 0;
    // Asks for an input pool of that many events (the kernel's cells); the pool it granted.
    virtual int SetInputPool(size_t events) = 0;
    // CLIENT:PORT, or a client's name, as aconnect takes it.
    virtual int ParseAddress(const std::string& text, snd_seq_addr_t& address) = 0;
    // Subscribes `port`'s output to `address` / `address`'s output to `port`.
    virtual int ConnectTo(int port, const snd_seq_addr_t& address) = 0;
    virtual int ConnectFrom(int port, const snd_seq_addr_t& address) = 0;
    virtual int OutputDirect(snd_seq_event_t& event) = 0;
    virtual int DrainOutput() = 0;
    // The next input event; -EAGAIN when none is there, -ENOSPC when the input pool overflowed.
    virtual int Input(snd_seq_event_t*& event) = 0;
    // Waits up to `timeoutMs` for POLLIN or POLLOUT: 1 ready, 0 timeout, a negative errno.
    virtual int Wait(short events, int timeoutMs) = 0;
    // The system's MIDI ports as MidiPortList joins them, the kernel's files read under `root`:
    // where a busy subscription looks for the raw device beneath the port and who holds it.
    virtual std::vector<t_midi_port> ListPorts(const std::filesystem::path& root) = 0;

protected:
    SequencerCalls() = default;
};

// The calls made to libasound itself; the client is closed with the object.
std::unique_ptr<SequencerCalls> MakeAlsaSequencerCalls();

} // namespace device
