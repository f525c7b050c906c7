#pragma once
// The "Excel Cleaner" page: the workbook, its sheet and the fields to match,
// and the Excel search that Scan Now starts on it.
#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kvl {

class TDeleteDuplicatesForm;
class TLinkLabel;

class TExcelCleanerPage : public QWidget {
    Q_OBJECT
public:
    explicit TExcelCleanerPage(QWidget* parent = nullptr);
    QLabel* labExcelTitle;
    QLineEdit* edtExcelFile;
    QPushButton* btnExcelFile;
    QComboBox* cmbSheet;
    QListWidget* chklstField;
    // The ACE engine note and its download link: an .xlsx needs no engine
    // here, so both stay hidden.
    QLabel* labAceNote;
    TLinkLabel* labAceDownload;

    // The small button: choose a file, list its tables and the first one's fields.
    void OpenExcelFile();
    // The sheet list's change: the chosen table's fields, all unticked.
    void LoadSheetFields();
    // The ticked fields, in list order.
    std::vector<std::string> TickedFields() const;
    const std::string& Connection() const { return connection_; }

private:
    void ShowFields(const std::vector<std::string>& fields);
    std::string connection_;
};

// Makes the Excel search the Excel Cleaner's part of Scan Now: the page's
// checks, then the search, and its rows in the Excel result window.
void ConnectExcelRun(TDeleteDuplicatesForm& form);

} // namespace kvl
