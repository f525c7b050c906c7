#pragma once
// The "Photo" criteria page: duplicate and similar pictures.
#include "app/CriteriaPageWidget.h"

namespace kvl {

class TPhotoCriteriaPage : public TCriteriaPageWidget {
    Q_OBJECT
public:
    TPhotoCriteriaPage(CriteriaPage& model, QWidget* parent);
    void Refresh() override;

private:
    QCheckBox* chkSimilarity_ = nullptr;
    QSpinBox* sedSimilarity_ = nullptr;
};

} // namespace kvl
