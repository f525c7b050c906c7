/*
 * The modal File Compare window, with two file paths, each with a browse button, and a four-column
 * result list. CompareClick trims both paths and has FileCompareInputError refuse missing files.
 * It then runs CompareTwoFiles with a throttled event pump and shows its seven rows. A read error
 * from CompareTwoFiles is reported after the wait cursor is restored.
 */
#include "tools/sync/ui/FileCompareWindow.h"

#include "core/Dialogs.h"
#include "platform/TextCase.h"
#include "tools/sync/TwoFileCompare.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace kvl {

TF_FileCompare::TF_FileCompare(const std::string& left, const std::string& right, QWidget* parent) : QDialog(parent)
{
    setObjectName("F_FileCompare");
    setWindowTitle("File Compare");
    setModal(true);
    auto* g = new QGridLayout(this);
    // Builds one label, edit and "..." button row, and hands the new widgets back through e and b.
    auto fileRow = [&](int row, const char* caption, const char* edit, const char* button, const std::string& text,
                       QLineEdit*& e, QPushButton*& b) {
        g->addWidget(new QLabel(caption, this), row, 0);
        e = new QLineEdit(QString::fromStdString(text), this);
        e->setObjectName(edit);
        b = new QPushButton("...", this);
        b->setObjectName(button);
        b->setFixedWidth(36);
        g->addWidget(e, row, 1);
        g->addWidget(b, row, 2);
        // The edit is captured by value, so each button browses for its own row's edit rather than
        // the last one built.
        QLineEdit* target = e;
        connect(b, &QPushButton::clicked, this, [this, target] { Browse(target); });
    };
    fileRow(0, "Left File ", "edtLeftFile", "btnLeftFile", left, edtLeftFile, btnLeftFile);
    fileRow(1, "Right File", "edtRightFile", "btnRightFile", right, edtRightFile, btnRightFile);

    lvResult = new QTreeWidget(this);
    lvResult->setObjectName("lvResult");
    lvResult->setHeaderLabels({"Method", "Left File", "Right File", "result"});
    lvResult->setRootIsDecorated(false);
    lvResult->setAllColumnsShowFocus(true);
    // Item borders stand in for the grid lines a tree widget does not draw.
    lvResult->setStyleSheet("QTreeView::item { border: 1px solid #d0d0d0; }"); // grid lines
    const int widths[] = {83, 140, 140, 180};
    for (int i = 0; i < 4; ++i)
        lvResult->header()->resizeSection(i, widths[i]);
    g->addWidget(lvResult, 2, 0, 1, 3);

    btnCompare = new QPushButton("Compare", this);
    btnCompare->setObjectName("btnCompare");
    g->addWidget(btnCompare, 3, 2);
    connect(btnCompare, &QPushButton::clicked, this, &TF_FileCompare::CompareClick);
    resize(600, 330);
}

void TF_FileCompare::Browse(QLineEdit* edit)
{
    std::string current = TrimText(edit->text().toStdString());
    std::string start;
    if (!current.empty()) {
        const size_t slash = current.rfind('/');
        // The start folder keeps the trailing slash, so "/tmp/a.txt" starts in "/tmp/"; text
        // without a slash is passed whole.
        start = slash == std::string::npos ? current : current.substr(0, slash + 1);
    }
    std::string chosen = Dialogs().OpenFileName("", "All files (*)", start);
    // A cancelled dialog returns empty text and leaves the edit as it was.
    if (!chosen.empty())
        edit->setText(QString::fromStdString(chosen));
}

void TF_FileCompare::CompareClick()
{
    const std::string left = TrimText(edtLeftFile->text().toStdString());
    const std::string right = TrimText(edtRightFile->text().toStdString());
    std::string refusal = FileCompareInputError(left, right);
    // Refused input stops here, before the list is cleared, so earlier results stay shown.
    if (!refusal.empty()) {
        Dialogs().MessageBox(refusal, kFileCompareCaption, MsgKind::Information);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lvResult->clear();
    btnCompare->setEnabled(false);
    // Digests of large files: keep painting, but take no clicks meanwhile.
    QElapsedTimer sincePump;
    sincePump.start();
    auto pump = [&sincePump] {
        // Events are processed at most once per 30 ms, however often the digest code calls pump,
        // so a large file is not slowed by constant pumping.
        if (sincePump.elapsed() >= 30) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sincePump.restart();
        }
    };
    std::string error;
    std::vector<FileCompareRow> rows = CompareTwoFiles(left, right, pump, error);
    // On a read error rows is empty, leaving the list cleared.
    for (const FileCompareRow& row : rows)
        new QTreeWidgetItem(lvResult, {QString::fromStdString(row.method), QString::fromStdString(row.left),
                                       QString::fromStdString(row.right), QString::fromStdString(row.result)});
    btnCompare->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // The error box comes after the cursor is restored and the button is enabled again.
    if (!error.empty())
        Dialogs().MessageBox(error, kFileCompareCaption, MsgKind::Error);
}

} // namespace kvl
