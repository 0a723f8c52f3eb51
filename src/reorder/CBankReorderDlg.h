// "Reorder your presets": the modal list in which the user puts the found presets in bank order
// and picks the bank and the fill before the bank is built. Every preset is listed, those past
// the last slot greyed below the divider "not in the bank"; Order() gives all of them, and the
// caller keeps the ones that fit.
//
// The presets and what each row shows are a ReorderListModel under a CReorderListView, which owns
// the drag and the keyboard moves; the dialog holds the controls, its fit to the screen, the
// renaming and the line about the slots.
#pragma once

#include "reorder/CReorderListView.h"
#include "reorder/ReorderEntry.h"
#include "reorder/ReorderListModel.h"
#include "reorder/ReorderSetup.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class CBankReorderDlg : public QDialog {
    Q_OBJECT
public:
    // The list model's data role that holds the preset path.
    static constexpr int kPathRole = ReorderListModel::PathRole;
    // The list model's data role that holds a row's DropMark (DropMark.h) as an int.
    static constexpr int kDropMarkRole = ReorderListModel::DropMarkRole;

    CBankReorderDlg(std::vector<ReorderEntry> entries, ReorderSetup setup,
                    QWidget* parent = nullptr);

    // Every path in the shown order, those past the last slot included.
    QStringList Order() const;
    // The chosen bank, 0 for A.
    int BankIndex() const;
    // Whether the other slots get the empty preset; false where the model has none.
    bool Fill() const;
    // The presets renamed for this bank only (F2 or a double-click on a row), by path.
    QMap<QString, QString> Names() const;
    // The bank's rows as text, one "A000 Name" a line, for a forum post or a set list.
    QString ListText() const;

    // The item label for a preset path: the file name without its last four characters
    // (UTF-16 units), so "Big Lead.syx" reads "Big Lead"; empty for four characters or fewer.
    static QString ItemText(const QString& path);
    // The slot that row `row` shows before its name, "A000", "B017"; empty past the last slot.
    QString SlotLabel(int row) const;

    // The list, with the drag under way if any.
    CReorderListView& PresetList() const { return *m_listPresets; }

protected:
    // At the first show the dialog takes a size and place that fit the screen's available area.
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Asks the name the preset at `row` gets in this bank; a name the unit cannot hold is
    // refused, saying why.
    void RenameRow(int row);
    // Why the unit cannot hold `name` as a preset's name; empty when it can.
    QString NameProblem(const QString& name) const;

    void CreateControls();
    void BindControls();
    void UpdateSummary();
    QSize PreferredSize() const;
    void FitToScreen();

    ReorderSetup m_setup;
    bool m_bPlaced = false;
    bool m_bRefitted = false;
    QLabel* m_summary = nullptr;
    ReorderListModel* m_model = nullptr;
    CReorderListView* m_listPresets = nullptr;
    QCheckBox* m_fillBox = nullptr;
    QComboBox* m_bankBox = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
