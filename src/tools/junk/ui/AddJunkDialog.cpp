/*
 * Builds the "Custom junk file type" window in code and hands every button to JunkTypeEditor,
 * redrawing the list from the editor's rows after each change. The tree shows one checkable item
 * per row. Ticks stay in the widget until TakeTicks copies them into the editor by position, which
 * Delete and Save both do first. Close only accepts. Every way of closing ends in done, which
 * writes through the editor once and then gives the rows to onSaved.
 */
#include "tools/junk/ui/AddJunkDialog.h"

#include "core/Dialogs.h"
#include "platform/AppPaths.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvl {
namespace {

// The length is passed explicitly, so the whole string is decoded as UTF-8, zero bytes included.
QString Q(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

// The flags ask for a title bar with only a close button.
TfrmAddJunk::TfrmAddJunk(const std::string& settingsFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      editor_(settingsFile)
{
    setObjectName("frmAddJunk");
    setWindowTitle("Custom junk file type");
    setModal(true);
    auto* v = new QVBoxLayout(this);
    lvJunkType = new QTreeWidget(this);
    lvJunkType->setObjectName("lvJunkType");
    lvJunkType->setRootIsDecorated(false);
    lvJunkType->setHeaderLabels({"Type", "Description"});
    lvJunkType->header()->resizeSection(0, 100);
    lvJunkType->header()->resizeSection(1, 250);
    lvJunkType->setMinimumSize(380, 220);
    v->addWidget(lvJunkType, 1);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("File Extension:", this), 0, 0);
    edtType = new QLineEdit(this);
    edtType->setObjectName("edtType");
    // These length limits belong to the entry fields only; JunkTypeEditor::Save sets none of its
    // own.
    edtType->setMaxLength(20);
    grid->addWidget(edtType, 0, 1);
    grid->addWidget(new QLabel("File Description:", this), 1, 0);
    edtDescription = new QLineEdit(this);
    edtDescription->setObjectName("edtDescription");
    edtDescription->setMaxLength(50);
    grid->addWidget(edtDescription, 1, 1);
    v->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto make = [&](const char* text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // With auto-default off, no button becomes the dialog's default, so Return in a field
        // presses nothing.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnDefault = make("De&fault", "btnDefault");
    buttons->addStretch(1);
    btnDelete = make("&Delete", "btnDelete");
    btnSave = make("&Save", "btnSave");
    btnClose = make("&Close", "btnClose");
    v->addLayout(buttons);

    connect(btnDefault, &QPushButton::clicked, this, &TfrmAddJunk::btnDefaultClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmAddJunk::btnDeleteClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmAddJunk::btnSaveClick);
    // Close only accepts. The write happens in done, which Escape and the title bar's close button
    // also reach through reject.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    ShowRows();
}

void TfrmAddJunk::ShowRows()
{
    // The list is rebuilt in full, so item i always shows editor row i; TakeTicks relies on this.
    lvJunkType->clear();
    for (const JunkTypeEditor::Row& row : editor_.Rows()) {
        auto* item = new QTreeWidgetItem(lvJunkType, {Q(row.type.mask), Q(row.type.description)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmAddJunk::TakeTicks()
{
    // Ticks are copied by position, so this must run before anything changes the rows.
    for (int i = 0; i < lvJunkType->topLevelItemCount(); ++i)
        editor_.SetTicked(size_t(i), lvJunkType->topLevelItem(i)->checkState(0) == Qt::Checked);
}

void TfrmAddJunk::btnDefaultClick()
{
    // Ticks in the widget are not taken first, because the rows are replaced by the built-in
    // types, all unticked.
    editor_.LoadDefaults();
    ShowRows();
}

void TfrmAddJunk::btnDeleteClick()
{
    TakeTicks();
    editor_.DeleteTicked();
    ShowRows();
}

void TfrmAddJunk::btnSaveClick()
{
    TakeTicks();
    const std::string mask = edtType->text().toUtf8().toStdString();
    // A failure with a non-blank mask means the mask was refused. A blank mask fails without a
    // message and still clears the fields below.
    if (!editor_.Save(mask, edtDescription->text().toUtf8().toStdString()) && !edtType->text().trimmed().isEmpty()) {
        Dialogs().MessageBox(
            "A junk file type can not hold \"=\" or control characters, nor start with \";\" or \"[\".",
            "Kelvane - Error", MsgKind::Warning);
        // After a refusal the fields are kept so the entry can be corrected, and the list is not
        // redrawn.
        return;
    }
    ShowRows();
    edtType->clear();
    edtDescription->clear();
}

void TfrmAddJunk::done(int result)
{
    // closing_ ensures the write runs only once, even if done is reached again.
    if (!closing_) {
        closing_ = true;
        // With no change recorded, the settings file is left alone and onSaved is not called.
        if (editor_.Changed()) {
            if (!editor_.Close())
                Dialogs().MessageBox("Failed to save the junk file types to " + SettingsFile() + ".", "Kelvane - Error",
                                     MsgKind::Error);
            else if (onSaved) {
                std::vector<JunkType> types;
                for (const JunkTypeEditor::Row& row : editor_.Rows())
                    types.push_back(row.type);
                // onSaved gets the editor's rows as they stand after Close wrote them.
                onSaved(types);
            }
        }
    }
    QDialog::done(result);
}

void ShowAddJunkDialog(QWidget* parent, const std::function<void(const std::vector<JunkType>&)>& onSaved)
{
    // The dialog lives on the stack and exec blocks until it closes, so onSaved runs before this
    // function returns.
    TfrmAddJunk dialog(SettingsFile(), parent);
    dialog.onSaved = onSaved;
    dialog.exec();
}

} // namespace kvl
