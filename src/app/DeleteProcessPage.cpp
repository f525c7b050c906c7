#include "app/DeleteProcessPage.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kvl {

TDeleteProcessPage::TDeleteProcessPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageDeleteProcess");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(14);
    labTitle = new QLabel("Deleting in process", this);
    labTitle->setObjectName("labDeleteTitle");
    labTitle->setProperty("role", "title");
    pbDelete = new QProgressBar(this);
    pbDelete->setObjectName("pbDelete");
    pbDelete->setTextVisible(false);
    pbDelete->setFixedHeight(14);
    labMessage = new QLabel(this);
    labMessage->setObjectName("labDeleteMessage");
    labMessage->setProperty("role", "message");
    labMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    v->addWidget(labTitle);
    v->addWidget(pbDelete);
    v->addWidget(labMessage);
    v->addStretch(1);
}

} // namespace kvl
