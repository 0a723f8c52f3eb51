/*
 * Enumerates raw MIDI devices through ALSA's control interface. ListMidiPorts walks the sound
 * cards with snd_card_next. For each card, ListCard opens its hw:N control, reads the card name
 * once, and appends one t_midi_port per device that answers for an output or an input stream.
 * Sequencer addresses, USB ids and isUnit are left unset here. The control handle and the info
 * struct are held in unique_ptrs with custom deleters, so each early return releases what was
 * taken.
 */
#include "MidiPortList.h"

#include "UserText.h"

#include <alsa/asoundlib.h>

#include <memory>

namespace device {

namespace {

struct CtlCloser {
    void operator()(snd_ctl_t* ctl) const { snd_ctl_close(ctl); }
};
using CtlHandle = std::unique_ptr<snd_ctl_t, CtlCloser>;

struct InfoFreer {
    void operator()(snd_rawmidi_info_t* info) const { snd_rawmidi_info_free(info); }
};

// An allocation or query failure gives an empty name rather than an error, and the info is freed
// on both paths.
std::string CardName(snd_ctl_t* ctl) {
    snd_ctl_card_info_t* info = nullptr;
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
    // Output is asked first and input only when output is refused; the name comes from whichever
    // stream answers.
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

void ListCard(int card, t_port_list& list) {
    const std::string hw = "hw:" + std::to_string(card);
    snd_ctl_t* raw = nullptr;
    // A card whose control cannot be opened, or whose info cannot be allocated, is skipped
    // silently and adds no port.
    if (snd_ctl_open(&raw, hw.c_str(), 0) < 0)
        return;
    const CtlHandle ctl(raw);
    snd_rawmidi_info_t* rawInfo = nullptr;
    if (snd_rawmidi_info_malloc(&rawInfo) < 0)
        return;
    const std::unique_ptr<snd_rawmidi_info_t, InfoFreer> info(rawInfo);
    const std::string cardName = CardName(ctl.get());
    // -1 asks for the first device; ALSA then sets the next device number, and -1 after the last,
    // which ends the loop, as does an error.
    int deviceNumber = -1;
    while (snd_ctl_rawmidi_next_device(ctl.get(), &deviceNumber) == 0 && deviceNumber >= 0) {
        std::string portName;
        if (!DescribeDevice(ctl.get(), deviceNumber, info.get(), portName))
            continue;
        t_midi_port port;
        port.name = hw + "," + std::to_string(deviceNumber);
        port.cardName = cardName;
        port.portName = portName;
        port.node = RawMidiNode(card, deviceNumber);
        port.card = card;
        port.device = deviceNumber;
        list.ports.push_back(std::move(port));
    }
}

} // namespace

t_port_list ListMidiPorts() {
    t_port_list list;
    // Starting from -1 asks for the first card; snd_card_next leaves -1 in card after the last
    // one.
    int card = -1;
    for (;;) {
        const int result = snd_card_next(&card);
        if (result < 0) {
            //: %1 is ALSA's description of the error.
            list.error =
                FillText(UserText("MidiPortList", "The sound cards could not be listed: %1."),
                         {snd_strerror(result)});
            // The ports of the cards listed before the error are kept alongside the message.
            return list;
        }
        if (card < 0)
            return list;
        ListCard(card, list);
    }
}

} // namespace device
