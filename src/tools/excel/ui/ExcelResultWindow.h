#pragma once
// TfrmExcelResult: the full-screen window of the rows the Excel search
// found. Ticks, "Select All Duplicates", Delete (from the list only, never
// from the file) and Export work on the ExcelResult it shows.
#include "tools/excel/ExcelResult.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QTreeView;

namespace kvl {

class ExcelResultModel;
class TPictureButton;

class TfrmExcelResult : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExcelResult(ExcelResult& result, QWidget* parent = nullptr);

    QTreeView* DuplicatesListView;
    QLabel* labSummary;
    QLabel* labSearchField;
    QLabel* labNote;
    QCheckBox* chkSelectAll;
    TPictureButton* ExportButton;
    TPictureButton* DeleteButton;
    TPictureButton* BackButton;
    ExcelResultModel* model;

    // A left press at a point of the list's viewport: ticks by the tick picture's rules.
    void ListMousePress(const QPoint& at, Qt::MouseButton button);
    void SelectAllClick(bool ticked);
    void DeleteButtonClick();
    void ExportButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ExcelResult& result_;
};

// Shows the window modally over owner until Back closes it.
void ShowExcelResult(ExcelResult& result, QWidget* owner);

} // namespace kvl
