/*
 * The Outlook page offers four choices: store type, scanned object, scan mode and "also have"
 * ticks. Its handlers cascade (TypeChanged calls ObjectChanged, which leads to ModeChanged) to
 * keep labels, visibility and the group caption matching the current choice. ScanCaseOfMode turns
 * the choice into a scan case. ConnectOutlookRun registers the page's check and work with the main
 * window, sharing one options object and one store-access slot between them.
 */
#include "app/OutlookPage.h"

#include "app/MainWindow.h"
#include "app/ScanProcessPage.h"
#include "core/Dialogs.h"
#include "platform/AppPaths.h"
#include "tools/mail/OutlookScan.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvl {

namespace {

// The parent must already have a layout, which Group supplies.
QRadioButton* Choice(const QString& text, const QString& name, QWidget* parent)
{
    auto* rb = new QRadioButton(text, parent);
    rb->setObjectName(name);
    parent->layout()->addWidget(rb);
    return rb;
}

QCheckBox* Tick(const QString& text, const QString& name, QWidget* parent)
{
    auto* cb = new QCheckBox(text, parent);
    cb->setObjectName(name);
    parent->layout()->addWidget(cb);
    return cb;
}

QGroupBox* Group(const QString& title, const QString& name, QWidget* parent)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(name);
    auto* l = new QVBoxLayout(g);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(6);
    return g;
}

} // namespace

TOutlookPage::TOutlookPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageOutlook");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 10);
    v->setSpacing(10);
    auto* intro = new QLabel(
        "Find mails and contacts stored more than once in Outlook, or search an Outlook Express store.", this);
    intro->setProperty("role", "intro");
    intro->setWordWrap(true);
    v->addWidget(intro);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    QGroupBox* type = Group("Outlook Type", "grpOutlookType", this);
    rbOutlook = Choice("Outlook ", "rbOutlook", type);
    rbOutlookExpress = Choice("Outlook Express (Only search)", "rbOutlookExpress", type);
    QGroupBox* object = Group("Scan Object", "grpScanObject", this);
    rbEmail = Choice("Duplicate emails", "rbEmail", object);
    rbLinkman = Choice("Duplicate contacts", "rbLinkman", object);
    top->addWidget(type, 1);
    top->addWidget(object, 1);
    v->addLayout(top);

    grpCriteria = new QGroupBox("Scan Criteria For Duplicates With The Same Subject", this);
    grpCriteria->setObjectName("grpCriteria_Outlook");
    grpCriteria->setProperty("role", "criteria");
    auto* row = new QHBoxLayout(grpCriteria);
    row->setContentsMargins(12, 16, 12, 12);
    row->setSpacing(12);
    QGroupBox* modes = Group("Scan Mode", "grpScanMode_Outlook", grpCriteria);
    rbScanSubject = Choice("Scan for same subject", "rbScanSubject", modes);
    rbScanContent = Choice("Scan for same content", "rbScanContent", modes);
    rbScanNick = Choice("Scan for same nickname", "rbScanNick", modes);
    panAlsoHave = Group("Duplicates also Have", "panAlsoHave_Outlook", grpCriteria);
    cbSize = Tick("Same size", "cbSize_Outlook", panAlsoHave);
    cbDate = Tick("Same date", "cbDate_Outlook", panAlsoHave);
    cbSender = Tick("Same sender", "cbSender_Outlook", panAlsoHave);
    row->addWidget(modes, 1);
    row->addWidget(panAlsoHave, 1);
    v->addWidget(grpCriteria);
    v->addStretch(1);

    // toggled fires for the button turned off as well, so only the one turned on runs the handler,
    // once per change.
    connect(rbOutlook, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            TypeChanged();
    });
    connect(rbOutlookExpress, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            TypeChanged();
    });
    connect(rbEmail, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ObjectChanged();
    });
    connect(rbLinkman, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ObjectChanged();
    });
    for (QRadioButton* rb : {rbScanSubject, rbScanContent, rbScanNick})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ModeChanged();
        });
    Reset();
}

bool TOutlookPage::Contacts() const { return rbLinkman->isChecked(); }

// Choosing Outlook Express forces emails and hides the contacts choice.
void TOutlookPage::TypeChanged()
{
    // The Outlook Express store holds no contacts we search.
    bool express = rbOutlookExpress->isChecked();
    if (express)
        rbEmail->setChecked(true);
    rbLinkman->setVisible(!express);
    ObjectChanged();
}

void TOutlookPage::ObjectChanged()
{
    bool contacts = Contacts();
    rbScanSubject->setText(contacts ? "Scan for same name" : "Scan for same subject");
    rbScanContent->setText(contacts ? "Scan for same email" : "Scan for same content");
    rbScanNick->setVisible(contacts);
    panAlsoHave->setVisible(!contacts);
    // setChecked on an already-checked button emits nothing, so ModeChanged is called directly in
    // that case. Otherwise the toggle reaches ModeChanged through its connection.
    if (rbScanSubject->isChecked())
        ModeChanged();
    else
        rbScanSubject->setChecked(true);
}

void TOutlookPage::ModeChanged()
{
    bool contacts = Contacts();
    // The nickname caption is the fallback, used when neither subject nor content is checked.
    const char* caption = "Scan Criteria For Duplicates With The Same Nickname";
    if (rbScanSubject->isChecked())
        caption = contacts ? "Scan Criteria For Duplicates With The Same Name"
                           : "Scan Criteria For Duplicates With The Same Subject";
    else if (rbScanContent->isChecked())
        caption = contacts ? "Scan Criteria For Duplicates With The Same Email"
                           : "Scan Criteria For Duplicates With The Same Content";
    grpCriteria->setTitle(caption);
}

void TOutlookPage::Reset()
{
    // Same pattern as in ObjectChanged: the handlers run even when the default choice is already
    // checked.
    if (rbOutlook->isChecked())
        TypeChanged();
    else
        rbOutlook->setChecked(true);
    if (rbEmail->isChecked())
        ObjectChanged();
    else
        rbEmail->setChecked(true);
    rbScanSubject->setChecked(true);
    cbSize->setChecked(false);
    cbDate->setChecked(false);
    cbSender->setChecked(false);
}

// Mails give 5 (subject) or 6 (content). Contacts give 7 (name), 8 (nickname) or 9 (email).
int16_t TOutlookPage::ScanCaseOfMode() const
{
    if (!Contacts())
        return rbScanContent->isChecked() ? 6 : 5;
    if (rbScanNick->isChecked())
        return 8;
    return rbScanContent->isChecked() ? 9 : 7;
}

void ConnectOutlookRun(TDeleteDuplicatesForm& form)
{
    TDeleteDuplicatesForm* f = &form;
    // Made by the check, used by the work; the results keep it for opening and removing rows.
    auto access = std::make_shared<std::shared_ptr<ToutlookOp>>();
    auto options = std::make_shared<OutlookScanOptions>();
    form.SetToolScan(
        soOutlook,
        {[f, access, options] {
             TOutlookPage* page = f->outlookPage;
             options->mode = page->rbOutlookExpress->isChecked() ? omOutlookExpress : omOutlook;
             options->scanCase = page->ScanCaseOfMode();
             options->also = {page->cbDate->isChecked(), page->cbSize->isChecked(), page->cbSender->isChecked()};
             options->locations = MailLocationsFromSettings(SettingsFile());
             // Cases 7 and above are the contact cases from ScanCaseOfMode; lower ones are mails.
             const int kind = options->scanCase >= 7 ? ikContact : ikMail;
             *access = std::make_shared<ToutlookOp>(options->mode, options->locations, kind);
             // A negative status means the store could not be opened. The slot is emptied and
             // false stops Scan Now before any work runs.
             if ((*access)->Status() < 0) {
                 access->reset();
                 Dialogs().MessageBox(ToutlookOp::FailureText(options->mode), "Kelvane - Error", MsgKind::Warning);
                 return false;
             }
             // The session's ScanCase is set only once the store has opened.
             f->State().ScanCase = options->scanCase;
             return true;
         },
         [f, access, options] {
             const OutlookScanOutcome outcome = RunOutlookScan(f->State(), f->Run(), *options, *access);
             // The slot is emptied after each run, so the next check opens a fresh access.
             access->reset();
             // A listing error is reported only after the run has returned.
             if (!outcome.listError.empty())
                 Dialogs().MessageBox("Fail to read the mails: " + outcome.listError, "Kelvane - Error",
                                      MsgKind::Warning);
         }});
}

} // namespace kvl
