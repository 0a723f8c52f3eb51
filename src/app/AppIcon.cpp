#include "AppIcon.h"

#include <array>

// The icons are compiled into this static library; registering them is the library's own job,
// so every window that shows the icon finds it, whoever created the window.
static void RegisterIconResources() {
    Q_INIT_RESOURCE(kestrune);
}

QIcon AppIcon() {
    static const bool registered = (RegisterIconResources(), true);
    (void)registered;
    QIcon icon;
    for (int size : std::array{16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/kestrune-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}
