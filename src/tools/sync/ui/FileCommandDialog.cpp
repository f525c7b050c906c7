/*
 * A dialog that lists files for a Copy, Move or Delete and lets the user pick the destination. It
 * then reports each file's status as RunFileCommand works through them. The constructor fills
 * lines_ and the list widget in the same order, and the progress callback relies on that order to
 * find the item for line i. The first radio button means the other side's folder, and the second
 * opens a folder browser. Delete hides the destination edit, and ActionClick skips the folder
 * check for it.
 */
#include "tools/sync/ui/FileCommandDialog.h"

#include "core/Dialogs.h"
#include "platform/FileFacts.h"
#include "platform/TextCase.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvl {

TFFileCMD::TFFileCMD(FileOperation op, SyncSide side, const std::vector<std::string>& files,
                     const std::string& sourceRoot, const std::string& otherFolder, QWidget* parent)
    : QDialog(parent), op_(op), sourceRoot_(sourceRoot), otherFolder_(otherFolder)
{
    setObjectName("FFileCMD");
    // Caption, list label, group title and both choice texts all come from the operation and side,
    // and the caption doubles as the action button's text.
    const FileCommandTexts texts = FileCommandTextsOf(op, side);
    setWindowTitle(QString::fromStdString(texts.caption));
    auto* v = new QVBoxLayout(this);
    labFileList = new QLabel(QString::fromStdString(texts.listLabel), this);
    v->addWidget(labFileList);
    lvFiles = new QTreeWidget(this);
    lvFiles->setObjectName("lvFiles");
    lvFiles->setHeaderLabels({"Filename", "Status"});
    lvFiles->setRootIsDecorated(false);
    lvFiles->header()->resizeSection(0, 310);
    lvFiles->header()->resizeSection(1, 65);
    // Each file gets a FileCommandLine and a list item at the same index; status and reason start
    // empty and the Status column blank.
    for (const std::string& file : files) {
        lines_.push_back({file, {}, {}});
        new QTreeWidgetItem(lvFiles, {QString::fromStdString(file), QString()});
    }
    v->addWidget(lvFiles, 1);

    grpTarget = new QGroupBox(QString::fromStdString(texts.group), this);
    grpTarget->setObjectName("grpTarget");
    auto* g = new QVBoxLayout(grpTarget);
    auto* choices = new QHBoxLayout;
    rbFirst = new QRadioButton(QString::fromStdString(texts.first), grpTarget);
    rbFirst->setObjectName("rbFirst");
    rbSecond = new QRadioButton(QString::fromStdString(texts.second), grpTarget);
    rbSecond->setObjectName("rbSecond");
    // The default choice is the other side's folder, which edtTarget is given just below.
    rbFirst->setChecked(true);
    choices->addWidget(rbFirst);
    choices->addWidget(rbSecond);
    g->addLayout(choices);
    edtTarget = new QLineEdit(QString::fromStdString(otherFolder), grpTarget);
    edtTarget->setObjectName("edtTarget");
    edtTarget->setVisible(op != FileOperation::Delete);
    g->addWidget(edtTarget);
    v->addWidget(grpTarget);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnAction = new QPushButton(QString::fromStdString(texts.caption), this);
    btnAction->setObjectName("btnAction");
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    buttons->addWidget(btnAction);
    buttons->addWidget(btnClose);
    v->addLayout(buttons);
    resize(460, 380);

    // Going back to the first choice restores the other side's folder, discarding any folder
    // browsed for earlier.
    connect(rbFirst, &QRadioButton::clicked, this,
            [this] { edtTarget->setText(QString::fromStdString(otherFolder_)); });
    connect(rbSecond, &QRadioButton::clicked, this, &TFFileCMD::SecondChoiceClick);
    connect(btnAction, &QPushButton::clicked, this, &TFFileCMD::ActionClick);
    // Close accepts the dialog whether or not the operation ran.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TFFileCMD::SecondChoiceClick()
{
    // Delete has no destination, so the second choice opens no browser.
    if (op_ == FileOperation::Delete)
        return;
    std::string folder = Dialogs().BrowseForFolder(edtTarget->text().toStdString(), "Select the folder");
    // A cancelled browse returns empty text; the dialog then falls back to the first choice and
    // its folder.
    if (folder.empty()) {
        edtTarget->setText(QString::fromStdString(otherFolder_));
        rbFirst->setChecked(true);
        return;
    }
    edtTarget->setText(QString::fromStdString(folder));
}

void TFFileCMD::ActionClick()
{
    const std::string destination = TrimText(edtTarget->text().toStdString());
    // Copy and Move need an existing destination folder; the edit text is trimmed first, so
    // surrounding spaces do not fail the check.
    if (op_ != FileOperation::Delete && !IsFolder(destination)) {
        Dialogs().MessageBox(kFolderMissingText, "KVL", MsgKind::Information);
        return;
    }
    const bool second = rbSecond->isChecked();
    // Any answer other than Yes leaves everything untouched and the button enabled.
    if (Dialogs().MessageBox(FileCommandQuestion(op_, second, destination), kFileCommandQuestionCaption,
                             MsgKind::Warning, MsgButtons::YesNoNoFirst) != MsgResult::Yes)
        return;
    // The button is not re-enabled here, so the operation runs once per dialog.
    btnAction->setEnabled(false);
    RunFileCommand(op_, second, sourceRoot_, destination, lines_, [this](size_t i) {
        // i indexes both lines_ and the list's top-level items, which the constructor built in
        // step.
        QTreeWidgetItem* item = lvFiles->topLevelItem(int(i));
        item->setText(1, QString::fromStdString(lines_[i].status));
        if (!lines_[i].reason.empty())
            item->setToolTip(1, QString::fromStdString(lines_[i].reason));
        // Events are processed after every file so each status shows as it is set.
        QCoreApplication::processEvents();
    });
}

} // namespace kvl
