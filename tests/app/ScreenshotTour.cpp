// Shows the app's windows one after another on a real display and photographs each with
// ImageMagick's `import`, title bar included, for the README. Run under Xvfb with a window
// manager:
//   xvfb-run -s '-screen 0 1366x768x24' sh -c 'openbox & sleep 1;
//       build/tests/app/kestrune_screenshot_tour docs/screenshots'
#include "ModalAnswerer.h"
#include "Photograph.h"
#include "SimulatedDrop.h"
#include "app/CKestruneApp.h"
#include "app/CMainFrame.h"
#include "reorder/CBankReorderDlg.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Presets with names such as a player keeps, in a folder and two subfolders: enough to fill
// a few columns of the Reorder dialog.
void WritePresetFolder(const fs::path& folder) {
    const char* const names[] = {
        "Clean Plexi",  "Crunch 800",     "Lead JCM",     "Bass DI",        "Ambient Swell",
        "Blues Deluxe", "Funk Chicken",   "Metal Rhythm", "Solo Boost",     "Acoustic Sim",
        "Shimmer Verb", "Tape Echo",      "Octave Fuzz",  "Chorus Clean",   "Wah Lead",
        "Doom Drone",   "Country Twang",  "Jazz Box",     "Rotary Organ",   "Big Lead",
        "Surf Spring",  "Dual Rectifier", "Vox Chime",    "Edge of Breakup"};
    const std::pair<const char*, const char*> places[] = {
        {"", ""}, {"live set", " Live"}, {"studio", " Studio"}};
    for (const auto& [subfolder, suffix] : places) {
        fs::create_directories(folder / subfolder);
        for (const char* name : names) {
            const std::string presetName = std::string(name) + suffix;
            fixtures::WriteFile(folder / subfolder / (presetName + ".syx"),
                                fixtures::MakePreset({.name = presetName}));
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const QString out = photograph::OutputFolder(argc, argv);
    if (out.isEmpty())
        return 2;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    fixtures::TempDir temp;
    const fs::path folder = temp.Path() / "My presets";
    WritePresetFolder(folder);

    CKestruneApp app;
    if (!app.StartUp()) {
        return 1;
    }
    CMainFrame& frame = *app.MainFrame();
    frame.move(40, 40);
    bool ok =
        QTest::qWaitForWindowExposed(&frame) && photograph::Window(frame, out + "/main-window.png");

    ModalAnswerer answerer({
        [&](QWidget& dialog) {
            ok = photograph::Window(dialog, out + "/about-box.png") && ok;
            dialog.close();
        },
        [&](QWidget& dialog) {
            auto* reorder = qobject_cast<CBankReorderDlg*>(&dialog);
            if (reorder != nullptr) {
                const QListView& list = reorder->PresetList();
                for (const int row : {3, 7, 8}) {
                    list.selectionModel()->select(list.model()->index(row, 0),
                                                  QItemSelectionModel::Select);
                }
                ok = photograph::Window(dialog, out + "/reorder-dialog.png") && ok;
            }
            dialog.close();
        },
    });
    frame.findChild<QAction*>("actionAbout")->trigger();
    SimulateDrop(frame, {QUrl::fromLocalFile(fixtures::ToQString(folder))});
    const bool finished = QTest::qWaitFor([&] { return answerer.Done(); }, 20000);
    QTest::qWait(500);
    ok = photograph::Window(frame, out + "/main-window-after-scan.png") && ok;
    return finished && ok ? 0 : 1;
}
