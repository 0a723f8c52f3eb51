// Opens the Reorder dialog on made-up presets for trying it by hand, or with xdotool, on a
// display. Not a test. Prints where each item stands on the screen, then the order that OK left
// (or "Cancel"). Run under Xvfb:
//   xvfb-run -s '-screen 0 1280x800x24' build/tests/reorder/kestrune_reorder_tryout [NAME...]
#include "reorder/CBankReorderDlg.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <cstdio>

namespace {

const char* const kDefaultNames[] = {"Amp",  "Bass", "Clean",      "Drive",     "Echo",
                                     "Fuzz", "Gate", "Harmonizer", "Intro Pad", "Jazz Box"};

void PrintItemPlaces(const CBankReorderDlg& dialog) {
    const QListWidget& list = dialog.PresetList();
    for (int row = 0; row < list.count(); ++row) {
        const QRect rect = list.visualItemRect(list.item(row));
        const QPoint topLeft = list.viewport()->mapToGlobal(rect.topLeft());
        std::printf("item %d %s at %d,%d size %dx%d\n", row, qPrintable(list.item(row)->text()),
                    topLeft.x(), topLeft.y(), rect.width(), rect.height());
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        paths.append("/presets/" + QString::fromLocal8Bit(argv[i]) + ".syx");
    }
    if (paths.isEmpty()) {
        for (const char* name : kDefaultNames) {
            paths.append(QStringLiteral("/presets/%1.syx").arg(name));
        }
    }
    CBankReorderDlg dialog(&paths);
    dialog.move(40, 40);
    QTimer::singleShot(300, &dialog, [&] { PrintItemPlaces(dialog); });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    std::printf("%s\n", accepted ? "OK" : "Cancel");
    for (const QString& path : paths) {
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
