/*
 * Shows the main window's result rows in a full-screen dialog and keeps both views working on the
 * same SessionState. The tree view uses the main result page's own model, so every tick, sort or
 * removal here changes the shared rows; after each change the main page is told through
 * TicksChanged, RowsChanged or ApplyColumns so both lists stay in step. The constructor copies
 * texts, visibility, the Select All state, the filter and the deletion option from the main page,
 * then connects the filter, header, double-click and button signals. Column widths are recomputed
 * on every resize and sort. ZoomInButtonClick runs the dialog modally as a local, so it is
 * destroyed when exec returns.
 */
#include "app/ZoomInWindow.h"

#include "app/DeleteProcessPage.h"
#include "app/MainWindow.h"
#include "app/OutlookPage.h"
#include "app/ResultListMenu.h"
#include "app/ResultPage.h"
#include "core/Settings.h"
#include "platform/Shell.h"
#include "results/ResultList.h"
#include "results/ResultRowOpen.h"
#include "results/ui/DeletionOptionsWidget.h"
#include "results/ui/ResultListItemModel.h"
#include "results/ui/ResultListView.h"
#include "widgets/PictureButtonWidget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRadioButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

namespace kvl {

namespace {

// The title strip moves the window as its caption would.
class TitleStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // A left press hands the drag to the window system; the press is accepted even when the window
    // has no native handle yet, so it is not passed on.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            if (QWindow* handle = window()->windowHandle())
                handle->startSystemMove();
            event->accept();
            return;
        }
        // Presses with other buttons keep the default handling.
        QWidget::mousePressEvent(event);
    }
};

} // namespace

TfrmZoomIn::TfrmZoomIn(TDeleteDuplicatesForm& form, QWidget* parent) : QDialog(parent), form_(form)
{
    setObjectName("frmZoomIn");
    setWindowTitle("Zoomin");
    // Without a frame, the title strip stands for the caption and resizeEvent rounds the corners
    // with a mask.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setModal(true);
    setStyleSheet(form.styleSheet());
    // Covers the primary screen's full geometry; with no primary screen the dialog keeps its
    // default size.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(0, 0, screen->geometry().width(), screen->geometry().height());

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(0);
    panTitle = new TitleStrip(this);
    panTitle->setObjectName("panTitle");
    panTitle->setFixedHeight(34);
    panTitle->setAttribute(Qt::WA_StyledBackground);
    panTitle->setStyleSheet("#panTitle { background: #0D56EA; } QLabel { color: white; font-weight: 700; }");
    auto* title = new QHBoxLayout(panTitle);
    title->setContentsMargins(14, 0, 14, 0);
    title->addWidget(new QLabel("Kelvane", panTitle));
    title->addStretch(1);
    v->addWidget(panTitle);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 8);
    body->setSpacing(8);
    edtFilter = new QLineEdit(this);
    edtFilter->setObjectName("edtResultFilter");
    edtFilter->setPlaceholderText(form.resultPage->edtFilter->placeholderText());
    edtFilter->setClearButtonEnabled(true);
    edtFilter->setMaximumWidth(360);
    body->addWidget(edtFilter, 0, Qt::AlignRight);
    DuplicatesListView = new QTreeView(this);
    DuplicatesListView->setObjectName("DuplicatesListView");
    // Sharing the main list's model means a model reset or row change on either side shows in both
    // lists.
    SetUpResultListView(DuplicatesListView, form.resultPage->model);
    // The main list's pop-up menu, for the same tools.
    DuplicatesListView->setContextMenuPolicy(form.resultPage->lstvResult->contextMenuPolicy());
    AttachResultMenu(DuplicatesListView, form.State(), [this] { form_.resultPage->TicksChanged(); });
    // The viewport receives the mouse presses on tick pictures and the view itself receives the
    // keys; eventFilter tells the two apart by the watched object.
    DuplicatesListView->viewport()->installEventFilter(this);
    DuplicatesListView->installEventFilter(this);
    body->addWidget(DuplicatesListView, 1);

    panStatus = new QWidget(this);
    panStatus->setObjectName("panStatus");
    const ResultStatusPanel panel = SetUpResultStatusPanel(panStatus, "labStatus", QString());
    labStatus = panel.status;
    labNote = panel.note;
    chkSelectAll = panel.selectAll;
    grpDeleteOption = panel.deleteOptions;
    body->addWidget(panStatus);
    v->addLayout(body, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName("panButtonBar");
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(52);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(14, 10, 14, 10);
    h->setSpacing(8);
    DeleteButton = new TPictureButton(ImageListId::Button113x30, 2, 3, "DeleteButton", bar);
    BackButton = new TPictureButton(ImageListId::Button113x30, 0, 1, "BackButton", bar);
    h->addWidget(DeleteButton);
    h->addWidget(BackButton);
    h->addStretch(1);
    v->addWidget(bar);

    // Filled from the main window.
    TResultPage* page = form.resultPage;
    // The dialog has no final width yet, so column 0 is sized again on the first resizeEvent.
    ApplyColumns();
    labStatus->setText(page->labStatus->text());
    labNote->setText(page->labNote->text());
    chkSelectAll->setText(page->chkSelectAll->text());
    grpDeleteOption->setTitle(page->grpDeleteOption->title());
    grpDeleteOption->setVisible(!page->grpDeleteOption->isHidden());
    // Before the main page's bottom panel has been laid out its height is 0, and its minimum
    // height is used instead.
    panStatus->setFixedHeight(page->panBottom->height() > 0 ? page->panBottom->height()
                                                            : page->panBottom->minimumHeight());
    // setChecked does not emit clicked, so the handler is called directly; an unticked box leaves
    // the rows as they are.
    if (page->chkSelectAll->isChecked()) {
        // Ticking the box runs its handler: the select-all rule applies again.
        chkSelectAll->setChecked(true);
        SelectAllClick(true);
    }
    // With Outlook Express chosen on the Outlook page the Delete button is hidden, though lines
    // can still be ticked.
    DeleteButton->setVisible(
        !(form.State().ScanObject == soOutlook && form.outlookPage->rbOutlookExpress->isChecked()));
    grpDeleteOption->SetOption(page->grpDeleteOption->Option());

    // The main list's filter to begin with; a rebuild shows every line, so it applies anew.
    edtFilter->setText(page->edtFilter->text());
    // The text is set before the connection below exists, so the filter is applied once by hand.
    FilterLines(DuplicatesListView, form.State(), edtFilter->text());
    connect(edtFilter, &QLineEdit::textChanged, this,
            [this](const QString& text) { FilterLines(DuplicatesListView, form_.State(), text); });
    // After the model is reset, for example by a rebuild after sorting, every line is visible
    // again, so a non-empty filter must be applied anew.
    connect(form.resultPage->model, &QAbstractItemModel::modelReset, this, [this] {
        if (!edtFilter->text().trimmed().isEmpty()) // a reset shows every line already
            FilterLines(DuplicatesListView, form_.State(), edtFilter->text());
    });
    connect(chkSelectAll, &QCheckBox::clicked, this, &TfrmZoomIn::SelectAllClick);
    connect(DuplicatesListView->header(), &QHeaderView::sectionClicked, this, &TfrmZoomIn::ColumnClick);
    connect(DuplicatesListView, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            OpenLine(form_.State(), size_t(index.row()));
    });
    connect(DeleteButton, &TPictureButton::clicked, this, &TfrmZoomIn::DeleteButtonClick);
    // Back only closes the dialog; ticks and sorting made here stay on the main window.
    connect(BackButton, &TPictureButton::clicked, this, &QDialog::reject);
}

// Each spec width is scaled and rounded. For example, a width of 100 at scale 1.25 gives
// int(125.5) = 125. A scaled width of 0 hides the section. Column 0 then gets the dialog width
// minus the other columns and a 60-pixel margin, but never less than 60: a width of 1920 with 800
// for the others gives 1060.
void TfrmZoomIn::ApplyColumns()
{
    const std::vector<ColumnSpec>& columns = form_.ResultColumns();
    QHeaderView* h = DuplicatesListView->header();
    // Widths grow with the font as in the main list, so sizes and dates fit.
    const double scale = form_.resultPage->ColumnScale();
    // Sum of columns 1 onward; hidden columns add 0.
    int others = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const int width = int(columns[i].width * scale + 0.5);
        h->setSectionHidden(int(i), width == 0);
        if (width > 0)
            h->resizeSection(int(i), width);
        if (i > 0)
            others += width;
    }
    // Column 0 takes what the others leave.
    if (!columns.empty())
        h->resizeSection(0, std::max(60, width() - others - 60));
}

void TfrmZoomIn::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The offscreen platform has no window masks, so the mask is skipped there.
    if (QGuiApplication::platformName() != "offscreen") { // no masks there
        QPainterPath path;
        // The rectangle is one pixel larger than the widget so the right and bottom edges are not
        // clipped by the polygon conversion.
        path.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), 5, 5);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    // Column 0 follows the new width.
    ApplyColumns();
}

// SelectedCount is cleared before SelectAllRows acts on the shared state; RowsChanged then
// repaints both lists, since they share the model.
void TfrmZoomIn::SelectAllClick(bool ticked)
{
    SessionState& state = form_.State();
    state.SelectedCount = 0;
    SelectAllRows(state, ticked);
    form_.resultPage->model->RowsChanged();
}

void TfrmZoomIn::ColumnClick(int column)
{
    SessionState& state = form_.State();
    // With no rows, a header click does nothing.
    if (state.ResultRows.empty())
        return;
    ResultSummary summary = SetSortColumn(state, column);
    // Both the main page and this window reapply their columns after the sort; the new status text
    // goes only to the main page, and only when SetSortColumn built a summary.
    form_.resultPage->model->RowsChanged();
    form_.resultPage->ApplyColumns();
    ApplyColumns();
    if (summary.built)
        form_.resultPage->labStatus->setText(QString::fromStdString(summary.text));
}

void TfrmZoomIn::DeleteButtonClick()
{
    // The option group and the button are disabled during the removal so it cannot be started
    // twice; both are enabled again whatever the outcome.
    grpDeleteOption->setEnabled(false);
    DeleteButton->setEnabled(false);
    const bool processed = RemoveSelected(form_, grpDeleteOption->Option());
    grpDeleteOption->setEnabled(true);
    DeleteButton->setEnabled(true);
    // If nothing was processed, the dialog stays open with the rows as they are.
    if (processed)
        accept();
}

bool TfrmZoomIn::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left press on a line's tick picture ticks it, as in the main list.
    if (watched == DuplicatesListView->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        // A single press on a tick picture toggles the line but is not consumed, so the view still
        // handles it. A double-click there is consumed so that doubleClicked does not also open
        // the line.
        int line = TickPictureLineAt(DuplicatesListView, static_cast<QMouseEvent*>(event));
        if (line >= 0) {
            ToggleRowAt(form_.State(), size_t(line));
            form_.resultPage->TicksChanged();
            if (event->type() == QEvent::MouseButtonDblClick)
                return true;
        }
    }
    if (watched == DuplicatesListView) {
        // A tick key on the view toggles the current line and is consumed.
        if (int line = TickKeyLine(DuplicatesListView, event); line >= 0) {
            ToggleRowAt(form_.State(), size_t(line));
            form_.resultPage->TicksChanged();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ZoomInButtonClick(TDeleteDuplicatesForm& form)
{
    // The main window is the parent, and the dialog is freed when this function returns.
    TfrmZoomIn window(form, &form);
    window.exec();
}

} // namespace kvl
