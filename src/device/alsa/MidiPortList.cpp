/*
 * Lists MIDI ports through ALSA: the raw MIDI devices of every card, read through each card's
 * control interface, and the subscribable ports of every sequencer client. When the sequencer
 * device exists under `root`, each sequencer port is joined to the raw device it bridges, and raw
 * devices that no sequencer port bridges are added after them; otherwise only the raw devices are
 * listed. MarkUnitPorts then looks over the finished list. The deleter types free each ALSA object
 * on every return path.
 */
#include "MidiPortList.h"

#include "device/UnitDiscovery.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <memory>
#include <system_error>

namespace device {

namespace {

struct CtlCloser {
    void operator()(snd_ctl_t* ctl) const { snd_ctl_close(ctl); }
};
using CtlHandle = std::unique_ptr<snd_ctl_t, CtlCloser>;

struct InfoFreer {
    void operator()(snd_rawmidi_info_t* info) const { snd_rawmidi_info_free(info); }
};

struct SeqCloser {
    void operator()(snd_seq_t* seq) const { snd_seq_close(seq); }
};
struct ClientInfoFreer {
    void operator()(snd_seq_client_info_t* info) const { snd_seq_client_info_free(info); }
};
struct PortInfoFreer {
    void operator()(snd_seq_port_info_t* info) const { snd_seq_port_info_free(info); }
};

// The kernel's bridge numbers a card's sequencer ports device * 32 + subdevice.
constexpr int kPortsPerRawDevice = 32;

std::string CardName(snd_ctl_t* ctl) {
    snd_ctl_card_info_t* info = nullptr;
    // The name is empty when the info cannot be allocated or the card cannot be queried.
    if (snd_ctl_card_info_malloc(&info) < 0)
        return "";
    std::string name;
    if (snd_ctl_card_info(ctl, info) == 0)
        name = snd_ctl_card_info_get_name(info);
    snd_ctl_card_info_free(info);
    return name;
}

// A device counts when it has an output or an input stream; the unit's has both.
bool DescribeDevice(snd_ctl_t* ctl, int deviceNumber, snd_rawmidi_info_t* info, std::string& name) {
    // Output is tried before input, and the first stream that answers gives the name; only
    // subdevice 0 is asked, and the shared info is reset for every try.
    for (const auto stream : {SND_RAWMIDI_STREAM_OUTPUT, SND_RAWMIDI_STREAM_INPUT}) {
        snd_rawmidi_info_set_device(info, static_cast<unsigned>(deviceNumber));
        snd_rawmidi_info_set_subdevice(info, 0);
        snd_rawmidi_info_set_stream(info, stream);
        if (snd_ctl_rawmidi_info(ctl, info) == 0) {
            name = snd_rawmidi_info_get_name(info);
            return true;
        }
    }
    return false;
}

void ListCard(int card, std::vector<t_midi_port>& ports) {
    const std::string hw = "hw:" + std::to_string(card);
    snd_ctl_t* raw = nullptr;
    // A card whose control cannot be opened adds no ports and sets no error.
    if (snd_ctl_open(&raw, hw.c_str(), 0) < 0)
        return;
    const CtlHandle ctl(raw);
    snd_rawmidi_info_t* rawInfo = nullptr;
    if (snd_rawmidi_info_malloc(&rawInfo) < 0)
        return;
    const std::unique_ptr<snd_rawmidi_info_t, InfoFreer> info(rawInfo);
    const std::string cardName = CardName(ctl.get());
    int deviceNumber = -1;
    // Starting from -1, the call gives the first device and then -1 after the last one.
    while (snd_ctl_rawmidi_next_device(ctl.get(), &deviceNumber) == 0 && deviceNumber >= 0) {
        std::string portName;
        if (!DescribeDevice(ctl.get(), deviceNumber, info.get(), portName))
            continue;
        t_midi_port port;
        // Names a device as, for example, "hw:1,0" for device 0 of card 1.
        port.name = hw + "," + std::to_string(deviceNumber);
        port.cardName = cardName;
        port.portName = portName;
        port.node = RawMidiNode(card, deviceNumber);
        port.card = card;
        port.device = deviceNumber;
        ports.push_back(std::move(port));
    }
}

// Every raw MIDI device of every card; error is set when ALSA could not list the cards.
std::vector<t_midi_port> ListRawPorts(int& error) {
    std::vector<t_midi_port> ports;
    // Starting from -1, snd_card_next gives each card in turn and then -1; on an error the ports
    // found so far are kept.
    int card = -1;
    for (;;) {
        const int result = snd_card_next(&card);
        if (result < 0) {
            error = result;
            return ports;
        }
        if (card < 0)
            return ports;
        ListCard(card, ports);
    }
}

// A port another program can be joined to, in both directions or one.
bool Subscribable(snd_seq_port_info_t* info) {
    const unsigned capability = snd_seq_port_info_get_capability(info);
    // A port marked as not exported is left out even when it allows subscription.
    if ((capability & SND_SEQ_PORT_CAP_NO_EXPORT) != 0)
        return false;
    return (capability & (SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_SUBS_WRITE)) != 0;
}

void ListClientPorts(snd_seq_t* seq, snd_seq_client_info_t* client,
                     std::vector<t_sequencer_port>& ports) {
    snd_seq_port_info_t* rawInfo = nullptr;
    if (snd_seq_port_info_malloc(&rawInfo) < 0)
        return;
    const std::unique_ptr<snd_seq_port_info_t, PortInfoFreer> info(rawInfo);
    const int clientNumber = snd_seq_client_info_get_client(client);
    snd_seq_port_info_set_client(info.get(), clientNumber);
    // Port -1 makes the first query give the client's first port.
    snd_seq_port_info_set_port(info.get(), -1);
    while (snd_seq_query_next_port(seq, info.get()) == 0) {
        if (!Subscribable(info.get()))
            continue;
        t_sequencer_port port;
        port.address = {clientNumber, snd_seq_port_info_get_port(info.get())};
        port.clientName = snd_seq_client_info_get_name(client);
        port.portName = snd_seq_port_info_get_name(info.get());
        // BridgedRaw takes a negative card to mean the port bridges no raw device.
        port.card = snd_seq_client_info_get_card(client);
        ports.push_back(std::move(port));
    }
}

// The sequencer's ports, leaving out its own system client and the listing's client.
std::vector<t_sequencer_port> ListSequencerPorts() {
    std::vector<t_sequencer_port> ports;
    snd_seq_t* rawSeq = nullptr;
    // When the sequencer cannot be opened the list is empty, with no error reported.
    if (snd_seq_open(&rawSeq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0)
        return ports;
    const std::unique_ptr<snd_seq_t, SeqCloser> seq(rawSeq);
    snd_seq_client_info_t* rawInfo = nullptr;
    if (snd_seq_client_info_malloc(&rawInfo) < 0)
        return ports;
    const std::unique_ptr<snd_seq_client_info_t, ClientInfoFreer> client(rawInfo);
    // This listing's own client is skipped, as the loop's check shows.
    const int self = snd_seq_client_id(seq.get());
    snd_seq_client_info_set_client(client.get(), -1);
    while (snd_seq_query_next_client(seq.get(), client.get()) == 0) {
        const int number = snd_seq_client_info_get_client(client.get());
        if (number == SND_SEQ_CLIENT_SYSTEM || number == self)
            continue;
        ListClientPorts(seq.get(), client.get(), ports);
    }
    return ports;
}

// Returns a pointer into `raw`, which JoinPorts compares by address to know which raw ports were
// bridged.
const t_midi_port* FindRaw(const std::vector<t_midi_port>& raw, int card, int deviceNumber) {
    const auto found = std::find_if(raw.begin(), raw.end(), [&](const t_midi_port& port) {
        return port.card == card && port.device == deviceNumber;
    });
    return found == raw.end() ? nullptr : &*found;
}

const t_midi_port* FindRawByName(const std::vector<t_midi_port>& raw, int card,
                                 const std::string& name) {
    const auto found = std::find_if(raw.begin(), raw.end(), [&](const t_midi_port& port) {
        return port.card == card && port.portName == name;
    });
    return found == raw.end() ? nullptr : &*found;
}

// The raw device a card's sequencer port bridges, or none.
const t_midi_port* BridgedRaw(const t_sequencer_port& port,
                              const std::vector<t_sequencer_port>& sequencer,
                              const std::vector<t_midi_port>& raw) {
    if (port.card < 0)
        return nullptr;
    // A raw device on the same card with the port's exact name is taken first.
    if (const t_midi_port* named = FindRawByName(raw, port.card, port.portName))
        return named;
    std::vector<int> clients;
    for (const t_sequencer_port& other : sequencer) {
        if (other.card == port.card &&
            std::find(clients.begin(), clients.end(), other.address.client) == clients.end())
            clients.push_back(other.address.client);
    }
    std::sort(clients.begin(), clients.end());
    // With one sequencer client on the card, the device is the port number divided by 32: port 33
    // gives device 1.
    if (clients.size() == 1)
        return FindRaw(raw, port.card, port.address.port / kPortsPerRawDevice);
    const auto rank = std::find(clients.begin(), clients.end(), port.address.client);
    // With several clients on the card, the device is the client's rank in ascending order: for
    // clients 24 and 28, a port of client 28 gives device 1.
    return FindRaw(raw, port.card, static_cast<int>(rank - clients.begin()));
}

} // namespace

std::vector<t_midi_port> JoinPorts(const std::vector<t_sequencer_port>& sequencer,
                                   const std::vector<t_midi_port>& raw) {
    std::vector<t_midi_port> ports;
    std::vector<const t_midi_port*> bridged;
    for (const t_sequencer_port& sequencerPort : sequencer) {
        t_midi_port port;
        if (const t_midi_port* rawPort = BridgedRaw(sequencerPort, sequencer, raw)) {
            // The raw fields (node, name, device) come from the bridged device, and the card,
            // names and sequencer address below then overwrite them.
            port = *rawPort;
            bridged.push_back(rawPort);
        }
        port.card = sequencerPort.card;
        port.cardName = sequencerPort.clientName;
        port.portName = sequencerPort.portName;
        port.sequencer = sequencerPort.address;
        ports.push_back(std::move(port));
    }
    for (const t_midi_port& rawPort : raw) {
        // Raw devices bridged by no sequencer port follow the sequencer ports, in their own order.
        if (std::find(bridged.begin(), bridged.end(), &rawPort) == bridged.end())
            ports.push_back(rawPort);
    }
    return ports;
}

t_port_list ListMidiPortsUnder(const std::filesystem::path& root) {
    t_port_list list;
    const std::vector<t_midi_port> raw = ListRawPorts(list.cardListError);
    std::error_code error;
    // An error while checking for the path counts as absent, so only the raw devices are listed.
    if (std::filesystem::exists(root / "dev" / "snd" / "seq", error))
        list.ports = JoinPorts(ListSequencerPorts(), raw);
    else
        list.ports = raw;
    MarkUnitPorts(list.ports, root);
    return list;
}

t_port_list ListMidiPorts() {
    return ListMidiPortsUnder("/");
}

std::string AlsaErrorWords(int code) {
    // Gives ALSA's text for one of its negative error codes.
    return snd_strerror(code);
}

} // namespace device
