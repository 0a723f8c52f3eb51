// Opens the Reorder dialog on made-up presets for trying it by hand, or with xdotool, on a
// display. Not a test. Prints where each item stands on the screen, then, after OK, the bank,
// the fill and the order (or "Cancel"). Run under Xvfb:
//   xvfb-run -s '-screen 0 1366x768x24' build/tests/reorder/kestrune_reorder_tryout [NAME...]
//   ... kestrune_reorder_tryout -n 140      140 numbered presets, 12 of them past the bank
//   ... kestrune_reorder_tryout -x [...]    as for an XL: banks A-F, no empty preset, bank C
#include "reorder/CBankReorderDlg.h"

#include <QApplication>
#include <QListView>
#include <QTimer>
#include <cstdio>

namespace {

const char* const kDefaultNames[] = {"Amp",  "Bass", "Clean",      "Drive",     "Echo",
                                     "Fuzz", "Gate", "Harmonizer", "Intro Pad", "Jazz Box"};

void PrintItemPlaces(const CBankReorderDlg& dialog) {
    const QListView& list = dialog.PresetList();
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        const QModelIndex index = list.model()->index(row, 0);
        const QRect rect = list.visualRect(index);
        const QPoint topLeft = list.viewport()->mapToGlobal(rect.topLeft());
        std::printf("item %d %s at %d,%d size %dx%d\n", row, qPrintable(index.data().toString()),
                    topLeft.x(), topLeft.y(), rect.width(), rect.height());
    }
    const QRect frame = dialog.frameGeometry();
    std::printf("dialog frame at %d,%d size %dx%d\n", frame.x(), frame.y(), frame.width(),
                frame.height());
    std::fflush(stdout);
}

std::vector<ReorderEntry> MadeUpEntries(const QStringList& arguments) {
    std::vector<ReorderEntry> entries;
    const auto add = [&](const QString& name) {
        entries.push_back({"/presets/" + name + ".syx", name + " (stored)", "Axe-Fx II"});
    };
    if (arguments.size() == 2 && arguments[0] == "-n") {
        for (int i = 0; i < arguments[1].toInt(); ++i) {
            add(QStringLiteral("Preset %1").arg(i + 1, 3, 10, QLatin1Char('0')));
        }
    } else {
        for (const QString& name : arguments) {
            add(name);
        }
    }
    if (entries.empty()) {
        for (const char* name : kDefaultNames) {
            add(QString::fromLatin1(name));
        }
    }
    return entries;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    ReorderSetup setup;
    if (!arguments.isEmpty() && arguments.front() == "-x") {
        arguments.removeFirst();
        setup = {.bankCount = 6, .bankIndex = 2, .fillAvailable = false, .fill = false};
    }
    CBankReorderDlg dialog(MadeUpEntries(arguments), setup);
    QTimer::singleShot(300, &dialog, [&] { PrintItemPlaces(dialog); });
    if (dialog.exec() != QDialog::Accepted) {
        std::printf("Cancel\n");
        return 0;
    }
    std::printf("OK bank %c fill %s\n", 'A' + dialog.BankIndex(), dialog.Fill() ? "yes" : "no");
    for (const QString& path : dialog.Order()) {
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
