/*
 * Builds the Excel Cleaner page and connects its search to Scan Now. Choosing a file opens it
 * through OpenExcelSource and keeps the connection string. It then fills the sheet list without
 * firing the sheet change and lists the selected table's fields as unticked check items. Changing
 * the sheet reloads the fields over the kept connection. ConnectExcelRun registers, for soExcel, a
 * readiness check and the search, whose outcome picks a message or the result window.
 */
#include "app/ExcelCleanerPage.h"

#include "app/MainWindow.h"
#include "app/ScanProcessPage.h"
#include "core/Dialogs.h"
#include "tools/excel/ExcelSearch.h"
#include "tools/excel/ui/ExcelResultWindow.h"
#include "widgets/LinkLabelWidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kvl {

TExcelCleanerPage::TExcelCleanerPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageExcel");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 10);
    v->setSpacing(10);
    labExcelTitle = new QLabel(this);
    labExcelTitle->setObjectName("labExcelTitle");
    labExcelTitle->setProperty("role", "intro");
    labExcelTitle->setWordWrap(true);
    v->addWidget(labExcelTitle);

    auto* box = new QGroupBox("Scan Criteria For Duplicate Records", this);
    box->setObjectName("grpCriteria_Excel");
    box->setProperty("role", "criteria");
    auto* g = new QGridLayout(box);
    g->setContentsMargins(12, 16, 12, 12);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    g->addWidget(new QLabel("Excel File", box), 0, 0);
    edtExcelFile = new QLineEdit(box);
    edtExcelFile->setObjectName("edtExcelFile");
    edtExcelFile->setReadOnly(true);
    btnExcelFile = new QPushButton("...", box);
    btnExcelFile->setObjectName("btnExcelFile");
    btnExcelFile->setToolTip("Click me to open a file");
    btnExcelFile->setFixedWidth(36);
    g->addWidget(edtExcelFile, 0, 1);
    g->addWidget(btnExcelFile, 0, 2);

    auto* options = new QGroupBox("Basic Options", box);
    options->setObjectName("grpBasicOptions_Excel");
    auto* o = new QGridLayout(options);
    o->addWidget(new QLabel("Sheet", options), 0, 0);
    cmbSheet = new QComboBox(options);
    cmbSheet->setObjectName("cmbSheet");
    o->addWidget(cmbSheet, 0, 1);
    o->addWidget(new QLabel("Search field", options), 1, 0, Qt::AlignTop);
    chklstField = new QListWidget(options);
    chklstField->setObjectName("chklstField");
    // Two columns of tick boxes.
    chklstField->setFlow(QListView::LeftToRight);
    chklstField->setWrapping(true);
    chklstField->setResizeMode(QListView::Adjust);
    o->addWidget(chklstField, 1, 1);
    o->setColumnStretch(1, 1);
    g->addWidget(options, 1, 0, 1, 3);
    g->setColumnStretch(1, 1);
    v->addWidget(box, 1);

    labAceNote = new QLabel(
        "Note: If your document for the Excel 2007, You need to use the ACE engine instead of the JET engine. ", this);
    labAceNote->setObjectName("labAceNote");
    labAceDownload = new TLinkLabel("Chick here to download", "labAceDownload", this);
    labAceNote->hide();
    labAceDownload->hide();
    auto* note = new QHBoxLayout;
    note->addWidget(labAceNote);
    note->addWidget(labAceDownload);
    note->addStretch(1);
    v->addLayout(note);

    connect(btnExcelFile, &QPushButton::clicked, this, &TExcelCleanerPage::OpenExcelFile);
    // Each sheet change reloads the fields; OpenExcelFile blocks this signal while it refills the
    // list.
    connect(cmbSheet, &QComboBox::currentIndexChanged, this, [this] { LoadSheetFields(); });
}

void TExcelCleanerPage::ShowFields(const std::vector<std::string>& fields)
{
    chklstField->clear();
    // Each item is half the viewport width minus 4, but at least 120 pixels, so the wrapping
    // left-to-right flow puts two items on a row; a 500-pixel viewport gives 246-pixel items.
    const int half = std::max(120, chklstField->viewport()->width() / 2 - 4);
    for (const std::string& f : fields) {
        auto* item = new QListWidgetItem(QString::fromStdString(f), chklstField);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // The item's own height is kept when it reports one; otherwise 22 is used.
        item->setSizeHint(QSize(half, item->sizeHint().height() > 0 ? item->sizeHint().height() : 22));
    }
}

void TExcelCleanerPage::OpenExcelFile()
{
    const std::string path = Dialogs().OpenFileName("", kExcelOpenFilter, "");
    if (path.empty())
        return;
    edtExcelFile->setText(QString::fromStdString(path));
    // The old fields are removed before the file is opened, so a failed open leaves none.
    chklstField->clear();
    ExcelSource source;
    const bool opened = OpenExcelSource(path, source);
    // The connection is stored whether or not the open succeeded; on failure the sheet list ends
    // up empty, so LoadSheetFields returns before using it.
    connection_ = source.connection;
    {
        // Blocked so that clearing and refilling the list does not run LoadSheetFields at each
        // step; the selected table's fields come from the source instead.
        const QSignalBlocker quiet(cmbSheet);
        cmbSheet->clear();
        if (opened)
            for (const std::string& t : source.tables)
                cmbSheet->addItem(QString::fromStdString(t));
        // An index of -1 leaves no sheet selected when the open failed.
        cmbSheet->setCurrentIndex(opened ? source.selected : -1);
    }
    if (!opened) {
        cmbSheet->clear();
        Dialogs().MessageBox(kConnectFailedText, "Error", MsgKind::Error);
        return;
    }
    ShowFields(source.fields);
}

void TExcelCleanerPage::LoadSheetFields()
{
    // There is nothing to load when no sheet is listed, for example after a failed open.
    if (cmbSheet->count() == 0)
        return;
    std::vector<std::string> fields;
    const bool loaded = kvl::LoadSheetFields(connection_, cmbSheet->currentText().toStdString(), fields);
    // The list is refilled before the error check, so a failed load replaces the old fields with
    // whatever came back.
    ShowFields(fields);
    if (!loaded)
        Dialogs().MessageBox(kConnectFailedText, "Error", MsgKind::Error);
}

std::vector<std::string> TExcelCleanerPage::TickedFields() const
{
    std::vector<std::string> fields;
    for (int i = 0; i < chklstField->count(); ++i)
        if (chklstField->item(i)->checkState() == Qt::Checked)
            fields.push_back(chklstField->item(i)->text().toStdString());
    return fields;
}

void ConnectExcelRun(TDeleteDuplicatesForm& form)
{
    TDeleteDuplicatesForm* f = &form;
    // The first lambda answers whether the page is ready. It returns false, after a message, when
    // no fields are listed or none is ticked; otherwise it sets ScanCase 11 and returns true.
    form.SetToolScan(soExcel, {[f] {
                                   TExcelCleanerPage* page = f->excelPage;
                                   // The empty field list is checked first, so its message takes
                                   // precedence over the message for no ticked field.
                                   const char* error = page->chklstField->count() == 0 ? kNoFieldsText
                                                       : page->TickedFields().empty()  ? kNoFieldTickedText
                                                                                       : nullptr;
                                   if (error) {
                                       Dialogs().MessageBox(error, "KVL", MsgKind::Information);
                                       return false;
                                   }
                                   f->State().ScanCase = 11;
                                   return true;
                               },
                               [f] {
                                   TExcelCleanerPage* page = f->excelPage;
                                   ExcelResult result;
                                   // The search uses the connection kept from the last file open
                                   // and the sheet shown now, so it reads the fields ticked at the
                                   // moment Scan Now runs.
                                   const SearchOutcome outcome = FindDuplicateRecords(
                                       page->Connection(), page->cmbSheet->currentText().toStdString(),
                                       page->TickedFields(), f->Run(), result);
                                   switch (outcome) {
                                   case SearchOutcome::Failed:
                                       Dialogs().MessageBox(kSearchFailedText, "Kelvane", MsgKind::Information);
                                       break;
                                   case SearchOutcome::NothingFound:
                                       Dialogs().MessageBox(kNothingFoundText, "Kelvane", MsgKind::Information);
                                       break;
                                   case SearchOutcome::Found: ShowExcelResult(result, f); break;
                                   // A stopped search shows no message and no result window.
                                   case SearchOutcome::Stopped: break;
                                   }
                               }});
}

} // namespace kvl
