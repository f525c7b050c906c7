/*
 * Builds the Bookmark tool page, with a browser tick list, a choice between matching by name or by
 * URL, the similarity and second-match conditions, and a backup tick. Settings turns these
 * controls into BookmarkScanSettings. ConnectBookmarkRun registers the tool's two Scan Now steps
 * on the main form. The first is a check that can refuse to start. The second is the scan itself,
 * which installs a BookmarkResults in the session state and fills its matcher.
 */
#include "app/BookmarkPage.h"

#include "app/CriteriaPageWidget.h"
#include "app/MainWindow.h"
#include "app/ScanProcessPage.h"
#include "core/Dialogs.h"
#include "tools/bookmarks/BookmarkResults.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kvl {

TBookmarkPage::TBookmarkPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageBookmark");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 10);
    v->setSpacing(10);
    labBookmarkTitle = new QLabel(this);
    labBookmarkTitle->setObjectName("labBookmarkTitle");
    labBookmarkTitle->setProperty("role", "intro");
    labBookmarkTitle->setWordWrap(true);
    v->addWidget(labBookmarkTitle);

    auto* types = new QGroupBox("Bookmark Type", this);
    types->setObjectName("grpBookmarkType");
    auto* t = new QVBoxLayout(types);
    t->setContentsMargins(12, 14, 12, 10);
    chklstBrowser = new QListWidget(types);
    chklstBrowser->setObjectName("chklstBrowser");
    // With top-to-bottom flow, wrapping and a height of two grid rows, items fill each column
    // before the next, so the six browsers form three columns of two.
    chklstBrowser->setFlow(QListView::TopToBottom);
    chklstBrowser->setWrapping(true);
    chklstBrowser->setResizeMode(QListView::Adjust);
    chklstBrowser->setGridSize(QSize(200, 24));
    chklstBrowser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chklstBrowser->setFixedHeight(2 * 24 + 8); // two rows: three columns
    // The item order is the index order that Settings copies into browsers[k].
    for (const char* name : {"Internet Explorer", "Opera 9.x", "Opera 10", "Firefox 2.x", "Firefox 3.x", "Chrome"}) {
        auto* item = new QListWidgetItem(name, chklstBrowser);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    t->addWidget(chklstBrowser);
    auto* note = new QLabel("Note: Please close the selected browser before scanning.", types);
    note->setObjectName("labBookmarkNote");
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    t->addWidget(note);
    v->addWidget(types);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* options = new QGroupBox("Scan Options", this);
    auto* o = new QVBoxLayout(options);
    o->setContentsMargins(12, 14, 12, 10);
    rbBMName = new QRadioButton("Scan for name", options);
    rbBMName->setObjectName("rbBMName");
    rbBMUrl = new QRadioButton("Scan for URL", options);
    rbBMUrl->setObjectName("rbBMUrl");
    rbBMName->setChecked(true);
    o->addWidget(rbBMName);
    o->addWidget(rbBMUrl);
    auto* also = new QGroupBox("Duplicates also Have", this);
    auto* a = new QVBoxLayout(also);
    a->setContentsMargins(12, 14, 12, 10);
    // The blank run in the caption leaves room for the spin box that PlaceNumberInCaption lays
    // over it, just after "Similarity ".
    cbBMSimilarity = new QCheckBox("Similarity                  %", also);
    cbBMSimilarity->setObjectName("cbBMSimilarity");
    cbBMSimilarity->setChecked(true);
    // The spin box is a child of the tick box, so its geometry is relative to that box.
    sedBMSimilarity = new QSpinBox(cbBMSimilarity);
    sedBMSimilarity->setObjectName("sedBMSimilarity");
    sedBMSimilarity->setRange(1, 100);
    sedBMSimilarity->setValue(100);
    PlaceNumberInCaption(cbBMSimilarity, sedBMSimilarity, "Similarity ");
    a->addWidget(cbBMSimilarity);
    cbBMSecond = new QCheckBox("Same URL", also);
    cbBMSecond->setObjectName("cbBMSecond");
    a->addWidget(cbBMSecond);
    auto* other = new QGroupBox("Other Options", this);
    auto* ot = new QVBoxLayout(other);
    ot->setContentsMargins(12, 14, 12, 10);
    cbBackup = new QCheckBox("Backup before delete the duplicate data", other);
    cbBackup->setObjectName("cbBackup");
    cbBackup->setChecked(true);
    ot->addWidget(cbBackup);
    ot->addStretch(1);
    row->addWidget(options, 1);
    row->addWidget(also, 1);
    row->addWidget(other, 1);
    v->addLayout(row);
    v->addStretch(1);

    // The second condition is always the field not being matched: Same URL when matching by name,
    // Same name when matching by URL.
    connect(rbBMName, &QRadioButton::toggled, this,
            [this](bool on) { cbBMSecond->setText(on ? "Same URL" : "Same name"); });
}

int16_t TBookmarkPage::ScanCaseOfMode() const { return rbBMUrl->isChecked() ? 13 : 12; }

BookmarkScanSettings TBookmarkPage::Settings() const
{
    BookmarkScanSettings s;
    // Reads no more than kBrowserKinds rows and no more than the list holds; any browsers entries
    // beyond that keep the value BookmarkScanSettings gives them.
    for (int k = 0; k < kBrowserKinds && k < chklstBrowser->count(); ++k)
        s.browsers[size_t(k)] = chklstBrowser->item(k)->checkState() == Qt::Checked;
    s.scanCase = ScanCaseOfMode();
    s.similarityTicked = cbBMSimilarity->isChecked();
    s.similarity = sedBMSimilarity->value();
    s.otherRequired = cbBMSecond->isChecked();
    return s;
}

void ConnectBookmarkRun(TDeleteDuplicatesForm& form)
{
    // Both lambdas keep this raw pointer, so the form must outlive the registered steps.
    TDeleteDuplicatesForm* f = &form;
    form.SetToolScan(soBookmark,
                     {[f] {
                          const BookmarkScanSettings settings = f->bookmarkPage->Settings();
                          // With no browser ticked, the check shows a message and returns false.
                          // Otherwise it stores the scan case in the session state before the scan
                          // step runs.
                          if (!settings.AnyBrowser()) {
                              Dialogs().MessageBox("You haven't checked the browser.", "KVL", MsgKind::Information);
                              return false;
                          }
                          f->State().ScanCase = settings.scanCase;
                          return true;
                      },
                      [f] {
                          // The settings are read again when the scan runs, so a change made
                          // between the check and the scan is used here.
                          const BookmarkScanSettings settings = f->bookmarkPage->Settings();
                          SessionState& state = f->State();
                          auto results = std::make_unique<BookmarkResults>(settings.scanCase, settings.otherRequired,
                                                                           settings.Threshold());
                          QCheckBox* backup = f->bookmarkPage->cbBackup;
                          // The query reads the tick box each time it is called, not the state the
                          // box has now.
                          results->SetBackupQuery([backup] { return backup->isChecked(); });
                          // The matcher reference is taken before ownership of the results moves
                          // into the state. Moving a unique_ptr leaves the object where it is, so
                          // the reference still refers to it.
                          BookmarkMatcher& matcher = results->Matcher();
                          state.Results = std::move(results);
                          // Every read error shows the same warning; the callback ignores its
                          // number and text arguments.
                          ScanBookmarks(settings, f->Run(), matcher, [](int, const std::string&) {
                              Dialogs().MessageBox(kBookmarkReadErrorText, kBookmarkReadErrorTitle, MsgKind::Warning);
                          });
                      }});
}

} // namespace kvl
