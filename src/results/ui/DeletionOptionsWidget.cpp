/*
 * Builds the deletion options as a 2×2 grid of radio buttons and converts between the checked
 * button and DeletionOption in both directions. All four buttons share one parent, so Qt's
 * auto-exclusive radio buttons keep at most one of them checked.
 */
#include "results/ui/DeletionOptionsWidget.h"

#include <QGridLayout>
#include <QRadioButton>

namespace kvl {

TDeletionOptionsWidget::TDeletionOptionsWidget(QWidget* parent) : QGroupBox("File Deletion Options", parent)
{
    setObjectName("grpDeleteOption");
    auto* opts = new QGridLayout(this);
    opts->setContentsMargins(10, 14, 10, 6);
    opts->setVerticalSpacing(2);
    auto make = [this](const char* text, const char* name) {
        auto* b = new QRadioButton(text, this);
        b->setObjectName(name);
        return b;
    };
    rbRecycle = make("Remove to recycle bin", "rbRecycle");
    rbDeleteDirectly = make("Delete directly", "rbDeleteDirectly");
    rbRemoveToFolder = make("Remove to a folder ", "rbRemoveToFolder");
    rbPulverize = make("Pulverizer", "rbPulverize");
    // Recycle bin starts out checked, so Option returns RecycleBin until the user picks something
    // else.
    rbRecycle->setChecked(true);
    opts->addWidget(rbRecycle, 0, 0);
    opts->addWidget(rbDeleteDirectly, 0, 1);
    opts->addWidget(rbRemoveToFolder, 1, 0);
    opts->addWidget(rbPulverize, 1, 1);
}

// The buttons are tested in a fixed order, and anything left over falls through to RecycleBin.
DeletionOption TDeletionOptionsWidget::Option() const
{
    if (rbDeleteDirectly->isChecked())
        return DeletionOption::DeleteDirectly;
    if (rbRemoveToFolder->isChecked())
        return DeletionOption::RemoveToFolder;
    if (rbPulverize->isChecked())
        return DeletionOption::Pulverizer;
    return DeletionOption::RecycleBin;
}

void TDeletionOptionsWidget::SetOption(DeletionOption option)
{
    // HardLink and Reflink have no button, so SetOption shows the recycle bin for them. Option
    // then returns RecycleBin, not the value that was set.
    QRadioButton* chosen = rbRecycle;
    switch (option) {
    case DeletionOption::DeleteDirectly: chosen = rbDeleteDirectly; break;
    case DeletionOption::RemoveToFolder: chosen = rbRemoveToFolder; break;
    case DeletionOption::Pulverizer: chosen = rbPulverize; break;
    case DeletionOption::RecycleBin:
    case DeletionOption::HardLink: // links are made by kelvane-scan only
    case DeletionOption::Reflink: break;
    }
    chosen->setChecked(true);
}

} // namespace kvl
