// The desktop app as a user meets it on an X display, with a fake unit holding three banks on
// its port, for a script that drives it from outside with X events (see XRoadRun.sh).
//   kestrune_x_road WORK_FOLDER
// It writes into WORK_FOLDER:
//   presets/000.syx ... 127.syx  the unit's bank A cut into presets, slots 5, 17 and 100
//                                replaced by those of bank B: the folder to drop
//   unit-bank-A-before.syx       what the unit held in bank A at the start
//   preview.txt                  once the send's preview shows: its summary, its buttons (the
//                                default one first) and the slots it marks as changing
// and, once WORK_FOLDER/write-results appears and the app is idle, into WORK_FOLDER/results:
//   status.txt                   the main window's status line
//   folder-button.txt            where the Open Folder button below it is on the screen ("X Y",
//                                its centre), when it shows
//   unit-bank-A.syx              what the unit holds in bank A
//   dumps-received.syx           every dump message the unit took, back to back
//   done                         written last,
// and WORK_FOLDER/opened.txt once the Open Folder button asks for a folder to be shown.
// It ends when its main window is closed (File > Quit), with 0 once the results are written.
#include "app/CKestruneApp.h"
#include "app/CKestruneView.h"
#include "app/CMainFrame.h"
#include "app/CSendPreviewDlg.h"
#include "app/DeviceCommands.h"
#include "app/DeviceJob.h"
#include "app/UnitPorts.h"
#include "document/UserLanguage.h"
#include "support/FakeUnit.h"
#include "support/Fixtures.h"
#include "support/QtPaths.h"
#include "support/UnitDumps.h"
#include "support/UnitListing.h"
#include "unit/SlotComparisonModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Written whole or not at all: the script reads a file as soon as it shows.
bool WriteText(const fs::path& path, const QString& text) {
    QSaveFile file(fixtures::ToQString(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

// The folder a file manager would drag: one preset a file, named for its slot.
void WriteDropFolder(const fs::path& folder, const fake::FakeUnit& unit) {
    std::vector<fixtures::Bytes> presets = fake::PresetsOf(unit.HeldBank(0));
    const std::vector<fixtures::Bytes> others = fake::PresetsOf(unit.HeldBank(1));
    for (const size_t slot : {5U, 17U, 100U})
        presets[slot] = others[slot];
    fs::create_directories(folder);
    for (size_t slot = 0; slot < presets.size(); ++slot) {
        const QString name = QStringLiteral("%1.syx").arg(slot, 3, 10, QLatin1Char('0'));
        fixtures::WriteFile(folder / name.toStdString(), presets[slot]);
    }
}

// What the preview shows, as the script checks it.
QString Seen(const CSendPreviewDlg& preview) {
    QStringList lines{preview.findChild<QLabel*>(QStringLiteral("summary"))->text()};
    QStringList buttons;
    for (const QPushButton* button : preview.findChildren<QPushButton*>()) {
        if (button->isDefault())
            buttons.prepend(button->text());
        else
            buttons.append(button->text());
    }
    lines.append(QStringLiteral("buttons: ") + buttons.join(QStringLiteral(" | ")));
    const QAbstractItemModel& shown =
        *preview.findChild<QTableView*>(QStringLiteral("slots"))->model();
    QStringList marked;
    for (int row = 0; row < shown.rowCount(); ++row) {
        const QModelIndex slot = shown.index(row, SlotComparisonModel::SlotColumn);
        if (shown.data(slot, Qt::FontRole).value<QFont>().bold())
            marked.append(slot.data().toString());
    }
    lines.append(QStringLiteral("marked: ") + marked.join(u' '));
    return lines.join(u'\n') + u'\n';
}

bool WriteResults(const fs::path& folder, const CMainFrame& frame, const fake::FakeUnit& unit) {
    fs::create_directories(folder);
    fixtures::WriteFile(folder / "unit-bank-A.syx", unit.HeldBank(0));
    fixtures::WriteFile(folder / "dumps-received.syx", unit.DumpReceived());
    if (const auto* button = frame.findChild<QPushButton*>(QStringLiteral("folderButton"));
        button != nullptr && button->isVisible()) {
        const QPoint centre = button->mapToGlobal(button->rect().center());
        if (!WriteText(folder / "folder-button.txt",
                       QStringLiteral("%1 %2\n").arg(centre.x()).arg(centre.y())))
            return false;
    }
    return WriteText(folder / "status.txt", frame.View().StatusText() + u'\n') &&
           WriteText(folder / "done", {});
}

bool Idle() {
    return !DeviceJob::Running() && QApplication::activeModalWidget() == nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WORK_FOLDER (on an X display)\n", argv[0]);
        return 2;
    }
    const fs::path work = fs::absolute(argv[1]);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    LoadKestruneTranslation(application, QLocale(QLocale::English),
                            QStringLiteral(KESTRUNE_BUILT_TRANSLATIONS));

    fake::FakeUnitBehaviour behaviour;
    behaviour.memory = fake::MadeUpMemory(3);
    fake::FakeUnit unit(behaviour);
    WriteDropFolder(work / "presets", unit);
    fixtures::WriteFile(work / "unit-bank-A-before.syx", unit.HeldBank(0));

    CKestruneApp app;
    app.Ports().SetLister([&unit] { return fake::ListingOf(&unit, 1); });
    // The file manager stands in as a file that names the folder it would show.
    app.Device().SetFolderOpener(
        [&work](const QString& folder) { WriteText(work / "opened.txt", folder + u'\n'); });
    if (!app.StartUp())
        return 1;
    CMainFrame& frame = *app.MainFrame();
    frame.move(40, 40);

    bool previewSeen = false;
    bool written = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &application, [&] {
        if (!previewSeen) {
            const auto* preview = qobject_cast<CSendPreviewDlg*>(QApplication::activeModalWidget());
            if (preview != nullptr && preview->isVisible())
                previewSeen = WriteText(work / "preview.txt", Seen(*preview));
        }
        if (!QFile::exists(fixtures::ToQString(work / "write-results")) || !Idle())
            return;
        watch.stop();
        written = WriteResults(work / "results", frame, unit);
    });
    watch.start(50);
    std::printf("%s: ready\n", argv[0]);
    std::fflush(stdout);
    QApplication::exec();
    return written ? 0 : 1;
}
