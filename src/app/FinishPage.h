#pragma once
// The "Finish" page: every processed item with its status, and the found,
// success and failure lines.
#include <QWidget>

class QGroupBox;
class QLabel;
class QTreeWidget;

namespace kvl {

struct FinishReport;

class TFinishPage : public QWidget {
    Q_OBJECT
public:
    explicit TFinishPage(QWidget* parent = nullptr);

    QTreeWidget* lstvFinish;
    QGroupBox* grpResults;
    QLabel* labFound;
    QLabel* labSuccess;
    QLabel* labFail;

    // The failure line is red when anything failed, black otherwise.
    void SetFailureRed(bool red);
    // Lists a removal's or an erase run's outcome.
    void ShowReport(const FinishReport& report);
};

} // namespace kvl
