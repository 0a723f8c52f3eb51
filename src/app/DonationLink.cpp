/*
 * Shows the text as a rich-text anchor in the palette's link or visited-link colour. Mouse or
 * keyboard activation emits linkActivated, which opens the build-set address and then redraws the
 * link in the visited colour.
 */
#include "DonationLink.h"

#include "ScopedOverrideCursor.h"

#include <QDesktopServices>
#include <QPalette>

#include <algorithm>

DonationLink::DonationLink(const QString& text, QWidget* parent) : QLabel(parent), m_text(text) {
    setTextFormat(Qt::RichText);
    setAlignment(Qt::AlignCenter);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QLabel::linkActivated, this, &DonationLink::Activate);
    ShowText();
}

void DonationLink::Place(const QRect& box) {
    QRect place = box;
    // The link is never narrower than the box. Widened, it is recentred, then its left edge is
    // clamped to 0: a box at x 10, width 100, with a hint of 140 centres at -10 and moves to 0.
    const int width = std::max(box.width(), sizeHint().width());
    place.setWidth(width);
    place.moveCenter(box.center());
    place.moveLeft(std::max(place.left(), 0));
    setGeometry(place);
}

QUrl DonationLink::Address() {
    return QUrl(QStringLiteral(KESTRUNE_DONATION_URL));
}

void DonationLink::Activate() {
    {
        // The inner block ends the wait cursor as soon as openUrl returns, before the text is
        // redrawn.
        const ScopedOverrideCursor wait(Qt::WaitCursor);
        QDesktopServices::openUrl(Address());
    }
    m_visited = true;
    ShowText();
}

void DonationLink::ShowText() {
    const QColor colour = palette().color(m_visited ? QPalette::LinkVisited : QPalette::Link);
    // The href only makes the text a link; the address itself is looked up when it is clicked.
    setText(QStringLiteral("<a href=\"donate\" style=\"color: %1;\">%2</a>")
                .arg(colour.name(), m_text.toHtmlEscaped()));
}
