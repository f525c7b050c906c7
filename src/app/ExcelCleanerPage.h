#pragma once
// The "Excel Cleaner" page: the workbook, its sheet and the fields to match.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kvl {

class TExcelCleanerPage : public QWidget {
    Q_OBJECT
public:
    explicit TExcelCleanerPage(QWidget* parent = nullptr);
    QLabel* labExcelTitle;
    QLineEdit* edtExcelFile;
    QPushButton* btnExcelFile;
    QComboBox* cmbSheet;
    QListWidget* chklstField;
};

} // namespace kvl
