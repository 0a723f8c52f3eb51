// The picture of the dragged presets that follows the cursor over the whole screen while the
// Reorder dialog drags them. It is a window of its own, so it can leave the dialog, and it lets
// every mouse event through to whatever lies beneath.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QWidget>

// The dragged items drawn at their places relative to each other. `shape` covers the items and
// nothing between or around them; `offset` is where the picture's top-left corner lies from the
// cursor, below and beside it, so that the row under the cursor and the drop line stay in
// sight. A null `pixmap` means there is nothing to show.
struct DragPicture {
    QPixmap pixmap;
    QRegion shape;
    QPoint offset;
};

class DragImageWindow : public QWidget {
    Q_OBJECT
public:
    // Hidden until the first FollowCursor; stays hidden for a null picture.
    explicit DragImageWindow(DragPicture picture, QWidget* parent = nullptr);

    // Puts the picture at its offset from the cursor at `globalPos`.
    void FollowCursor(QPoint globalPos);

    const DragPicture& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DragPicture m_picture;
};
