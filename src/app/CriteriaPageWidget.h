#pragma once
// What the Basic, Music and Photo criteria pages share: the criteria box with
// its "Scan Mode", "Scan Filter", "Duplicates also Have" and "Don't Scan"
// groups. Clicks go to the page's CriteriaPage model, which holds the rules;
// the widgets then show the model again (Refresh).
#include "scan/ScanCriteria.h"

#include <QWidget>

#include <utility>
#include <vector>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace kvl {

// Lays a number box over the blanks of its tick box's caption, after the
// text before ("Name Similarity                  %").
void PlaceNumberInCaption(QCheckBox* box, QSpinBox* number, const QString& before);

class TCriteriaPageWidget : public QWidget {
    Q_OBJECT
public:
    // suffix is added to every control name ("", "_Music", "_Photo").
    TCriteriaPageWidget(CriteriaPage& model, const QString& suffix, const QString& intro, QWidget* parent);

    CriteriaPage& Model() { return model_; }
    // Shows the model's state in the widgets.
    virtual void Refresh();

signals:
    // Any option changed by the user.
    void OptionsChanged();

protected:
    QRadioButton* AddMode(ScanMode mode, const QString& name, const QString& text);
    QGroupBox* FilterGroup() const { return filterGroup_; }
    QCheckBox* AddTick(QWidget* parent, const QString& name, const QString& text);
    // A tick box whose caption leaves room for a number box ("Name Similarity      %").
    QCheckBox* AddTickWithNumber(QWidget* parent, const QString& name, const QString& text, const QString& before,
                                 const QString& numberName, int minimum, int maximum, QSpinBox** number);
    // The Music and Photo filter: "All ..." or "Specific ..." with the type
    // boxes (enabled only for specific types), laid out in columns.
    void AddTypeChoice(const QString& allText, const QString& allName, const QString& specificText,
                       const QString& specificName, const QString& boxName, const std::vector<QString>& texts,
                       const std::vector<QString>& names, int columns);
    QVBoxLayout* FilterLayout() const { return filterLayout_; }
    QVBoxLayout* AlsoHaveLayout() const { return alsoLayout_; }
    QVBoxLayout* DontScanLayout() const { return dontLayout_; }
    // Runs after every click on the model (page widgets call it).
    void Changed();
    QString Name(const char* base) const { return QString(base) + suffix_; }

private:
    CriteriaPage& model_;
    QString suffix_;
    QGroupBox* criteriaBox_ = nullptr;
    QGroupBox* modeGroup_ = nullptr;
    QGroupBox* filterGroup_ = nullptr;
    QVBoxLayout* filterLayout_ = nullptr;
    QRadioButton* rbAllTypes_ = nullptr;
    QRadioButton* rbSpecificTypes_ = nullptr;
    QGroupBox* typesBox_ = nullptr;
    std::vector<QCheckBox*> typeTicks_;
    QVBoxLayout* modeLayout_ = nullptr;
    QVBoxLayout* alsoLayout_ = nullptr;
    QVBoxLayout* dontLayout_ = nullptr;
    std::vector<std::pair<ScanMode, QRadioButton*>> modes_;
    QCheckBox* cbDate_ = nullptr;
    QCheckBox* cbSize_ = nullptr;
    QCheckBox* chkNameSimilarity_ = nullptr;
    QSpinBox* sedSimilarName_ = nullptr;
    QCheckBox* cbExtension_ = nullptr;
    QCheckBox* chkMinSize_ = nullptr;
    QSpinBox* sedMinSize_ = nullptr;
    QCheckBox* cbSkipZero_ = nullptr;
    QCheckBox* cbProtectFolder_ = nullptr;
};

} // namespace kvl
