// A link that opens the donation page, as on the main form and in the About box. After a click
// it is drawn as visited.
#pragma once

#include <QLabel>
#include <QUrl>

class DonationLink : public QLabel {
    Q_OBJECT
public:
    DonationLink(const QString& text, QWidget* parent);

    // Puts the link in `box`, widened about its centre when the font needs more room for the
    // whole text.
    void Place(const QRect& box);

    // The donation page: a build setting.
    static QUrl Address();

    // Opens the donation page under a wait cursor, then shows the link as visited.
    void Activate();
    bool IsVisited() const { return m_visited; }

private:
    void ShowText();

    QString m_text;
    bool m_visited = false;
};
