#include "app/SyncPage.h"

#include "core/Dialogs.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvl {

TSyncPage::TSyncPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageSync");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 10);
    v->setSpacing(10);

    panFolderChoice = new QWidget(this);
    panFolderChoice->setObjectName("panFolderChoice");
    auto* g = new QGridLayout(panFolderChoice);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    auto folderRow = [&](int row, const char* caption, const char* edit, const char* button, const char* hint,
                         QLineEdit*& e, QPushButton*& b) {
        g->addWidget(new QLabel(caption, panFolderChoice), row, 0);
        e = new QLineEdit(panFolderChoice);
        e->setObjectName(edit);
        b = new QPushButton("...", panFolderChoice);
        b->setObjectName(button);
        b->setToolTip(hint);
        b->setFixedWidth(36);
        g->addWidget(e, row, 1);
        g->addWidget(b, row, 2);
        QLineEdit* target = e;
        connect(b, &QPushButton::clicked, this, [this, target] { Browse(target); });
    };
    folderRow(0, "Left Folder", "edtLeftFolder", "btnLeftFolder", "Click me to open left folder", edtLeftFolder,
              btnLeftFolder);
    folderRow(1, "Right Folder", "edtRightFolder", "btnRightFolder", "Click me to open right folder", edtRightFolder,
              btnRightFolder);
    v->addWidget(panFolderChoice);

    tvSync = new QTreeWidget(this);
    tvSync->setObjectName("tvSync");
    tvSync->setHeaderLabels({"Item", "L Date", "L Size", "Direct", "R Date", "R Szie"});
    tvSync->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvSync->setAllColumnsShowFocus(true);
    tvSync->headerItem()->setTextAlignment(3, Qt::AlignCenter);
    const int widths[] = {200, 120, 70, 60, 120, 70};
    for (int i = 0; i < 6; ++i)
        tvSync->header()->resizeSection(i, widths[i]);
    v->addWidget(tvSync, 1);

    panSyncBottom = new QWidget(this);
    panSyncBottom->setObjectName("panSyncBottom");
    auto* b = new QVBoxLayout(panSyncBottom);
    b->setContentsMargins(0, 0, 0, 0);
    b->addWidget(new QLabel("Icons Help : Left File DateTime Vs Right File Datetime :", panSyncBottom));
    v->addWidget(panSyncBottom);
    ShowFolderChoice();
}

void TSyncPage::ShowFolderChoice()
{
    panSyncBottom->hide();
    tvSync->clear();
    panFolderChoice->show();
}

void TSyncPage::Browse(QLineEdit* edit)
{
    std::string folder = Dialogs().BrowseForFolder(edit->text().trimmed().toStdString(), "Please specify a directory");
    edit->setText(QString::fromStdString(folder));
}

} // namespace kvl
