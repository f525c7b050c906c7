/*
 * Builds the page shown during a scan (search picture, title, gauge, current message and counters)
 * and the run control that drives it from the window's thread. TWindowRunControl stores gauge and
 * message changes and flags them. PumpNow pushes the flagged changes to the page, calls onPump
 * with a running count, and lets Qt process events. When reached through ProcessPendingMessages it
 * does so at most once per pumpIntervalMs_. Setting the gauge maximum and clearing the message
 * skip the wait and update the page at once.
 */
#include "app/ScanProcessPage.h"

#include "widgets/ButtonSkin.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

namespace kvl {

namespace {

QLabel* NamedLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QPixmap SearchPicture(qreal dpr)
{
    // The pixmap is sized in device pixels and tagged with the ratio, so the 56-pixel picture
    // stays sharp on high-density screens.
    QPixmap pm(QSize(56, 56) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    DrawGlyph(p, Glyph::Search, QRectF(4, 4, 48, 48), skin::Blue());
    return pm;
}

} // namespace

TScanProcessPage::TScanProcessPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageScanProcess");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(14);

    auto* top = new QHBoxLayout;
    imgSearching = NamedLabel({}, "imgSearching", this);
    imgSearching->setPixmap(SearchPicture(devicePixelRatioF()));
    // Hidden while paused; the title and gauge stay where they are.
    QSizePolicy keep = imgSearching->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    imgSearching->setSizePolicy(keep);
    labTitle = NamedLabel("Scanning in process", "labScanTitle", this);
    labTitle->setProperty("role", "title");
    top->addWidget(imgSearching);
    top->addSpacing(8);
    top->addWidget(labTitle, 1);
    v->addLayout(top);

    pbScan = new QProgressBar(this);
    pbScan->setObjectName("pbScan");
    pbScan->setTextVisible(false);
    pbScan->setFixedHeight(14);
    v->addWidget(pbScan);
    labMessage = NamedLabel({}, "labScanMessage", this);
    labMessage->setProperty("role", "message");
    labMessage->setMinimumWidth(100);
    // With an ignored horizontal policy a long message cannot widen the window; SetMessage elides
    // it instead.
    labMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    v->addWidget(labMessage);

    auto* box = new QGroupBox("Progress", this);
    box->setObjectName("grpScanProgress");
    auto* g = new QGridLayout(box);
    g->setContentsMargins(16, 18, 16, 14);
    g->setHorizontalSpacing(24);
    g->setVerticalSpacing(10);
    labGroupsCaption = NamedLabel("Duplicate groups found:", "labGroupsCaption", box);
    labGroups = NamedLabel("0", "labGroups", box);
    labFilesCaption = NamedLabel("Files in duplicate groups:", "labFilesCaption", box);
    labFiles = NamedLabel("0", "labFiles", box);
    labElapsed = NamedLabel("00:00:00", "labElapsed", box);
    labRemaining = NamedLabel("00:00:00", "labRemaining", box);
    for (QLabel* l : {labGroups, labFiles, labElapsed, labRemaining})
        l->setProperty("role", "counter");
    g->addWidget(labGroupsCaption, 0, 0);
    g->addWidget(labGroups, 0, 1);
    g->addWidget(NamedLabel("Elapsed time:", "labElapsedCaption", box), 0, 2);
    g->addWidget(labElapsed, 0, 3);
    g->addWidget(labFilesCaption, 1, 0);
    g->addWidget(labFiles, 1, 1);
    g->addWidget(NamedLabel("Remaining time:", "labRemainingCaption", box), 1, 2);
    g->addWidget(labRemaining, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addWidget(box);
    v->addStretch(1);
}

void TScanProcessPage::SetGauge(int64_t maximum, int64_t position)
{
    // A bar holds ints: scale large counts down to 1 000 000 steps.
    constexpr int64_t kSteps = 1000000;
    // A maximum of zero or less shows an empty bar over the range 0 to 1.
    if (maximum <= 0) {
        pbScan->setRange(0, 1);
        pbScan->setValue(0);
        return;
    }
    int64_t clamped = position < 0 ? 0 : position > maximum ? maximum : position;
    if (maximum <= kSteps) {
        pbScan->setRange(0, int(maximum));
        pbScan->setValue(int(clamped));
    } else {
        pbScan->setRange(0, int(kSteps));
        // For example, a maximum of 5 000 000 000 and a position of 2 500 000 000 show 500 000 out
        // of 1 000 000.
        pbScan->setValue(int(clamped * kSteps / maximum));
    }
}

void TScanProcessPage::SetMessage(const QString& text)
{
    labMessage->setText(
        labMessage->fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(100, labMessage->width())));
    labMessage->setToolTip(text);
}

TWindowRunControl::TWindowRunControl(SessionState& state, TScanProcessPage* page, QWidget* pauseButton)
    : RunControl(state), page_(page), pauseButton_(pauseButton)
{
    // The interval is measured from construction until the first pump.
    sincePump_.start();
}

void TWindowRunControl::ProcessPendingMessages()
{
    // Calls that come sooner than the interval return at once, so a tight loop pays for the event
    // loop only once per pumpIntervalMs_.
    if (sincePump_.elapsed() < pumpIntervalMs_)
        return;
    PumpNow();
}

void TWindowRunControl::PumpNow()
{
    if (messageChanged_ && page_) {
        // Each flag is cleared as its change is drawn, so an unchanged value is not pushed again
        // at the next pump.
        messageChanged_ = false;
        page_->SetMessage(QString::fromStdString(message_));
    }
    if (gaugeChanged_ && page_) {
        gaugeChanged_ = false;
        page_->SetGauge(GaugeMaximum(), GaugePosition());
    }
    if (onPump)
        onPump(++pumps_);
    QCoreApplication::processEvents();
    sincePump_.restart();
}

void TWindowRunControl::SetGaugeMaximum(int64_t maximum)
{
    RunControl::SetGaugeMaximum(maximum);
    // The maximum is shown now, together with the current position, so a pending position flag is
    // dropped.
    gaugeChanged_ = false;
    if (page_)
        page_->SetGauge(GaugeMaximum(), GaugePosition());
}

void TWindowRunControl::SetGaugePosition(int64_t position)
{
    // Shown at the next pump: a bar repaints on most changes, and a walk
    // moves it once per folder.
    RunControl::SetGaugePosition(position);
    gaugeChanged_ = true;
}

void TWindowRunControl::SetScanMessage(const std::string& text)
{
    message_ = text;
    messageChanged_ = true;
    // message_ is still stored as empty, but the flag is dropped because the label is cleared
    // right here.
    if (text.empty() && page_) { // the end of a run clears it at once
        messageChanged_ = false;
        page_->SetMessage({});
    }
}

void TWindowRunControl::ShowPauseButton(bool visible)
{
    // Stop hid it for good: a run that is ending cannot be paused.
    if (pauseButton_ && !(visible && StopRequested()))
        pauseButton_->setVisible(visible);
}

void TWindowRunControl::SleepWhilePaused()
{
    QElapsedTimer waited;
    waited.start();
    // Waits in 20 ms slices while events still run, so a resume click ends the wait. After about
    // 500 ms it returns anyway and leaves the caller to check again.
    while (State().PauseState == psPaused && waited.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    // Restarting the pump timer keeps the next ProcessPendingMessages from pumping again right
    // after this wait already ran events.
    sincePump_.restart();
}

} // namespace kvl
