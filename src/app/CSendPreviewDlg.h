// What a send would change, slot by slot, before it happens: the presets the unit holds now and
// the ones that would take their place, the changes in bold and the rest dimmed. Where only some
// slots change, only those are listed at first; a switch lists them all. Offered before a send
// (Send Changed, Send All, Cancel) and by Device > Compare with Unit... (Close only).
#pragma once

#include "unit/SlotComparison.h"

#include <QDialog>
#include <QIdentityProxyModel>
#include <QSortFilterProxyModel>
#include <vector>

class QCheckBox;
class QLabel;
class QTableView;
class SlotComparisonModel;

// The comparison's rows as a view draws them: the rows that change in bold, the others in the
// widget's own disabled text colour, so that both read under a light or a dark theme.
class SlotComparisonLooks : public QIdentityProxyModel {
public:
    SlotComparisonLooks(const QWidget& widget, QObject* parent);
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const QWidget& m_widget;
};

// The comparison's rows, or only those that change, in their order.
class ChangingSlotsFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetOnlyChanges(bool only);
    bool OnlyChanges() const { return m_onlyChanges; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool m_onlyChanges = false;
};

class CSendPreviewDlg : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { Send, Compare };
    enum class Choice { Cancel, SendChanged, SendAll };

    // `file` is the path of the file compared, shown under the count.
    CSendPreviewDlg(std::vector<SlotComparison> rows, Purpose purpose, const QString& file,
                    QWidget* parent);

    Choice Chosen() const { return m_choice; }
    int ChangedCount() const;

private:
    void Choose(Choice choice);

    SlotComparisonModel* m_model;
    QTableView* m_table;
    QLabel* m_summary;
    QCheckBox* m_onlyChangesBox;
    Choice m_choice = Choice::Cancel;
};
