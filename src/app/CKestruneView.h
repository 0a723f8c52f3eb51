// The main window's form: the status text through which the workflows talk to the user, and the
// donation link below it.
#pragma once

#include <QString>
#include <QWidget>

class DonationLink;
class QLabel;

class CKestruneView : public QWidget {
    Q_OBJECT
public:
    explicit CKestruneView(QWidget* parent = nullptr);
    ~CKestruneView() override;

    // Shows the text at once, with "&&" as one "&".
    void SetStatusText(const QString& text);
    // The status text as the user reads it.
    QString StatusText() const;

    // "&&" becomes "&". A lone "&" stays as it is: the status text is a label for no control,
    // so it has no mnemonic to mark, and paths such as ".../Rock & Roll" must read as they are.
    static QString ShownText(const QString& text);

    // Lays out the form in dialog units of the current font and fits the frame around it.
    void FitFrameToForm();

private:
    void LayOutControls();

    QLabel* m_status;
    DonationLink* m_donateLink;
};

// The one view of the running program; the Qt services set the status text through it.
extern CKestruneView* g_pMainView;
