// kestrune: the desktop app. Files and folders arrive by drag and drop or Ctrl+O only.
#include "app/CKestruneApp.h"
#include "document/UserLanguage.h"

#include <QApplication>
#include <csignal>

int main() {
#ifdef SIGPIPE
    // A bank saved into a FIFO whose reader goes away must fail the save, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
#endif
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
