/*
 * Builds the shared layout of a criteria page and keeps its controls in step with a CriteriaPage
 * model. The constructor lays out four groups in a 2 by 2 grid and adds the common ticks.
 * Subclasses add scan modes with AddMode, a type choice with AddTypeChoice and further ticks with
 * AddTick. A click on any control writes into the model and calls Changed, which runs Refresh to
 * copy the whole model back with signals blocked, then emits OptionsChanged. The spin boxes write
 * their values into the model without calling Changed. NumberOverlay lays number boxes over blank
 * runs in their tick box captions.
 */
#include "app/CriteriaPageWidget.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace kvl {

namespace {

// Creating the layout on the box makes it the box's layout, which AddTick later finds through
// parent->layout().
QVBoxLayout* GroupLayout(QGroupBox* box)
{
    auto* l = new QVBoxLayout(box);
    l->setSpacing(6);
    l->setContentsMargins(12, 10, 12, 10);
    return l;
}

// Places a number box over the blanks of its tick box's caption.
class NumberOverlay : public QObject {
public:
    // The overlay is a child of the tick box and is deleted with it; it places the number once now
    // and again on each resize, font change or show of the box.
    NumberOverlay(QCheckBox* box, QSpinBox* number, const QString& before)
        : QObject(box), box_(box), number_(number), before_(before)
    {
        box->installEventFilter(this);
        Place();
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::FontChange || e->type() == QEvent::Show)
            Place();
        // Returns false so the tick box still handles every event itself.
        return false;
    }

private:
    void Place()
    {
        // The number starts at the caption's left edge plus the width of the text before it plus
        // 2; if the caption starts at 20 and "Similarity " is 60 wide, x is 82. Its height is the
        // larger of the spin box hint minus 4 and the box height, centered vertically, with a
        // fixed width of 60.
        QStyleOptionButton opt;
        opt.initFrom(box_);
        QRect text = box_->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box_);
        int x = text.left() + box_->fontMetrics().horizontalAdvance(before_) + 2;
        int h = std::max(number_->sizeHint().height() - 4, box_->height());
        number_->setGeometry(x, (box_->height() - h) / 2, 60, h);
    }
    QCheckBox* box_;
    QSpinBox* number_;
    QString before_;
};

} // namespace

void PlaceNumberInCaption(QCheckBox* box, QSpinBox* number, const QString& before)
{
    new NumberOverlay(box, number, before);
    // The minimum height keeps the tick box at least as tall as the spin box laid over it.
    box->setMinimumHeight(number->sizeHint().height());
}

TCriteriaPageWidget::TCriteriaPageWidget(CriteriaPage& model, const QString& suffix, const QString& intro,
                                         QWidget* parent)
    : QWidget(parent), model_(model), suffix_(suffix)
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(16, 14, 16, 10);
    page->setSpacing(10);
    auto* introLabel = new QLabel(intro, this);
    introLabel->setObjectName(Name("labIntro"));
    introLabel->setProperty("role", "intro");
    introLabel->setWordWrap(true);
    page->addWidget(introLabel);

    // The title comes from the model here and is set again on each Refresh.
    criteriaBox_ = new QGroupBox(QString::fromStdString(model.criteriaCaption), this);
    criteriaBox_->setObjectName(Name("grpCriteria"));
    criteriaBox_->setProperty("role", "criteria");
    page->addWidget(criteriaBox_);
    page->addStretch(1);
    auto* grid = new QGridLayout(criteriaBox_);
    grid->setContentsMargins(12, 16, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);

    modeGroup_ = new QGroupBox("Scan Mode", criteriaBox_);
    modeGroup_->setObjectName(Name("grpScanMode"));
    modeLayout_ = GroupLayout(modeGroup_);
    filterGroup_ = new QGroupBox("Scan Filter", criteriaBox_);
    filterGroup_->setObjectName(Name("grpScanFilter"));
    auto* also = new QGroupBox("Duplicates also Have", criteriaBox_);
    also->setObjectName(Name("grpAlsoHave"));
    alsoLayout_ = GroupLayout(also);
    auto* dont = new QGroupBox("Don't Scan", criteriaBox_);
    dont->setObjectName(Name("grpDontScan"));
    dontLayout_ = GroupLayout(dont);
    grid->addWidget(modeGroup_, 0, 0);
    grid->addWidget(filterGroup_, 0, 1);
    grid->addWidget(also, 1, 0);
    grid->addWidget(dont, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    cbDate_ = AddTick(also, Name("cbDate"), "Same date");
    connect(cbDate_, &QCheckBox::clicked, this, [this](bool on) {
        model_.sameDate = on;
        Changed();
    });
    cbSize_ = AddTick(also, Name("cbSize"), "Same size");
    connect(cbSize_, &QCheckBox::clicked, this, [this](bool on) {
        model_.sameSize = on;
        Changed();
    });
    chkNameSimilarity_ = AddTickWithNumber(also, Name("chkNameSimilarity"), "Name Similarity                  %",
                                           "Name Similarity ", Name("sedSimilarName"), 1, 100, &sedSimilarName_);
    connect(chkNameSimilarity_, &QCheckBox::clicked, this, [this](bool on) {
        model_.ClickNameSimilarity(on);
        Changed();
    });
    // Values go to the model without Changed, so typing a number neither reruns Refresh nor emits
    // OptionsChanged.
    connect(sedSimilarName_, &QSpinBox::valueChanged, this, [this](int v) { model_.SetNameSimilarityPercent(v); });
    cbExtension_ = AddTick(also, Name("cbExtension"), "Same file extension");
    connect(cbExtension_, &QCheckBox::clicked, this, [this](bool on) {
        model_.sameExtension = on;
        Changed();
    });

    // This row is built by hand because here the number sits beside its tick box rather than over
    // its caption.
    auto* minRow = new QHBoxLayout;
    minRow->setSpacing(6);
    chkMinSize_ = new QCheckBox("When files size less than", dont);
    chkMinSize_->setObjectName(Name("chkMinSize"));
    sedMinSize_ = new QSpinBox(dont);
    sedMinSize_->setObjectName(Name("sedMinSize"));
    sedMinSize_->setRange(1, 1000000);
    sedMinSize_->setFixedWidth(86);
    auto* kb = new QLabel("KB", dont);
    minRow->addWidget(chkMinSize_);
    minRow->addWidget(sedMinSize_);
    minRow->addWidget(kb);
    minRow->addStretch(1);
    dontLayout_->addLayout(minRow);
    connect(chkMinSize_, &QCheckBox::clicked, this, [this](bool on) {
        model_.minSize = on;
        Changed();
    });
    connect(sedMinSize_, &QSpinBox::valueChanged, this, [this](int v) { model_.SetMinSizeKB(v); });
    cbSkipZero_ = AddTick(dont, Name("cbSkipZero"), "Skip zero-size files");
    connect(cbSkipZero_, &QCheckBox::clicked, this, [this](bool on) {
        model_.skipZeroSize = on;
        Changed();
    });
    cbProtectFolder_ = AddTick(dont, Name("cbProtectFolder"), "Protect system folders");
    connect(cbProtectFolder_, &QCheckBox::clicked, this, [this](bool on) {
        model_.protectSystemFolders = on;
        Changed();
    });
}

QRadioButton* TCriteriaPageWidget::AddMode(ScanMode mode, const QString& name, const QString& text)
{
    auto* rb = new QRadioButton(text, modeGroup_);
    rb->setObjectName(name);
    modeLayout_->addWidget(rb);
    modes_.emplace_back(mode, rb);
    connect(rb, &QRadioButton::clicked, this, [this, mode] {
        model_.ChooseMode(mode);
        Changed();
    });
    return rb;
}

// Creates the filter group's layout, so only a page whose filter group has no layout yet can call
// it; until it runs, rbAllTypes_ stays null and Refresh skips the type part. Tick i goes to row i
// / columns and column i % columns, so with 3 columns the fifth tick sits at row 1, column 1.
// Names must hold at least as many entries as texts, and columns must not be zero.
void TCriteriaPageWidget::AddTypeChoice(const QString& allText, const QString& allName, const QString& specificText,
                                        const QString& specificName, const QString& boxName,
                                        const std::vector<QString>& texts, const std::vector<QString>& names,
                                        int columns)
{
    filterLayout_ = GroupLayout(filterGroup_);
    rbAllTypes_ = new QRadioButton(allText, filterGroup_);
    rbAllTypes_->setObjectName(allName);
    rbSpecificTypes_ = new QRadioButton(specificText, filterGroup_);
    rbSpecificTypes_->setObjectName(specificName);
    filterLayout_->addWidget(rbAllTypes_);
    filterLayout_->addWidget(rbSpecificTypes_);
    connect(rbAllTypes_, &QRadioButton::clicked, this, [this] {
        model_.ChooseSpecificTypes(false);
        Changed();
    });
    connect(rbSpecificTypes_, &QRadioButton::clicked, this, [this] {
        model_.ChooseSpecificTypes(true);
        Changed();
    });

    typesBox_ = new QGroupBox(filterGroup_);
    typesBox_->setObjectName(boxName);
    auto* grid = new QGridLayout(typesBox_);
    grid->setContentsMargins(10, 6, 10, 6);
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* tick = new QCheckBox(texts[i], typesBox_);
        tick->setObjectName(names[i]);
        grid->addWidget(tick, int(i) / columns, int(i) % columns);
        typeTicks_.push_back(tick);
        // The captured index ties tick i to the model's type box i.
        connect(tick, &QCheckBox::clicked, this, [this, i](bool on) {
            model_.SetTypeBox(int(i), on);
            Changed();
        });
    }
    filterLayout_->addWidget(typesBox_);
}

QCheckBox* TCriteriaPageWidget::AddTick(QWidget* parent, const QString& name, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    // The box is appended only when the parent's layout is a box layout; otherwise it is created
    // but the caller must place it.
    if (auto* l = qobject_cast<QBoxLayout*>(parent->layout()))
        l->addWidget(box);
    return box;
}

QCheckBox* TCriteriaPageWidget::AddTickWithNumber(QWidget* parent, const QString& name, const QString& text,
                                                  const QString& before, const QString& numberName, int minimum,
                                                  int maximum, QSpinBox** number)
{
    QCheckBox* box = AddTick(parent, name, text);
    auto* spin = new QSpinBox(box);
    spin->setObjectName(numberName);
    spin->setRange(minimum, maximum);
    PlaceNumberInCaption(box, spin, before);
    *number = spin;
    return box;
}

void TCriteriaPageWidget::Changed()
{
    Refresh();
    emit OptionsChanged();
}

void TCriteriaPageWidget::Refresh()
{
    const CriteriaPage& m = model_;
    criteriaBox_->setTitle(QString::fromStdString(m.criteriaCaption));
    // Only the button for the model's mode is checked, and auto-exclusivity unchecks the rest; if
    // no button matches m.mode, the checked button stays as it was.
    for (auto& [mode, rb] : modes_) {
        QSignalBlocker block(rb);
        if (mode == m.mode)
            rb->setChecked(true);
    }
    // Blocks the box's signals while copying the model in; enabled defaults to true, so each plain
    // tick is enabled again on every refresh.
    auto set = [](QCheckBox* box, bool checked, bool enabled = true) {
        QSignalBlocker block(box);
        box->setChecked(checked);
        box->setEnabled(enabled);
    };
    set(cbDate_, m.sameDate);
    set(cbSize_, m.sameSize);
    set(chkNameSimilarity_, m.nameSimilarity, m.nameSimilarityEnabled);
    {
        QSignalBlocker block(sedSimilarName_);
        sedSimilarName_->setValue(m.nameSimilarityPercent);
        sedSimilarName_->setEnabled(m.nameSimilarityEnabled);
    }
    set(cbExtension_, m.sameExtension);
    set(chkMinSize_, m.minSize);
    {
        QSignalBlocker block(sedMinSize_);
        sedMinSize_->setValue(m.minSizeKB);
    }
    set(cbSkipZero_, m.skipZeroSize);
    // This part exists only after AddTypeChoice has run.
    if (rbAllTypes_) {
        QSignalBlocker a(rbAllTypes_), b(rbSpecificTypes_);
        (m.specificTypes ? rbSpecificTypes_ : rbAllTypes_)->setChecked(true);
        rbAllTypes_->setEnabled(m.allTypesEnabled);
        typesBox_->setEnabled(m.typeBoxesEnabled);
        // typeBoxes is read with each tick's index, so the model must hold at least as many
        // entries as there are ticks.
        for (size_t i = 0; i < typeTicks_.size(); ++i)
            set(typeTicks_[i], m.typeBoxes[i], true);
    }
    set(cbProtectFolder_, m.protectSystemFolders);
}

} // namespace kvl
