// The Device menu open, the preview of a send that changes 3 presets, a send under way, and the
// Ports dialog where no port listed is the unit's, photographed with ImageMagick's `import` for
// the README, against a fake unit that answers slowly. Run under Xvfb with a window manager:
//   xvfb-run -s '-screen 0 1366x768x24' sh -c 'openbox & sleep 1;
//     build/tests/app/kestrune_device_screenshots docs/screenshots'
// (with KESTRUNE_DARK=1 under a dark palette).
#include "Photograph.h"
#include "app/CKestruneApp.h"
#include "app/CMainFrame.h"
#include "app/CPortsDlg.h"
#include "app/CSendPreviewDlg.h"
#include "app/DeviceCommands.h"
#include "app/DeviceProgressDlg.h"
#include "app/UnitPorts.h"
#include "support/DataHome.h"
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "support/UnitDumps.h"
#include "support/UnitListing.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    const QString out = photograph::OutputFolder(argc, argv);
    if (out.isEmpty())
        return 2;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    // KESTRUNE_DARK=1: the same pictures under a dark palette, to see that the preview's marked
    // and dimmed rows still read there.
    if (qEnvironmentVariableIntValue("KESTRUNE_DARK") == 1) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(45, 45, 48));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(QPalette::Base, QColor(30, 30, 32));
        dark.setColor(QPalette::AlternateBase, QColor(40, 40, 44));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::Button, QColor(55, 55, 60));
        dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
        dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
        QApplication::setPalette(dark);
    }
    fixtures::TempDir temp;
    // What the sends keep goes into the temporary folder, not the user's backups.
    const fixtures::ScopedDataHome dataHome(temp.Path() / "data");
    const auto bank = temp.Path() / "live.syx";
    fixtures::WriteFile(bank, fake::NumberedBank(0, 12));

    fake::FakeUnitBehaviour behaviour;
    behaviour.replyDelay = std::chrono::milliseconds(15);
    behaviour.memory = fake::MadeUpMemory(3);
    fake::FakeUnit unit(behaviour);
    CKestruneApp app;
    app.Ports().SetLister([&unit] { return fake::ListingOf(&unit, 1); });
    if (!app.StartUp()) {
        return 1;
    }
    CMainFrame& frame = *app.MainFrame();
    frame.move(40, 40);
    bool ok = QTest::qWaitForWindowExposed(&frame);

    QMenu* device = frame.findChild<QMenu*>("menuDevice");
    frame.menuBar()->setActiveAction(device->menuAction());
    ok = photograph::Screen(out + "/device-menu.png") && ok;
    device->hide();

    // The unit's own bank A with three presets of bank B in slots 5, 17 and 100.
    std::vector<fixtures::Bytes> presets = fake::PresetsOf(unit.HeldBank(0));
    const std::vector<fixtures::Bytes> others = fake::PresetsOf(unit.HeldBank(1));
    for (const size_t slot : {5U, 17U, 100U})
        presets[slot] = others[slot];
    const auto changed = temp.Path() / "changed.syx";
    fixtures::WriteFile(changed, fixtures::Concat(presets));
    auto* poll = new QTimer(&application);
    QObject::connect(poll, &QTimer::timeout, poll, [&ok, &out, poll] {
        auto* preview = qobject_cast<CSendPreviewDlg*>(QApplication::activeModalWidget());
        if (preview == nullptr || !preview->isVisible())
            return;
        poll->stop();
        QTimer::singleShot(500, preview, [&ok, &out, preview] {
            ok = photograph::Screen(out + "/send-preview.png") && ok;
            preview->reject();
        });
    });
    poll->start(50);
    app.Device().PreviewAndSend(fixtures::ToQString(changed),
                                QString::fromStdString(unit.PortPath()), 0);

    QTimer::singleShot(2500, [&] { ok = photograph::Screen(out + "/send-progress.png") && ok; });
    app.Device().SendFile(fixtures::ToQString(bank), QString::fromStdString(unit.PortPath()),
                          std::nullopt);
    // The window once the send is over: how many went, and the button to the kept bank.
    QTest::qWait(500);
    ok = photograph::Screen(out + "/send-done.png") && ok;

    // A USB interface and the kernel's MIDI Through: neither is the unit's.
    const device::t_midi_port usbInterface{.name = "hw:1,0",
                                           .cardName = "UM-ONE",
                                           .portName = "UM-ONE MIDI 1",
                                           .node = "/dev/snd/midiC1D0",
                                           .card = 1,
                                           .device = 0,
                                           .sequencer = device::t_sequencer_address{24, 0},
                                           .usbId = "0582:012a",
                                           .isUnit = false};
    const device::t_midi_port through{.name = "",
                                      .cardName = "Midi Through",
                                      .portName = "Midi Through Port-0",
                                      .node = {},
                                      .card = -1,
                                      .device = -1,
                                      .sequencer = device::t_sequencer_address{14, 0},
                                      .usbId = "",
                                      .isUnit = false};
    app.Ports().SetLister([usbInterface, through] {
        return device::t_port_list{{usbInterface, through}, 0};
    });
    CPortsDlg ports(app.Ports(), &frame);
    ports.move(60, 60);
    ports.show();
    ok = QTest::qWaitForWindowExposed(&ports) && ok;
    ok = photograph::Window(ports, out + "/ports-dialog.png") && ok;
    return ok ? 0 : 1;
}
