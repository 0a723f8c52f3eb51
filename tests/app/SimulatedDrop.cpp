/*
 * Sends a drag-enter and then a drop at the window's centre, both as copies with the left button.
 */
#include "SimulatedDrop.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

bool SimulateDrop(QWidget& window, const QList<QUrl>& urls) {
    QMimeData mimeData;
    mimeData.setUrls(urls);
    const QPoint where(window.width() / 2, window.height() / 2);
    QDragEnterEvent enter(where, Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // As with a real drag, no drop is sent when the window refuses the enter.
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(where), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}
