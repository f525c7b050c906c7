/*
 * Builds a fixed-size modal dialog with a category combo box, a two-column table of filter names
 * and filters, two labels that act as links, and Ok and Cancel buttons. On the first show,
 * FormShow loads the starting category and rows from the settings file. Choosing a category in the
 * combo box replaces the table with that category's rows. The link labels, and the Insert and
 * Ctrl+Delete keys on the table, reach their handlers through eventFilter and add or remove rows.
 * Ok collects every row through EditorRows and closes the dialog only when SaveCustomFileTypes
 * reports success.
 */
#include "scan/ui/AddFileTypeDialog.h"

#include "platform/AppPaths.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

namespace kvl {
namespace {

// The explicit size is passed, so text holding a NUL byte is converted whole rather than cut at
// that byte.
QString Q(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A cell that was never edited has no item; it reads as an empty string instead of being
// dereferenced.
std::string Utf8(const QTableWidgetItem* item) { return item ? item->text().toUtf8().toStdString() : std::string(); }

} // namespace

// CustomizeWindowHint with only the title and close hints leaves the window with a title bar and a
// close button, and no minimize or maximize buttons.
TfrmAddFileType::TfrmAddFileType(const std::string& settingsFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      settingsFile_(settingsFile)
{
    setObjectName("frmAddFileType");
    setWindowTitle("Custom file types");
    // Every child is placed at a fixed position inside this size, so changing the size means
    // moving the widgets by hand.
    setFixedSize(390, 341);
    setModal(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto* caption = new QLabel("File Types:", this);
    caption->setGeometry(12, 14, 70, 17);
    cmbFileType_ = new QComboBox(this);
    cmbFileType_->setObjectName("cmbFileType");
    cmbFileType_->setEditable(false);
    cmbFileType_->setGeometry(86, 10, 290, 24);
    // Items are added in FileTypeCategories order, so a combo index is also the category index
    // used by cmbFileTypeChange and by start.category.
    for (const FileTypeCategory& c : FileTypeCategories())
        cmbFileType_->addItem(Q(c.caption));

    vlstFileType_ = new QTableWidget(kDesignedRows, 2, this);
    vlstFileType_->setObjectName("vlstFileType");
    vlstFileType_->setGeometry(8, 44, 374, 222);
    vlstFileType_->setHorizontalHeaderLabels({"Filter Name", "Filter"});
    vlstFileType_->setColumnWidth(0, 241);
    vlstFileType_->setColumnWidth(1, 119);
    vlstFileType_->verticalHeader()->hide();
    vlstFileType_->verticalHeader()->setDefaultSectionSize(20);
    vlstFileType_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    vlstFileType_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Key presses on the table pass through eventFilter first, so Insert and Ctrl+Delete are
    // handled there before the table sees them.
    vlstFileType_->installEventFilter(this);

    labAdd_ = new QLabel("Add Type", this);
    labAdd_->setObjectName("labAdd");
    labAdd_->setGeometry(10, 274, 60, 17);
    labDel_ = new QLabel("Delete Type", this);
    labDel_->setObjectName("labDel");
    labDel_->setGeometry(80, 274, 80, 17);
    for (QLabel* link : {labAdd_, labDel_}) {
        link->setCursor(Qt::PointingHandCursor);
        QPalette blue = link->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        link->setPalette(blue);
        // QLabel has no click signal; hover and mouse presses on the labels are handled in
        // eventFilter.
        link->installEventFilter(this);
    }

    btnSave_ = new QPushButton("&Ok", this);
    btnSave_->setObjectName("btnSave");
    btnSave_->setGeometry(222, 304, 75, 25);
    btnSave_->setDefault(true);
    btnCancel_ = new QPushButton("&Cancel", this);
    btnCancel_->setObjectName("btnCancel");
    btnCancel_->setGeometry(305, 304, 75, 25);

    // activated fires only when the user makes a choice, so setting the index in code does not
    // refill the table.
    connect(cmbFileType_, &QComboBox::activated, this, &TfrmAddFileType::cmbFileTypeChange);
    connect(btnSave_, &QPushButton::clicked, this, &TfrmAddFileType::btnSaveClick);
    connect(btnCancel_, &QPushButton::clicked, this, &TfrmAddFileType::btnCancelClick);
}

void TfrmAddFileType::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show; shown_ limits FormShow to the first, so showing the dialog
    // again keeps the edits.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmAddFileType::FormShow()
{
    const FileTypeEditorStart start = OpenFileTypeEditor(settingsFile_);
    // The combo box's signals are held until FormShow returns, so setting the starting category
    // triggers nothing connected to it.
    const QSignalBlocker quiet(cmbFileType_);
    cmbFileType_->setCurrentIndex(start.category);
    if (start.category != kCustomFileTypesItem) {
        FillEditor(start.rows);
        return;
    }
    // The stored rows replace the designed empty rows from the top; a longer
    // list gets rows of its own rather than being cut short.
    vlstFileType_->setRowCount(std::max<int>(kDesignedRows, int(start.rows.size())));
    // With 3 stored rows the table keeps its 21 rows, rows 0 to 2 filled and 3 to 20 empty; with
    // 30 stored rows it grows to 30.
    for (int i = 0; i < int(start.rows.size()); ++i)
        SetRow(i, start.rows[size_t(i)]);
}

void TfrmAddFileType::cmbFileTypeChange(int index)
{
    const auto& categories = FileTypeCategories();
    // An out-of-range index, such as -1 when nothing is chosen, empties the table instead of
    // reading past the list.
    FillEditor(index >= 0 && size_t(index) < categories.size() ? categories[size_t(index)].rows
                                                               : std::vector<FileTypeRow>{});
}

void TfrmAddFileType::btnSaveClick()
{
    // When saving fails, the dialog stays open with the edits in place.
    if (SaveCustomFileTypes(settingsFile_, EditorRows()))
        accept();
}

void TfrmAddFileType::btnCancelClick() { reject(); }

void TfrmAddFileType::labAddClick() { vlstFileType_->insertRow(vlstFileType_->rowCount()); }

void TfrmAddFileType::labDelClick()
{
    // The last row is never deleted this way.
    if (vlstFileType_->rowCount() < 2)
        return;
    // currentRow is -1 when no row is current; row 0 is removed then, so with 5 rows and none
    // current the first row goes.
    const int row = vlstFileType_->currentRow();
    vlstFileType_->removeRow(row >= 0 ? row : 0);
}

std::vector<FileTypeRow> TfrmAddFileType::EditorRows() const
{
    // Every row is taken in table order, including blank ones, which give an empty name and an
    // empty filter.
    std::vector<FileTypeRow> rows;
    for (int i = 0; i < vlstFileType_->rowCount(); ++i)
        rows.push_back({Utf8(vlstFileType_->item(i, 0)), Utf8(vlstFileType_->item(i, 1))});
    return rows;
}

void TfrmAddFileType::SetRow(int row, const FileTypeRow& values)
{
    // The table takes ownership of the new items and replaces whatever was in those cells.
    vlstFileType_->setItem(row, 0, new QTableWidgetItem(Q(values.name)));
    vlstFileType_->setItem(row, 1, new QTableWidgetItem(Q(values.filter)));
}

void TfrmAddFileType::FillEditor(const std::vector<FileTypeRow>& rows)
{
    // clearContents deletes the items but keeps the headers; setRowCount then trims or pads to the
    // new count, which may be 0 for an empty category.
    vlstFileType_->clearContents();
    vlstFileType_->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i)
        SetRow(i, rows[size_t(i)]);
}

bool TfrmAddFileType::eventFilter(QObject* watched, QEvent* event)
{
    // qobject_cast gives null for the table, so the table skips the labels' branch.
    auto* link = qobject_cast<QLabel*>(watched);
    if (link == labAdd_ || link == labDel_) {
        // labAddMouseEnter / labAddMouseLeave: underlined while the pointer is over it.
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QFont font = link->font();
            font.setUnderline(event->type() == QEvent::Enter);
            link->setFont(font);
        } else if (event->type() == QEvent::MouseButtonPress &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Returning true consumes the press, so the label does nothing else with it.
            link == labAdd_ ? labAddClick() : labDelClick();
            return true;
        }
    } else if (watched == vlstFileType_ && event->type() == QEvent::KeyPress) {
        // Rows are added and deleted from the keyboard too: Insert, and Ctrl+Delete.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert) {
            // With no current row, -1 + 1 gives 0 and the new row goes at the top; otherwise it
            // goes just below the current row.
            vlstFileType_->insertRow(std::max(0, vlstFileType_->currentRow() + 1));
            return true;
        }
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
            labDelClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAddFileTypeDialog(QWidget* parent)
{
    // exec blocks until accept or reject. Its result is not used, because any save has already
    // happened in btnSaveClick.
    TfrmAddFileType dialog(SettingsFile(), parent);
    dialog.exec();
}

} // namespace kvl
