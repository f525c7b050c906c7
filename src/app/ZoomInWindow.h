#pragma once
// TfrmZoomIn: the enlarged result window. It covers the screen and shows the
// main window's result rows through the main list's own model, so ticks,
// sorting and removal act on the same rows with the same engine calls; a
// removal started here uses this window's deletion option and shows its
// progress and outcome in the main window.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeView;

namespace kvl {

class TDeleteDuplicatesForm;
class TDeletionOptionsWidget;
class TPictureButton;

class TfrmZoomIn : public QDialog {
    Q_OBJECT
public:
    // Creates the window filled from the main window (columns, texts, the
    // "Select All" state, the deletion option).
    explicit TfrmZoomIn(TDeleteDuplicatesForm& form, QWidget* parent = nullptr);

    QWidget* panTitle;
    // Shows only the lines whose path holds its text.
    QLineEdit* edtFilter;
    QTreeView* DuplicatesListView;
    QWidget* panStatus;
    QLabel* labStatus;
    QLabel* labNote;
    QCheckBox* chkSelectAll;
    TDeletionOptionsWidget* grpDeleteOption;
    TPictureButton* DeleteButton;
    TPictureButton* BackButton;

    void SelectAllClick(bool ticked);
    void ColumnClick(int column);
    // Removes the ticked rows with this window's option; closes the window
    // when something was processed.
    void DeleteButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyColumns();
    TDeleteDuplicatesForm& form_;
};

// The Zoom In button: shows the window modally, then frees it.
void ZoomInButtonClick(TDeleteDuplicatesForm& form);

} // namespace kvl
