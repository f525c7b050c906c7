/*
 * Builds the Music criteria page on the shared criteria-page base: four scan modes, an
 * all/specific choice over five music types, and an extra "Same artist" tick. The tick writes the
 * model's sameArtist and reports the change. Refresh then reads that flag back from the model
 * after the base refresh.
 */
#include "app/MusicCriteriaPage.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kvl {

TMusicCriteriaPage::TMusicCriteriaPage(CriteriaPage& model, QWidget* parent)
    : TCriteriaPageWidget(
          model, "_Music",
          "Find songs stored more than once: by name, by content, by the title in their tags or by a similar name.",
          parent)
{
    setObjectName("pageMusic");
    AddMode(ScanMode::SameName, "rbScanFileName_Music", "Scan for same name");
    AddMode(ScanMode::SameByte, "rbScanFileBye_Music", "Scan for same byte");
    AddMode(ScanMode::SongTitle, "rbScanTitle_Music", "Scan for same song title");
    AddMode(ScanMode::SimilarName, "rbScanSimilar_Music", "Scan for similar name");
    AddTypeChoice("All music", "rbAllMusic", "Specific music", "rbSpecificMusic", "grpMusicTypes",
                  {"Mp3", "WMA", "Rm", "Ogg", "FLAC"}, {"cbMp3", "cbWMA", "cbRm", "cbOgg", "cbFLAC"}, 5);
    FilterLayout()->addStretch(1);

    // The tick goes into the widget that holds the "also have" layout, so it sits next to the base
    // page's own extra criteria.
    cbArtist_ = AddTick(AlsoHaveLayout()->parentWidget(), "cbArtist_Music", "Same artist");
    connect(cbArtist_, &QCheckBox::clicked, this, [this](bool on) {
        Model().sameArtist = on;
        Changed();
    });
    // Run once at the end so every widget, the artist tick included, starts from the model's
    // current values.
    Refresh();
}

void TMusicCriteriaPage::Refresh()
{
    TCriteriaPageWidget::Refresh();
    QSignalBlocker block(cbArtist_);
    cbArtist_->setChecked(Model().sameArtist);
    // The model decides whether the tick is shown at all, so the artist criterion can be hidden
    // without rebuilding the page.
    cbArtist_->setVisible(Model().sameArtistVisible);
}

} // namespace kvl
