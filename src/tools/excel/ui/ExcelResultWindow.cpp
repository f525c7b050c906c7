/*
 * Builds the result dialog around an ExcelResultModel over the caller's ExcelResult and wires its
 * controls to that result. Presses on the list's viewport pass through an event filter, which
 * toggles a line's tick only when the press lands on its tick picture. Select All and Delete
 * change the result and then reset the model, while Export hands the result to RunExcelExport. The
 * dialog holds the result by reference, so the result must outlive the window.
 */
#include "tools/excel/ui/ExcelResultWindow.h"

#include "tools/excel/ExcelExport.h"
#include "tools/excel/ui/ExcelResultModel.h"
#include "widgets/PictureButtonWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

namespace kvl {

TfrmExcelResult::TfrmExcelResult(ExcelResult& result, QWidget* parent) : QDialog(parent), result_(result)
{
    setObjectName("frmExcelResult");
    setWindowTitle("Excel Result");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setModal(true);
    // The owner window's style sheet is copied onto this top-level window.
    if (parent)
        setStyleSheet(parent->window()->styleSheet());
    // Covers the whole primary screen; with no primary screen the default geometry stays.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(0, 0, screen->geometry().width(), screen->geometry().height());

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 8);
    v->setSpacing(8);
    DuplicatesListView = new QTreeView(this);
    DuplicatesListView->setObjectName("DuplicatesListView");
    model = new ExcelResultModel(result_, this);
    DuplicatesListView->setModel(model);
    DuplicatesListView->setItemDelegate(new ExcelLineDelegate(DuplicatesListView));
    DuplicatesListView->setRootIsDecorated(false);
    DuplicatesListView->setUniformRowHeights(true);
    DuplicatesListView->setAllColumnsShowFocus(true);
    DuplicatesListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DuplicatesListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DuplicatesListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DuplicatesListView->setStyleSheet("QTreeView::item { border-right: 1px solid #d8d8d8; "
                                      "border-bottom: 1px solid #d8d8d8; }");
    DuplicatesListView->header()->setStretchLastSection(false);
    // Widths are set once, here, from each of the result's columns.
    for (size_t c = 0; c < result_.Columns().size(); ++c)
        DuplicatesListView->setColumnWidth(int(c), result_.Columns()[c].width);
    // The filter sees presses on the list before the view handles them, which lets ListMousePress
    // check for a click on a tick.
    DuplicatesListView->viewport()->installEventFilter(this);
    v->addWidget(DuplicatesListView, 1);

    auto* status = new QWidget(this);
    status->setObjectName("panStatus");
    auto* g = new QGridLayout(status);
    g->setContentsMargins(0, 0, 0, 0);
    labSummary = new QLabel(QString::fromStdString(result_.SummaryText()), status);
    labSummary->setObjectName("labSummary");
    labSummary->setProperty("role", "summary");
    labSearchField = new QLabel("Search Field: " + QString::fromStdString(result_.searchField), status);
    labSearchField->setObjectName("labSearchField");
    labNote =
        new QLabel("Note: Delete operation only for the display list, but does not harm the source file.", status);
    labNote->setObjectName("labNote");
    chkSelectAll = new QCheckBox("Select All Duplicates", status);
    chkSelectAll->setObjectName("chkSelectAll");
    g->addWidget(labSummary, 0, 0);
    g->addWidget(chkSelectAll, 0, 1, Qt::AlignRight);
    g->addWidget(labSearchField, 1, 0, 1, 2);
    g->addWidget(labNote, 2, 0, 1, 2);
    v->addWidget(status);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    ExportButton = new TPictureButton(ImageListId::Button113x30, 4, 5, "ExportButton", this);
    DeleteButton = new TPictureButton(ImageListId::Button113x30, 2, 3, "DeleteButton", this);
    BackButton = new TPictureButton(ImageListId::Button113x30, 0, 1, "BackButton", this);
    bar->addWidget(ExportButton);
    bar->addWidget(DeleteButton);
    bar->addStretch(1);
    bar->addWidget(BackButton);
    v->addLayout(bar);

    connect(chkSelectAll, &QCheckBox::clicked, this, &TfrmExcelResult::SelectAllClick);
    connect(DeleteButton, &TPictureButton::clicked, this, &TfrmExcelResult::DeleteButtonClick);
    connect(ExportButton, &TPictureButton::clicked, this, &TfrmExcelResult::ExportButtonClick);
    // Back rejects the dialog, which ends exec in ShowExcelResult.
    connect(BackButton, &TPictureButton::clicked, this, &QDialog::reject);
}

void TfrmExcelResult::showEvent(QShowEvent* event)
{
    // Runs on each show and re-applies each button's normal and hover pictures.
    for (TPictureButton* b : {BackButton, DeleteButton, ExportButton})
        b->SetPictures(b->NormalPicture(), b->HoverPicture());
    QDialog::showEvent(event);
}

void TfrmExcelResult::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    QPainterPath outline;
    // The rectangle runs one pixel past the width and height, so the rounded mask reaches the
    // right and bottom edges.
    outline.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), 5, 5); // a 10 x 10 corner ellipse
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

bool TfrmExcelResult::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DuplicatesListView->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        ListMousePress(press->position().toPoint(), press->button());
    }
    // The press is never consumed, so the view still selects the row as usual.
    return QDialog::eventFilter(watched, event);
}

void TfrmExcelResult::ListMousePress(const QPoint& at, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    const QModelIndex index = DuplicatesListView->indexAt(at);
    if (!index.isValid() || index.column() != 0)
        return;
    // Only the tick picture counts: it sits at the start of the (indented) first cell.
    const QRect cell = DuplicatesListView->visualRect(index);
    // The picture starts after the delegate's indent. For a member line whose cell starts at x 0,
    // the zone runs from x 16 to 39: the 16 px picture plus 8 px.
    const int picture =
        cell.left() + index.data(ExcelResultModel::kIndentRole).toInt() * ExcelLineDelegate::kIndentStep;
    if (at.x() < picture || at.x() >= picture + 16 + 8)
        return;
    result_.ClickTick(size_t(index.row()));
    // The whole first column is reported changed, so every tick picture is redrawn, not only the
    // clicked line's.
    emit model->dataChanged(model->index(0, 0), model->index(model->rowCount() - 1, 0));
}

void TfrmExcelResult::SelectAllClick(bool ticked)
{
    result_.SelectAll(ticked);
    // A reset rather than dataChanged, since ticking every line touches all rows at once.
    model->LinesChanged();
}

void TfrmExcelResult::DeleteButtonClick()
{
    // An empty list has nothing to delete.
    if (result_.LineCount() == 0)
        return;
    result_.DeleteTicked();
    // Deleting removes lines, so the row count must be refreshed through a reset.
    model->LinesChanged();
}

void TfrmExcelResult::ExportButtonClick() { RunExcelExport(result_); }

void ShowExcelResult(ExcelResult& result, QWidget* owner)
{
    // The window lives on the stack, and exec blocks until Back or another reject closes it.
    TfrmExcelResult window(result, owner);
    window.exec();
}

} // namespace kvl
