/*
 * Builds the Basic criteria page on the shared criteria layout: three scan modes, seven filter
 * radio buttons in two columns, and a tick in the Don't Scan group that protects system files.
 * Each control writes its change into the CriteriaPage model and then calls Changed. Changed
 * reruns Refresh, which copies the model back into every control with signals blocked, so the
 * model stays the one source of what is shown.
 */
#include "app/BasicCriteriaPage.h"

#include "widgets/PictureButtonWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>

namespace kvl {

TBasicCriteriaPage::TBasicCriteriaPage(CriteriaPage& model, QWidget* parent)
    : TCriteriaPageWidget(
          model, "", "Find files that are stored more than once: by name, by content or by a similar name.", parent)
{
    setObjectName("pageBasic");
    AddMode(ScanMode::SameName, "rbScanFileName", "Scan for same name");
    AddMode(ScanMode::SameByte, "rbScanFileBye", "Scan for same byte");
    AddMode(ScanMode::SimilarName, "rbScanSimilar", "Scan for similar name");

    auto* grid = new QGridLayout(FilterGroup());
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setVerticalSpacing(6);
    struct Choice {
        BasicFilter filter;
        const char* name;
        const char* text;
        int row, column;
    };
    // Row and column give each button's grid cell; Custom file types shares its cell with the
    // picture button that adds a type.
    static const Choice choices[] = {
        {BasicFilter::AllFiles, "rbAllFiles", "All files", 0, 0},
        {BasicFilter::Documents, "rbDocuments", "Documents", 1, 0},
        {BasicFilter::CustomTypes, "rbCustomFileTypes", "Custom file types", 2, 0},
        {BasicFilter::ZeroSize, "rbZeroSize", "Zero-size files", 3, 0},
        {BasicFilter::Pictures, "rbPictures", "Pictures and Photos", 0, 1},
        {BasicFilter::Music, "rbMusic", "Music", 1, 1},
        {BasicFilter::Video, "rbVideo", "Video and Movies", 2, 1},
    };
    for (const Choice& c : choices) {
        auto* rb = new QRadioButton(c.text, FilterGroup());
        rb->setObjectName(c.name);
        // Kept so that Refresh can check the button matching the model's basicFilter.
        filters_.emplace_back(c.filter, rb);
        BasicFilter f = c.filter;
        connect(rb, &QRadioButton::clicked, this, [this, f] {
            Model().ChooseBasicFilter(f);
            Changed();
        });
        if (c.filter == BasicFilter::CustomTypes) {
            auto* row = new QHBoxLayout;
            row->setSpacing(6);
            row->addWidget(rb);
            imgAddFileType_ = new TPictureButton(ImageListId::Small45x14, 0, 1, "imgAddFileType", FilterGroup());
            imgAddFileType_->setToolTip("Custom file types");
            // Connecting signal to signal makes a click on the picture emit AddFileTypeClicked
            // directly.
            connect(imgAddFileType_, &TPictureButton::clicked, this, &TBasicCriteriaPage::AddFileTypeClicked);
            row->addWidget(imgAddFileType_);
            row->addStretch(1);
            grid->addLayout(row, c.row, c.column);
        } else {
            grid->addWidget(rb, c.row, c.column);
        }
    }

    // The tick goes into the Don't Scan group by taking the parent widget of that group's layout,
    // and AddTick appends it there because that layout is a box layout.
    cbProtectFile_ = AddTick(DontScanLayout()->parentWidget(), "cbProtectFile",
                             "Protect other system files (*.sys,*.ocx,*.drv,*.dll)");
    connect(cbProtectFile_, &QCheckBox::clicked, this, [this](bool on) {
        Model().protectSystemFiles = on;
        Changed();
    });
    Refresh();
}

void TBasicCriteriaPage::Refresh()
{
    TCriteriaPageWidget::Refresh();
    const CriteriaPage& m = Model();
    for (auto& [filter, rb] : filters_) {
        // Only the button for the model's filter is checked; the others share FilterGroup() as
        // their parent, so auto-exclusivity unchecks them. Signals are blocked, so no click
        // handler runs.
        QSignalBlocker block(rb);
        if (filter == m.basicFilter)
            rb->setChecked(true);
    }
    imgAddFileType_->setVisible(m.addCustomTypeVisible);
    QSignalBlocker block(cbProtectFile_);
    cbProtectFile_->setChecked(m.protectSystemFiles);
}

} // namespace kvl
