#pragma once
// The "Result" page: the hint, the result list, and under it the summary,
// the note, "Select All Duplicates" and the file deletion options.
#include "core/SessionState.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTreeView;

namespace kvl {

class ResultListItemModel;
class TDeletionOptionsWidget;

class TResultPage : public QWidget {
    Q_OBJECT
public:
    TResultPage(SessionState& state, QWidget* parent = nullptr);

    QLabel* labHint;
    // Shows only the lines whose path holds its text.
    QLineEdit* edtFilter;
    QTreeView* lstvResult;
    ResultListItemModel* model;
    QWidget* panBottom;
    QLabel* labStatus;
    QLabel* labNote;
    QCheckBox* chkSelectAll;
    TDeletionOptionsWidget* grpDeleteOption;
    // The list's pop-up menu: "Open with Directory" (default), "Property",
    // "Show file" and the entries that tick by place.
    QMenu* mnuResult;

    // The line the user chose (-1 when none is selected).
    int SelectedLine() const;

    // Shows the model's columns (widths, hidden carriers) in the view, each
    // width times ColumnScale.
    void ApplyColumns();
    double ColumnScale() const;

    // After ticks changed in place: pictures and the enlarged window's list.
    void TicksChanged();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    SessionState& state_;
};

} // namespace kvl
