// The Ports dialog lists the ports as `kestrune-cli ports` does, keeps the choice for the
// session, and says why when there is none.
#include "NoPortNoteText.h"
#include "app/CPortsDlg.h"
#include "app/UnitPorts.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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

struct NoteCase {
    const char* name;
    std::vector<device::t_midi_port> ports;
    QString note; // "" for none shown
};

void PrintTo(const NoteCase& row, std::ostream* out) {
    *out << row.name;
}

class PortsDialogNoteTest : public ::testing::TestWithParam<NoteCase> {};

// Below the list, once, why the unit rule takes none of the ports listed: the ports are not
// listed again, and the dialog does not send the user to itself.
TEST_P(PortsDialogNoteTest, SaysOnceBelowTheListWhyNoneIsTheUnits) {
    const std::vector<device::t_midi_port> listed = GetParam().ports;
    UnitPorts ports([listed] { return device::t_port_list{listed, 0}; });
    CPortsDlg dialog(ports);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* note = dialog.findChild<QLabel*>("portNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), GetParam().note);
    EXPECT_EQ(note->isVisible(), !GetParam().note.isEmpty());
    EXPECT_EQ(dialog.PortList().count(), static_cast<int>(listed.size()) + 1);
    if (note->isVisible()) {
        EXPECT_GT(note->geometry().top(), dialog.PortList().geometry().bottom())
            << "below the list";
        EXPECT_EQ(dialog.findChildren<QLabel*>().size(), 1) << "one note";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Listings, PortsDialogNoteTest, ::testing::Values(
    NoteCase{"the_units_port",
             {Port("hw:1,0", "AXE-FX II", "/dev/snd/midiC1D0"), Port("hw:2,0", "UM-ONE", "/tmp/um-one")},
             ""},
    NoteCase{"none_is_the_units",
             {Port("hw:2,0", "UM-ONE", "/tmp/um-one"), Port("hw:3,0", "MIDISPORT", "/tmp/sport")},
             "None of these ports was found to be the unit's, by its USB id or its name (AXE-FX): "
             "choose the port the unit is on."},
    NoteCase{"two_are_the_units",
             {Port("hw:1,0", "AXE-FX II", "/dev/snd/midiC1D0"), Port("hw:4,0", "AXE-FX II XL", "/tmp/xl")},
             "Several of these ports are the unit's, by their USB id or their name (AXE-FX): "
             "choose the one to use."}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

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
