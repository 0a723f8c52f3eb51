#include "cli/CliMain.h"
#include "document/UserLanguage.h"
#include "files/SaveSignals.h"

#include <QCoreApplication>
#include <iostream>

int main(int argc, char** argv) {
    SetUpSaveSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    // The application exists for the translators of the user's language only: Qt sees just the
    // program's name, and the commands read their own arguments.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QCoreApplication application(qtArgc, qtArgv);
    InstallUserLanguage(application);
    return static_cast<int>(RunCli(args, std::cout, std::cerr));
}
