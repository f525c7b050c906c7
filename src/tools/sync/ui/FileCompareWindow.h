#pragma once
// TF_FileCompare: the modal "File Compare" window, two files and the seven
// rows that compare them.
#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace kvl {

class TF_FileCompare : public QDialog {
    Q_OBJECT
public:
    TF_FileCompare(const std::string& left, const std::string& right, QWidget* parent = nullptr);

    QLineEdit* edtLeftFile;
    QPushButton* btnLeftFile;
    QLineEdit* edtRightFile;
    QPushButton* btnRightFile;
    QTreeWidget* lvResult;
    QPushButton* btnCompare;

    // The compare button.
    void CompareClick();

private:
    void Browse(QLineEdit* edit);
};

} // namespace kvl
