#pragma once
// The "Delete Process" page (the item being removed and the removal gauge),
// the run control that shows a removal there, and the Delete button's work
// in the main window: the removal of the ticked rows, its progress here and
// its outcome on the Finish page.
#include "app/ScanProcessPage.h"
#include "results/Removal.h"

#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;

namespace kvl {

class TDeleteDuplicatesForm;
class TDeleteRunControl;

class TDeleteProcessPage : public QWidget {
    Q_OBJECT
public:
    explicit TDeleteProcessPage(QWidget* parent = nullptr);
    ~TDeleteProcessPage() override;
    QLabel* labTitle;
    QLabel* labMessage;
    QProgressBar* pbDelete;

    // The run control of removals shown on this page (made on first use).
    TDeleteRunControl& RunControl(SessionState& state);

private:
    std::unique_ptr<TDeleteRunControl> run_;
};

// Pumps like the scanning page's run control (Stop on this page sets
// RunState 5) and shows the gauge and the item on the Delete Process page.
class TDeleteRunControl : public TWindowRunControl {
public:
    TDeleteRunControl(SessionState& state, TDeleteProcessPage* page);
    void SetGaugeMaximum(int64_t maximum) override;
    void SetGaugePosition(int64_t position) override;
    void SetScanMessage(const std::string& text) override;

private:
    void ShowGauge();
    TDeleteProcessPage* page_;
};

// The Delete button of the Result page.
void DeleteButtonClick(TDeleteDuplicatesForm& form);

// Removes the ticked rows with the deletion option of the calling window
// (the Result page's, or the enlarged window's): question, removal folder,
// progress on this page, then the Finish page (or back to the Result page
// when nothing was processed). True when at least one item was processed.
bool RemoveSelected(TDeleteDuplicatesForm& form, DeletionOption option);

} // namespace kvl
