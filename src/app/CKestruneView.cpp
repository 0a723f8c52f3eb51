#include "CKestruneView.h"

#include "DialogUnits.h"
#include "DonationLink.h"
#include "document/WorkflowTexts.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <algorithm>

CKestruneView* g_pMainView = nullptr;

namespace {

// The form and its controls, in dialog units.
constexpr int kFormWidth = 328;
constexpr int kFormHeight = 56;
constexpr int kStatusTop = 7;
constexpr int kStatusWidth = 321;
constexpr int kStatusLeastHeight = 22;
// The folder button's row, between the status text and the link, while it shows.
constexpr int kFolderButtonWidth = 80;
constexpr int kFolderButtonHeight = 14;
constexpr int kFolderButtonRow = 18;

} // namespace

CKestruneView::CKestruneView(QWidget* parent)
    : QWidget(parent), m_status(new QLabel(this)), m_folderButton(new QPushButton(this)),
      m_donateLink(new DonationLink(tr("Donate :)"), this)) {
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_status->setWordWrap(true);
    m_folderButton->setObjectName(QStringLiteral("folderButton"));
    m_folderButton->setText(tr("Open Folder"));
    m_folderButton->setAutoDefault(false);
    m_folderButton->hide();
    connect(m_folderButton, &QPushButton::clicked, this,
            [this] { emit FolderOpenRequested(m_offeredFolder); });
    m_donateLink->setObjectName(QStringLiteral("donateLink"));
    m_shownText = ShownText(WorkflowTexts::DefaultPrompt());
    m_status->setText(m_shownText);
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
    m_shownText = ShownText(text);
    m_status->setText(BreakableText(m_shownText, m_status->fontMetrics(), StatusWidth()));
    // The folder belongs to the text that named it.
    m_offeredFolder.clear();
    m_folderButton->hide();
    FitFrameToForm();
}

void CKestruneView::OfferFolder(const QString& folder) {
    m_offeredFolder = folder;
    m_folderButton->setToolTip(folder);
    m_folderButton->setVisible(!folder.isEmpty());
    FitFrameToForm();
}

QString CKestruneView::StatusText() const {
    return m_shownText;
}

QString CKestruneView::BreakableText(const QString& text, const QFontMetrics& metrics, int width) {
    // A zero-width space marks a place where a line may break without showing anything.
    static constexpr QChar kBreakHere(0x200B);
    QString breakable;
    breakable.reserve(text.size());
    qsizetype runStart = 0;
    const auto addRun = [&](qsizetype end) {
        const QString run = text.mid(runStart, end - runStart);
        if (metrics.horizontalAdvance(run) <= width) {
            breakable += run;
            return;
        }
        for (const QChar character : run) {
            breakable += character;
            breakable += kBreakHere;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u' ' || text[i] == u'\n') {
            addRun(i);
            breakable += text[i];
            runStart = i + 1;
        }
    }
    addRun(text.size());
    return breakable;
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

int CKestruneView::StatusWidth() const {
    return DialogUnits(fontMetrics()).Rect(0, kStatusTop, kStatusWidth, kStatusLeastHeight).width();
}

// The status text takes the height its lines need, two lines at the least; the folder button
// (when it shows), the link and the form's foot move down with it, the width stays.
void CKestruneView::LayOutControls() {
    const DialogUnits units(fontMetrics());
    QRect status = units.Rect(0, kStatusTop, kStatusWidth, kStatusLeastHeight);
    status.setHeight(std::max(status.height(), m_status->heightForWidth(status.width())));
    int growth = status.height() - units.Rect(0, 0, 1, kStatusLeastHeight).height();
    m_status->setGeometry(status);
    if (!m_folderButton->isHidden()) {
        QRect button = units.Rect((kFormWidth - kFolderButtonWidth) / 2, 0, kFolderButtonWidth,
                                  kFolderButtonHeight);
        button.setWidth(std::max(button.width(), m_folderButton->sizeHint().width()));
        button.moveLeft((units.Size(kFormWidth, 0).width() - button.width()) / 2);
        button.moveTop(status.bottom() + units.Rect(0, 0, 1, 4).height());
        m_folderButton->setGeometry(button);
        growth += units.Rect(0, 0, 1, kFolderButtonRow).height();
    }
    const QSize form = units.Size(kFormWidth, kFormHeight);
    setFixedSize(form.width(), form.height() + growth);
    m_donateLink->Place(units.Rect(146, 38, 36, 11).translated(0, growth));
}
