// The Ports dialog lists the ports as `kestrune-cli ports` does, keeps the choice for the
// session, and says why when there is none.
#include "NoPortNoteText.h"
#include "app/CPortsDlg.h"
#include "app/UnitPorts.h"

#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

device::t_midi_port Port(const std::string& name, const std::string& card,
                         const std::string& node) {
    return {name, card, card + " MIDI 1", node, 1, 0, std::nullopt, "", false};
}

TEST(PortsDialogTest, ListsThePortsAndKeepsTheChoiceForTheSession) {
    UnitPorts ports([] {
        return device::t_port_list{{Port("hw:1,0", "AXE-FX II", "/dev/snd/midiC1D0"),
                                    Port("hw:2,0", "UM-ONE", "/tmp/um-one")},
                                   0};
    });
    EXPECT_EQ(ports.UnitPort(), "/dev/snd/midiC1D0");
    {
        CPortsDlg dialog(ports);
        QListWidget& list = dialog.PortList();
        ASSERT_EQ(list.count(), 3);
        EXPECT_EQ(list.currentRow(), 0);
        // As `kestrune-cli ports` lists it: no sequencer address here, the raw port, the names,
        // and the mark of the unit.
        EXPECT_EQ(list.item(1)->text(), "\thw:1,0\tAXE-FX II: AXE-FX II MIDI 1\tunit");
        list.setCurrentRow(2);
        dialog.accept();
    }
    EXPECT_EQ(ports.Chosen(), "hw:2,0");
    EXPECT_EQ(ports.UnitPort(), "/tmp/um-one");
    {
        CPortsDlg dialog(ports);
        EXPECT_EQ(dialog.PortList().currentRow(), 2);
        dialog.PortList().setCurrentRow(0);
        dialog.accept();
    }
    EXPECT_EQ(ports.Chosen(), std::nullopt);
    EXPECT_EQ(ports.UnitPort(), "/dev/snd/midiC1D0");
}

TEST(PortsDialogTest, WithoutAnyPortTheNoteSaysWhy) {
    UnitPorts ports([] { return device::t_port_list{}; });
    EXPECT_EQ(ports.UnitPort(), std::nullopt);
    CPortsDlg dialog(ports);
    auto* note = dialog.findChild<QLabel*>("portNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), NoPortNoteText());
    EXPECT_FALSE(note->text().isEmpty());
}

} // namespace
