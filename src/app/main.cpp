// kestrune: the desktop app. Files and folders arrive by drag and drop or Ctrl+O only.
#include "app/CKestruneApp.h"
#include "document/UserLanguage.h"
#include "files/SaveSignals.h"

#include <QApplication>

int main() {
    // A bank saved into a FIFO whose reader goes away, or past the file size limit, must fail the
    // save, not end the program; an ending signal leaves no temporary file behind.
    SetUpSaveSignals();
    // Qt sees only the program's name: no switch or file name on the command line is acted on,
    // Qt's own switches included.
    int argc = 1;
    char name[] = "kestrune";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    InstallUserLanguage(application);
    CKestruneApp app;
    if (!app.StartUp()) {
        return 1;
    }
    return QApplication::exec();
}
