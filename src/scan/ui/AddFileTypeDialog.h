#pragma once
// The modal "Custom file types" dialog: a template category list and a
// two-column editor of filter names and filters; "&Ok" stores the editor's
// rows as the custom file type list.
#include "scan/FileTypeEditor.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace kvl {

class TfrmAddFileType : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDesignedRows = 21;

    explicit TfrmAddFileType(const std::string& settingsFile, QWidget* parent = nullptr);

    // The editor's rows as they stand (empty cells give empty texts).
    std::vector<FileTypeRow> EditorRows() const;

public slots:
    void FormShow();
    void cmbFileTypeChange(int index);
    void btnSaveClick();
    void btnCancelClick();
    void labAddClick();
    void labDelClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetRow(int row, const FileTypeRow& values);
    void FillEditor(const std::vector<FileTypeRow>& rows);

    std::string settingsFile_;
    bool shown_ = false;
    QComboBox* cmbFileType_;
    QTableWidget* vlstFileType_;
    QLabel* labAdd_;
    QLabel* labDel_;
    QPushButton* btnSave_;
    QPushButton* btnCancel_;
};

// Opens the dialog modally on the settings file in use.
void ShowAddFileTypeDialog(QWidget* parent);

} // namespace kvl
