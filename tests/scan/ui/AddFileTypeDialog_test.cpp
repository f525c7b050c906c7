/*
 * Drives the TfrmAddFileType Qt dialog, which edits custom file types kept in an ini file inside a
 * temporary folder. A fixture finds the combo box, the table and the save button by object name.
 * Tests cover the layout and texts and the defaults written on first showing. They also cover
 * saving a chosen preset and reopening on the custom item, showing more stored rows than designed,
 * refusing an empty save, and deleting or cancelling.
 */
#include "scan/ui/AddFileTypeDialog.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace kvl;

namespace {

// Members initialize in declaration order, so the folder and the file path exist before the dialog
// is built with that path.
struct DialogFixture {
    test::TempDir dir;
    std::string file = dir.Path() + "custom.ini";
    TfrmAddFileType dialog{file};
    // findChild returns null for a missing name; LayoutAndNames asserts all three pointers before
    // other tests rely on them.
    QComboBox* combo = dialog.findChild<QComboBox*>("cmbFileType");
    QTableWidget* editor = dialog.findChild<QTableWidget*>("vlstFileType");
    QPushButton* ok = dialog.findChild<QPushButton*>("btnSave");

    void Choose(int item)
    {
        combo->setCurrentIndex(item);
        // setCurrentIndex does not emit activated, which Qt sends only for user picks, so the
        // signal is emitted by hand to mimic a user choosing the item.
        emit combo->activated(item);
    }
};

} // namespace

TEST(AddFileTypeDialog, LayoutAndNames)
{
    DialogFixture f;
    EXPECT_EQ(f.dialog.windowTitle(), "Custom file types");
    EXPECT_EQ(f.dialog.size(), QSize(390, 341));
    ASSERT_TRUE(f.combo && f.editor && f.ok);
    EXPECT_FALSE(f.combo->isEditable());
    EXPECT_EQ(f.combo->count(), 10);
    EXPECT_EQ(f.combo->itemText(9), "Custom file types");
    EXPECT_EQ(f.editor->columnCount(), 2);
    EXPECT_EQ(f.editor->horizontalHeaderItem(0)->text(), "Filter Name");
    EXPECT_EQ(f.editor->horizontalHeaderItem(1)->text(), "Filter");
    EXPECT_EQ(f.editor->columnWidth(0), 241);
    EXPECT_EQ(f.editor->columnWidth(1), 119);
    EXPECT_EQ(f.editor->rowCount(), TfrmAddFileType::kDesignedRows);
    EXPECT_EQ(f.ok->text(), "&Ok");
    EXPECT_EQ(f.ok->size(), QSize(75, 25));
    EXPECT_EQ(f.dialog.findChild<QPushButton*>("btnCancel")->text(), "&Cancel");

    auto* add = f.dialog.findChild<QLabel*>("labAdd");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->text(), "Add Type");
    EXPECT_EQ(f.dialog.findChild<QLabel*>("labDel")->text(), "Delete Type");
    // Hovering the label underlines it and leaving removes the underline; the test sends the enter
    // and leave events directly.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QCoreApplication::sendEvent(add, &enter);
    EXPECT_TRUE(add->font().underline());
    QCoreApplication::sendEvent(add, &leave);
    EXPECT_FALSE(add->font().underline());
}

TEST(AddFileTypeDialog, FirstOpeningWritesDefaultsAndShowsDocuments)
{
    DialogFixture f;
    // Showing the dialog before the ini file exists makes it write default settings and select the
    // first item, which lists eleven document types.
    f.dialog.show();
    EXPECT_EQ(f.combo->currentIndex(), 0);
    EXPECT_EQ(f.editor->rowCount(), 11);
    EXPECT_EQ(f.editor->item(0, 0)->text(), "Word File");
    EXPECT_NE(test::ReadFile(f.file).find("[Settings]"), std::string::npos);
}

TEST(AddFileTypeDialog, ArchivesSavedAndShownAgainInOrder)
{
    DialogFixture f;
    f.dialog.show();
    // Item 6 lists fifteen archive types; OK accepts the dialog and saves all fifteen as custom
    // types.
    f.Choose(6);
    ASSERT_EQ(f.editor->rowCount(), 15);
    f.ok->click();
    EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(LoadCustomFileTypes(f.file).size(), 15u);

    // Once custom types are stored, a new dialog opens on the custom item (index 9). The table
    // keeps its designed row count even though only fifteen rows are filled, so row 15 has no
    // item.
    TfrmAddFileType again(f.file);
    again.show();
    auto* combo = again.findChild<QComboBox*>("cmbFileType");
    auto* editor = again.findChild<QTableWidget*>("vlstFileType");
    EXPECT_EQ(combo->currentIndex(), 9);
    EXPECT_EQ(editor->rowCount(), TfrmAddFileType::kDesignedRows); // the designed rows stay
    EXPECT_EQ(editor->item(0, 0)->text(), "ZIP File");
    EXPECT_EQ(editor->item(14, 1)->text(), "*.bzip2");
    EXPECT_EQ(editor->item(15, 0), nullptr);
}

TEST(AddFileTypeDialog, MoreStoredTypesThanDesignedRowsAreAllShown)
{
    DialogFixture f;
    std::vector<FileTypeRow> many;
    // Thirty stored types exceed the designed rows, so the table must grow to show them all.
    for (int i = 0; i < 30; ++i)
        many.push_back({"T" + std::to_string(i), "*.t" + std::to_string(i)});
    ASSERT_TRUE(SaveCustomFileTypes(f.file, many));
    f.dialog.show();
    ASSERT_EQ(f.editor->rowCount(), 30);
    EXPECT_EQ(f.editor->item(29, 0)->text(), "T29");
}

TEST(AddFileTypeDialog, EmptyEditorSavesNothingAndStaysOpen)
{
    DialogFixture f;
    f.dialog.show();
    const std::string before = test::ReadFile(f.file);
    // Switching to another item and then to the custom item shows the stored custom list, which is
    // empty after first opening.
    f.Choose(3);
    f.Choose(9);
    EXPECT_EQ(f.editor->rowCount(), 0);
    f.dialog.labDelClick(); // nothing to delete
    // OK with no rows must neither close the dialog nor change a single byte of the file.
    f.ok->click();
    EXPECT_TRUE(f.dialog.isVisible());
    EXPECT_EQ(test::ReadFile(f.file), before);

    // Rows added and typed in by hand are saved.
    f.dialog.labAddClick();
    f.editor->setItem(0, 0, new QTableWidgetItem("Layers"));
    f.editor->setItem(0, 1, new QTableWidgetItem("*.PSD"));
    f.dialog.labDelClick(); // the only row is never deleted
    ASSERT_EQ(f.editor->rowCount(), 1);
    f.ok->click();
    EXPECT_FALSE(f.dialog.isVisible());
    ASSERT_EQ(LoadCustomFileTypes(f.file).size(), 1u);
    EXPECT_EQ(LoadCustomFileTypes(f.file)[0].filter, "*.psd");
}

TEST(AddFileTypeDialog, DeleteTypeRemovesTheCursorRow)
{
    DialogFixture f;
    f.dialog.show();
    f.Choose(7); // Temp files: tmp, bak, old
    // The cursor on row 1 removes the second temp type, so "*.old" moves up into row 1.
    f.editor->setCurrentCell(1, 0);
    f.dialog.labDelClick();
    ASSERT_EQ(f.editor->rowCount(), 2);
    EXPECT_EQ(f.editor->item(1, 1)->text(), "*.old");
    // Cancel rejects the dialog without saving. The ini file already exists from the defaults, yet
    // it loads no custom types.
    f.dialog.btnCancelClick();
    EXPECT_EQ(f.dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(LoadCustomFileTypes(f.file).empty());
}
