#include "CKestruneView.h"

#include "DialogUnits.h"
#include "DonationLink.h"
#include "document/WorkflowTexts.h"

#include <QLabel>
#include <QLayout>

CKestruneView* g_pMainView = nullptr;

namespace {

// The form and its controls, in dialog units.
constexpr int kFormWidth = 328;
constexpr int kFormHeight = 56;

} // namespace

CKestruneView::CKestruneView(QWidget* parent)
    : QWidget(parent), m_status(new QLabel(this)),
      m_donateLink(new DonationLink(QStringLiteral("Donate :)"), this)) {
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_status->setWordWrap(true);
    m_donateLink->setObjectName(QStringLiteral("donateLink"));
    SetStatusText(WorkflowTexts::DefaultPrompt());
    LayOutControls();
    g_pMainView = this;
}

CKestruneView::~CKestruneView() {
    if (g_pMainView == this) {
        g_pMainView = nullptr;
    }
}

void CKestruneView::SetStatusText(const QString& text) {
    // Shown when the window next paints: between two dialogs, or when long work reports progress.
    m_status->setText(ShownText(text));
}

QString CKestruneView::StatusText() const {
    return m_status->text();
}

QString CKestruneView::ShownText(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        shown += text[i];
        if (text[i] == u'&' && i + 1 < text.size() && text[i + 1] == u'&') {
            ++i;
        }
    }
    return shown;
}

void CKestruneView::FitFrameToForm() {
    LayOutControls();
    QWidget* frame = window();
    if (frame == this) {
        return;
    }
    if (QLayout* frameLayout = frame->layout()) {
        frameLayout->activate();
    }
    frame->setFixedSize(frame->sizeHint());
}

void CKestruneView::LayOutControls() {
    const DialogUnits units(fontMetrics());
    setFixedSize(units.Size(kFormWidth, kFormHeight));
    m_status->setGeometry(units.Rect(0, 7, 321, 22));
    m_donateLink->Place(units.Rect(146, 38, 36, 11));
}
