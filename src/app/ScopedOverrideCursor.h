// Shows a cursor over the whole application for as long as the object lives, and gives back the
// cursor it covered on every way out of the scope.
#pragma once

#include <QApplication>
#include <QCursor>

class ScopedOverrideCursor {
public:
    explicit ScopedOverrideCursor(Qt::CursorShape shape) {
        QApplication::setOverrideCursor(QCursor(shape));
    }
    ~ScopedOverrideCursor() { QApplication::restoreOverrideCursor(); }

    ScopedOverrideCursor(const ScopedOverrideCursor&) = delete;
    ScopedOverrideCursor& operator=(const ScopedOverrideCursor&) = delete;
};
