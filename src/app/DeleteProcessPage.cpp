/*
 * Builds the Delete Process page and the run control that shows a removal on it, and runs the
 * Delete button's removal. DeleteButtonClick disables the option group and the Delete button.
 * RemoveSelected then runs the removal inside the form's busy wrapper with this page's run
 * control, and its page callback fills the Finish list and switches pages. The run control passes
 * each gauge value to its base class, then redraws the progress bar from the values stored there.
 */
#include "app/DeleteProcessPage.h"

#include "app/FinishPage.h"
#include "app/MainWindow.h"
#include "app/OutlookPage.h"
#include "app/ResultPage.h"
#include "core/Dialogs.h"
#include "results/ui/DeletionOptionsWidget.h"
#include "widgets/PictureButtonWidget.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

#include <climits>

namespace kvl {

TDeleteProcessPage::TDeleteProcessPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageDeleteProcess");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(14);
    labTitle = new QLabel("Deleting in process", this);
    labTitle->setObjectName("labDeleteTitle");
    labTitle->setProperty("role", "title");
    pbDelete = new QProgressBar(this);
    pbDelete->setObjectName("pbDelete");
    pbDelete->setTextVisible(false);
    pbDelete->setFixedHeight(14);
    labMessage = new QLabel(this);
    labMessage->setObjectName("labDeleteMessage");
    labMessage->setProperty("role", "message");
    labMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    v->addWidget(labTitle);
    v->addWidget(pbDelete);
    v->addWidget(labMessage);
    v->addStretch(1);
}

TDeleteProcessPage::~TDeleteProcessPage() = default;

TDeleteRunControl& TDeleteProcessPage::RunControl(SessionState& state)
{
    // Made on first use and kept, so later removals reuse the same run control, which stays bound
    // to the state passed on that first call.
    if (!run_)
        run_ = std::make_unique<TDeleteRunControl>(state, this);
    return *run_;
}

TDeleteRunControl::TDeleteRunControl(SessionState& state, TDeleteProcessPage* page)
    : TWindowRunControl(state, nullptr, nullptr), page_(page)
{
}

void TDeleteRunControl::ShowGauge()
{
    // The gauge counts result rows, which never come near INT_MAX in memory.
    page_->pbDelete->setRange(0, int(std::min<int64_t>(std::max<int64_t>(GaugeMaximum(), 1), INT_MAX)));
    // The position is capped at the bar's maximum, so the value never falls outside the range.
    page_->pbDelete->setValue(int(std::min<int64_t>(GaugePosition(), page_->pbDelete->maximum())));
}

void TDeleteRunControl::SetGaugeMaximum(int64_t maximum)
{
    TWindowRunControl::SetGaugeMaximum(maximum);
    ShowGauge();
}

void TDeleteRunControl::SetGaugePosition(int64_t position)
{
    TWindowRunControl::SetGaugePosition(position);
    ShowGauge();
}

void TDeleteRunControl::SetScanMessage(const std::string& text)
{
    QLabel* label = page_->labMessage;
    const QString full = QString::fromStdString(text);
    // Long text is shortened in the middle to the label's width, never narrower than 100 pixels;
    // the tooltip keeps the full text.
    label->setText(label->fontMetrics().elidedText(full, Qt::ElideMiddle, std::max(100, label->width())));
    label->setToolTip(full);
}

bool RemoveSelected(TDeleteDuplicatesForm& form, DeletionOption option)
{
    SessionState& state = form.State();
    FinishReport report;
    bool processed = false;
    form.RunWhileBusy([&] {
        TDeleteRunControl& run = form.deletePage->RunControl(state);
        processed = RemoveSelected(state, run, option, report, nullptr, [&](int page) {
            // The Finish list gets its rows before it is shown (Stop may have shown it already).
            if (page == pgFinish)
                form.finishPage->ShowReport(report);
            // When Stop has already put the window on Finish, the page is not switched again; the
            // report was still filled above.
            if (page == pgFinish && state.PageState == pgFinish)
                return;
            form.ShowRunPage(int16_t(page));
        });
    });
    return processed;
}

void DeleteButtonClick(TDeleteDuplicatesForm& form)
{
    // An Outlook Express removal is refused with a message before anything is disabled.
    if (form.State().ScanObject == soOutlook && form.outlookPage->rbOutlookExpress->isChecked()) {
        Dialogs().MessageBox("Sorry, this function is not available currently.", "Kelvane", MsgKind::Information);
        return;
    }
    TResultPage* page = form.resultPage;
    // Stop stays usable: it sits in the same bar and ends the removal.
    page->grpDeleteOption->setEnabled(false);
    form.DeleteButton->setEnabled(false);
    RemoveSelected(form, page->grpDeleteOption->Option());
    // Both controls are enabled again once the removal returns, whatever its outcome.
    page->grpDeleteOption->setEnabled(true);
    form.DeleteButton->setEnabled(true);
}

} // namespace kvl
