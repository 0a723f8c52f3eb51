// A drop onto a window as a file manager makes it: the drag enters, and if the window takes it,
// the URLs are dropped.
#pragma once

#include <QList>
#include <QUrl>

class QWidget;

// True when the window took the drag and accepted the drop.
bool SimulateDrop(QWidget& window, const QList<QUrl>& urls);
