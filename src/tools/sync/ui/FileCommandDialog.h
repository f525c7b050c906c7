#pragma once
// TFFileCMD: the dialog of the six Copy, Move and Delete links: the files,
// where they go, and each file's status once the operation ran.
#include "tools/sync/FileCommand.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace kvl {

class TFFileCMD : public QDialog {
    Q_OBJECT
public:
    // sourceRoot: the chosen side's folder; otherFolder: the other side's.
    TFFileCMD(FileOperation op, SyncSide side, const std::vector<std::string>& files, const std::string& sourceRoot,
              const std::string& otherFolder, QWidget* parent = nullptr);

    QLabel* labFileList;
    QTreeWidget* lvFiles;
    QGroupBox* grpTarget;
    QRadioButton* rbFirst;
    QRadioButton* rbSecond;
    QLineEdit* edtTarget;
    QPushButton* btnAction;
    QPushButton* btnClose;

    const std::vector<FileCommandLine>& Lines() const { return lines_; }
    // The operation button.
    void ActionClick();

private:
    void SecondChoiceClick();

    FileOperation op_;
    std::string sourceRoot_, otherFolder_;
    std::vector<FileCommandLine> lines_;
};

} // namespace kvl
