/*
 * Builds the photo criteria page on the shared criteria page widget: four scan modes, a choice
 * between all and specific picture types, and a similarity tick with a percent box. The widgets
 * write straight into the shared CriteriaPage model, and Refresh copies the model back into them.
 */
#include "app/PhotoCriteriaPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kvl {

TPhotoCriteriaPage::TPhotoCriteriaPage(CriteriaPage& model, QWidget* parent)
    : TCriteriaPageWidget(
          model, "_Photo",
          "Find pictures stored more than once: by name, by content, by a similar picture or by a similar name.",
          parent)
{
    setObjectName("pagePhoto");
    AddMode(ScanMode::SameName, "rbScanFileName_Photo", "Scan for same name");
    AddMode(ScanMode::SameByte, "rbScanFileBye_Photo", "Scan for same byte");
    AddMode(ScanMode::SimilarPicture, "rbScanPicture_Photo", "Scan for similar picture");
    AddMode(ScanMode::SimilarName, "rbScanSimilar_Photo", "Scan for similar name");
    AddTypeChoice("All pictures", "rbAllPictures", "Specific pictures", "rbSpecificPictures", "grpPictureTypes",
                  {"BMP", "JPEG", "GIF", "WMF/EMF", "PNG", "ICO"},
                  {"cbBMP", "cbJPEG", "cbGIF", "cbWMF", "cbPNG", "cbICO"}, 3);
    // The tick and its 1 to 100 spin box go into the filter group, and AddTickWithNumber hands the
    // spin box back through sedSimilarity_.
    chkSimilarity_ = AddTickWithNumber(FilterGroup(), "chkSimilarity_Photo", "Similarity                      %",
                                       "Similarity ", "sedSimilarity_Photo", 1, 100, &sedSimilarity_);
    connect(chkSimilarity_, &QCheckBox::clicked, this, [this](bool on) {
        // Ticking only sets the flag and calls Changed, while the percent goes through
        // SetPictureSimilarityPercent rather than a plain field write.
        Model().pictureSimilarity = on;
        Changed();
    });
    connect(sedSimilarity_, &QSpinBox::valueChanged, this, [this](int v) { Model().SetPictureSimilarityPercent(v); });
    FilterLayout()->addStretch(1);
    Refresh();
}

void TPhotoCriteriaPage::Refresh()
{
    TCriteriaPageWidget::Refresh();
    const CriteriaPage& m = Model();
    // The blockers keep setValue and setChecked from emitting signals back into the model while it
    // is being copied into the widgets.
    QSignalBlocker a(chkSimilarity_), b(sedSimilarity_);
    chkSimilarity_->setChecked(m.pictureSimilarity);
    // Both widgets follow pictureSimilarityEnabled, which is separate from whether the tick itself
    // is set.
    chkSimilarity_->setEnabled(m.pictureSimilarityEnabled);
    sedSimilarity_->setValue(m.pictureSimilarityPercent);
    sedSimilarity_->setEnabled(m.pictureSimilarityEnabled);
}

} // namespace kvl
