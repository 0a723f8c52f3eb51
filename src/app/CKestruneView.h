// The main window's form: the status text through which the workflows talk to the user, a button
// that opens the folder the text names when there is one (where a send kept what it overwrote),
// and the donation link below them.
#pragma once

#include <QString>
#include <QWidget>

class DonationLink;
class QFontMetrics;
class QLabel;
class QPushButton;

class CKestruneView : public QWidget {
    Q_OBJECT
public:
    explicit CKestruneView(QWidget* parent = nullptr);
    ~CKestruneView() override;

    // Shows the text at once, with "&&" as one "&". The form grows in height until every line
    // shows; a word or path too wide for a line breaks at any character.
    void SetStatusText(const QString& text);
    // The status text as the user reads it.
    QString StatusText() const;
    // Shows "Open Folder" below the status text until the text next changes; a click asks for
    // the folder to be opened (FolderOpenRequested).
    void OfferFolder(const QString& folder);
    // The folder the button opens; empty while it is hidden.
    QString OfferedFolder() const { return m_offeredFolder; }

    // "&&" becomes "&". A lone "&" stays as it is: the status text is a label for no control,
    // so it has no mnemonic to mark, and paths such as ".../Rock & Roll" must read as they are.
    static QString ShownText(const QString& text);

    // The text with a zero-width break opportunity after each character of every run (between
    // spaces and line breaks) that is wider than `width`, so that no line is clipped.
    static QString BreakableText(const QString& text, const QFontMetrics& metrics, int width);

    // Lays out the form in dialog units of the current font and fits the frame around it.
    void FitFrameToForm();

signals:
    void FolderOpenRequested(const QString& folder);

private:
    void LayOutControls();
    int StatusWidth() const;

    QString m_shownText;
    QLabel* m_status;
    QPushButton* m_folderButton;
    QString m_offeredFolder;
    DonationLink* m_donateLink;
};

// The one view of the running program; the Qt services set the status text through it.
extern CKestruneView* g_pMainView;
