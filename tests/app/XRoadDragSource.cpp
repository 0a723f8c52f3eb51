// A window that drags a folder away as a file manager does: a press of the mouse on it starts a
// drag carrying the folder's URL (text/uri-list), for another X client to take.
//   kestrune_drag_source FOLDER
// The window is titled "Presets to drag"; what the drag ended in is printed when it ends.
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <cstdio>

namespace {

class FolderDragSource final : public QLabel {
public:
    explicit FolderDragSource(const QString& folder) : m_folder(folder) {
        setWindowTitle(QStringLiteral("Presets to drag"));
        setText(QFileInfo(folder).fileName());
        setAlignment(Qt::AlignCenter);
        setFrameShape(QFrame::Box);
        resize(240, 160);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_folder)});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("drag ended: %s\n", done == Qt::IgnoreAction ? "not taken" : "dropped");
        std::fflush(stdout);
    }

private:
    QString m_folder;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER (on an X display)\n", argv[0]);
        return 2;
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    FolderDragSource source(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    source.show();
    return QApplication::exec();
}
