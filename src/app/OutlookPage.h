#pragma once
// The "Outlook" page: mails or contacts, from Outlook or from an Outlook
// Express store, with their scan modes and "also have" conditions.
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace kvl {

class TDeleteDuplicatesForm;

class TOutlookPage : public QWidget {
    Q_OBJECT
public:
    explicit TOutlookPage(QWidget* parent = nullptr);

    QRadioButton* rbOutlook;
    QRadioButton* rbOutlookExpress;
    QRadioButton* rbEmail;
    QRadioButton* rbLinkman;
    QGroupBox* grpCriteria;
    QRadioButton* rbScanSubject;
    QRadioButton* rbScanContent;
    QRadioButton* rbScanNick;
    QGroupBox* panAlsoHave;
    QCheckBox* cbSize;
    QCheckBox* cbDate;
    QCheckBox* cbSender;

    // "Outlook ", "Duplicate emails", "Scan for same subject", boxes unticked.
    void Reset();
    // 5 or 6 for mails; 7 (name), 8 (nickname) or 9 (e-mail) for contacts.
    int16_t ScanCaseOfMode() const;
    bool Contacts() const;

private:
    void TypeChanged();
    void ObjectChanged();
    void ModeChanged();
};

// Scan Now on the Outlook page: makes the store access (its failure message
// stops the run), lists the mails or contacts and matches them.
void ConnectOutlookRun(TDeleteDuplicatesForm& form);

} // namespace kvl
