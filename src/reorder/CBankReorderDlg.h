// "Reorder your presets": the modal list in which the user puts the found presets in bank order
// before the bank is built. OK writes the shown order back into the preset path list; Cancel,
// Escape and the close box leave the list as it was.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class CBankReorderDlg : public QDialog {
    Q_OBJECT
public:
    // A bank has this many slots; entries after them are not shown.
    static constexpr int kShownEntries = 128;
    // The list item's data role that holds the preset path.
    static constexpr int kPathRole = Qt::UserRole;

    // Shows `presetPaths`, which must outlive the dialog and which OK rewrites.
    explicit CBankReorderDlg(QStringList* presetPaths, QWidget* parent = nullptr);

    // The item label for a preset path: the file name without its last four characters
    // (UTF-16 units), so "Big Lead.syx" reads "Big Lead"; empty for four characters or fewer.
    static QString ItemText(const QString& path);

    QListWidget& PresetList() const { return *m_listPresets; }
    // The item that carries the drop highlight while a drag is under way; -1 for none.
    int DropTarget() const { return m_nDropTarget; }

    // OK and Enter: the preset path list takes the item order, then the dialog closes.
    void accept() override;

private:
    void CreateControls();
    void BindControls();
    void FillPresetList();
    void ApplyOrder();

    QStringList* m_pPresetPaths;
    int m_nDropTarget = -1;
    QListWidget* m_listPresets = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
