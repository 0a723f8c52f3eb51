#include "reorder/DragImageWindow.h"

#include <QPainter>

#include <utility>

namespace {

// Lets the rows beneath show through where a compositor blends windows; elsewhere the picture
// is opaque.
constexpr double kOpacity = 0.7;

} // namespace

DragImageWindow::DragImageWindow(DragPicture picture, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                          Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
      m_picture(std::move(picture)) {
    setObjectName(QStringLiteral("dragImage"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(kOpacity);
    if (!m_picture.pixmap.isNull()) {
        resize(m_picture.pixmap.deviceIndependentSize().toSize());
        // Cut the gaps out of the window itself: without a compositor, translucent pixels
        // would show black.
        setMask(m_picture.shape);
    }
}

void DragImageWindow::FollowCursor(QPoint globalPos) {
    move(globalPos + m_picture.offset);
    if (!m_picture.pixmap.isNull() && !isVisible()) {
        show();
    }
}

void DragImageWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, m_picture.pixmap);
}
