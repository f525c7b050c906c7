#pragma once
// The modal "Custom junk file type" window: the stored junk types with check
// boxes, a mask and a description to save, and Default, Delete, Save, Close.
// The rules live in JunkTypeEditor; this window only shows them.
#include "tools/junk/JunkTypeEditor.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace kvl {

class TfrmAddJunk : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddJunk(const std::string& settingsFile, QWidget* parent = nullptr);

    QTreeWidget* lvJunkType;
    QLineEdit* edtType;
    QLineEdit* edtDescription;
    QPushButton* btnDefault;
    QPushButton* btnDelete;
    QPushButton* btnSave;
    QPushButton* btnClose;

    const JunkTypeEditor& Editor() const { return editor_; }
    // Called on closing with the rows written, when Save recorded a change.
    std::function<void(const std::vector<JunkType>&)> onSaved;

public slots:
    void btnDefaultClick();
    void btnDeleteClick();
    void btnSaveClick();

protected:
    void done(int result) override;

private:
    void ShowRows();
    void TakeTicks();

    JunkTypeEditor editor_;
    bool closing_ = false;
};

// Opens the editor modally; when it saved, onSaved gets the new types.
void ShowAddJunkDialog(QWidget* parent, const std::function<void(const std::vector<JunkType>&)>& onSaved);

} // namespace kvl
