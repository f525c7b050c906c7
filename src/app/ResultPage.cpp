#include "app/ResultPage.h"

#include "app/ResultListMenu.h"
#include "core/Settings.h"
#include "platform/Shell.h"
#include "results/ResultList.h"
#include "results/ResultRowOpen.h"
#include "results/ui/DeletionOptionsWidget.h"
#include "results/ui/ResultListItemModel.h"
#include "results/ui/ResultListView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace kvl {

TResultPage::TResultPage(SessionState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName("pageResult");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 10, 12, 8);
    v->setSpacing(8);
    labHint = new QLabel(this);
    labHint->setObjectName("labResultHint");
    labHint->setProperty("role", "warning");
    edtFilter = new QLineEdit(this);
    edtFilter->setObjectName("edtResultFilter");
    edtFilter->setPlaceholderText("Show only the files whose path holds...");
    edtFilter->setClearButtonEnabled(true);
    auto* top = new QHBoxLayout;
    top->addWidget(labHint, 1);
    top->addWidget(edtFilter);
    edtFilter->setMinimumWidth(220);
    v->addLayout(top);

    lstvResult = new QTreeView(this);
    lstvResult->setObjectName("lstvResult");
    model = new ResultListItemModel(state, lstvResult);
    SetUpResultListView(lstvResult, model);
    lstvResult->setTextElideMode(Qt::ElideMiddle); // a long path keeps its file name in view
    lstvResult->viewport()->installEventFilter(this);
    lstvResult->installEventFilter(this);
    v->addWidget(lstvResult, 1);

    panBottom = new QWidget(this);
    panBottom->setObjectName("panResultBottom");
    panBottom->setFixedHeight(121);
    const ResultStatusPanel panel = SetUpResultStatusPanel(panBottom, "labResultStatus", "Select All Duplicates");
    labStatus = panel.status;
    labNote = panel.note;
    chkSelectAll = panel.selectAll;
    grpDeleteOption = panel.deleteOptions;
    v->addWidget(panBottom);

    // Ticking: every copy but the first of each group, or none.
    connect(chkSelectAll, &QCheckBox::clicked, this, [this](bool on) {
        state_.SelectedCount = 0;
        SelectAllRows(state_, on);
        model->RowsChanged();
    });
    // A column click re-sorts; the rebuild clears the ticks.
    connect(lstvResult->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (state_.ResultRows.empty())
            return;
        ResultSummary summary = SetSortColumn(state_, column);
        model->RowsChanged();
        if (summary.built)
            labStatus->setText(QString::fromStdString(summary.text));
    });

    connect(lstvResult, &QTreeView::doubleClicked, this, [this] {
        if (int line = SelectedLine(); line >= 0)
            OpenLine(state_, size_t(line));
    });
    // The window turns the menu on for the tools whose lines are files.
    mnuResult = AttachResultMenu(lstvResult, state_, [this] { TicksChanged(); });
    // A rebuild shows every line again: the filter applies anew.
    connect(edtFilter, &QLineEdit::textChanged, this,
            [this](const QString& text) { FilterLines(lstvResult, state_, text); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (!edtFilter->text().trimmed().isEmpty()) // a reset shows every line already
            FilterLines(lstvResult, state_, edtFilter->text());
    });
}

int TResultPage::SelectedLine() const { return ChosenLine(lstvResult, state_); }

void TResultPage::TicksChanged()
{
    if (model->rowCount() > 0)
        emit model->dataChanged(model->index(0, 0), model->index(model->rowCount() - 1, 0));
}

double TResultPage::ColumnScale() const
{
    // The widths were laid out for a small eight-point font, where a date and
    // time fill a column of 105 pixels; a wider font widens every column alike.
    const int dateWidth = lstvResult->fontMetrics().horizontalAdvance("0000-00-00 00:00:00") + 14;
    return std::max(1.0, dateWidth / 105.0);
}

void TResultPage::ApplyColumns()
{
    const auto& columns = model->Columns();
    QHeaderView* h = lstvResult->header();
    const double scale = ColumnScale();
    for (size_t i = 0; i < columns.size(); ++i) {
        bool hidden = columns[i].width == 0;
        h->setSectionHidden(int(i), hidden);
        if (!hidden)
            h->resizeSection(int(i), int(columns[i].width * scale + 0.5));
    }
}

bool TResultPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left press on a line's tick picture ticks it. The second press
    // of a double click ticks again rather than opening the file.
    if (watched == lstvResult->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        int line = TickPictureLineAt(lstvResult, static_cast<QMouseEvent*>(event));
        if (line >= 0) {
            ToggleRowAt(state_, size_t(line));
            TicksChanged();
            if (event->type() == QEvent::MouseButtonDblClick)
                return true;
        }
    }
    // Space ticks the current line as a press on its tick picture would.
    if (watched == lstvResult) {
        if (int line = TickKeyLine(lstvResult, event); line >= 0) {
            ToggleRowAt(state_, size_t(line));
            TicksChanged();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kvl
