/*
 * Builds the About box from controls at fixed positions given in dialog units of the dialog's
 * font, with no layout, and pins the dialog to a size in the same units, so it scales with the
 * font.
 */
#include "CAboutDlg.h"

#include "AppIcon.h"
#include "DialogUnits.h"
#include "DonationLink.h"
#include "KestruneVersion.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About Kestrune"));
    // No sizing border and no minimise or maximise box; setFixedSize at the end pins the size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(AppIcon());
    const DialogUnits units(fontMetrics());

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    const QRect iconBox = units.Rect(14, 14, 20, 20);
    // The 20 by 20 box need not be square in pixels, so the smaller side is used for both to keep
    // the icon square.
    const int iconSize = std::min(iconBox.width(), iconBox.height());
    icon->setPixmap(AppIcon().pixmap(iconSize, iconSize));
    icon->setGeometry(QRect(iconBox.topLeft(), QSize(iconSize, iconSize)));

    auto* version = new QLabel(
        tr("Kestrune, Version %1").arg(QStringLiteral(KESTRUNE_VERSION KESTRUNE_VERSION_SUFFIX)),
        this);
    version->setObjectName(QStringLiteral("version"));
    version->setTextFormat(Qt::PlainText);
    version->setGeometry(units.Rect(42, 14, 158, 8));

    auto* purpose = new QLabel(tr("Preset banks for the Axe-Fx II"), this);
    purpose->setObjectName(QStringLiteral("purpose"));
    purpose->setTextFormat(Qt::PlainText);
    purpose->setGeometry(units.Rect(42, 26, 158, 8));

    auto* donate = new DonationLink(tr("Donations here :)"), this);
    donate->setObjectName(QStringLiteral("donateLink"));
    donate->Place(units.Rect(76, 42, 57, 11));

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    // Default and focused at the end, so Enter closes the box through accept.
    ok->setDefault(true);
    ok->setGeometry(units.Rect(79, 58, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(units.Size(207, 79));
    ok->setFocus();
}
