#include "app/AdvancedPage.h"

#include "core/SessionState.h"
#include "widgets/ButtonSkin.h"
#include "widgets/LinkLabelWidget.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kvl {

namespace {

struct SideTool {
    int tool;
    Glyph glyph;
    const char* name;
    const char* title;
    const char* description;
};

const SideTool kSideTools[] = {
    {soPulverizer, Glyph::Shredder, "Pulverizer", "Pulverizer", "Erase files and folders beyond recovery."},
    {soSync, Glyph::Sync, "Sync", "Synchronize files", "Compare two folders and bring them in step."},
    {soJunk, Glyph::Broom, "Junk", "Junk file cleaner", "Clear caches, temporary files and other junk."},
    {soExcel, Glyph::Sheet, "Excel", "Excel duplicate finder", "Find rows that repeat in a workbook or CSV file."},
    {soBookmark, Glyph::Bookmark, "Bookmark", "Bookmark cleaner", "Find bookmarks saved twice in your browsers."},
};

QPixmap ToolPicture(Glyph glyph, qreal dpr)
{
    QPixmap pm(QSize(52, 52) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0xF0, 0xFE));
    p.drawRoundedRect(QRectF(0, 0, 52, 52), 12, 12);
    DrawGlyph(p, glyph, QRectF(12, 12, 28, 28), skin::Blue());
    return pm;
}

} // namespace

TAdvancedPage::TAdvancedPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageAdvanced");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(28, 22, 28, 16);
    v->setSpacing(16);
    auto* heading = new QLabel("More tools", this);
    heading->setProperty("role", "title");
    v->addWidget(heading);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(22);
    int i = 0;
    for (const SideTool& t : kSideTools) {
        auto* tile = new QWidget(this);
        auto* h = new QGridLayout(tile);
        h->setContentsMargins(0, 0, 0, 0);
        h->setHorizontalSpacing(12);
        auto* picture = new QLabel(tile);
        picture->setObjectName(QString("img%1").arg(t.name));
        picture->setPixmap(ToolPicture(t.glyph, devicePixelRatioF()));
        picture->setCursor(Qt::PointingHandCursor);
        picture->setProperty("tool", t.tool);
        picture->installEventFilter(this);
        auto* title = new TLinkLabel(t.title, QString("lab%1").arg(t.name), tile);
        title->setProperty("role", "toolTitle");
        int tool = t.tool;
        connect(title, &TLinkLabel::clicked, this, [this, tool] { emit ToolChosen(tool); });
        auto* text = new QLabel(t.description, tile);
        text->setProperty("role", "intro");
        h->addWidget(picture, 0, 0, 2, 1);
        h->addWidget(title, 0, 1, Qt::AlignBottom);
        h->addWidget(text, 1, 1, Qt::AlignTop);
        h->setColumnStretch(1, 1);
        grid->addWidget(tile, i / 2, i % 2);
        ++i;
    }
    v->addLayout(grid);
    v->addStretch(1);
}

bool TAdvancedPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        QVariant tool = watched->property("tool");
        if (tool.isValid()) {
            emit ToolChosen(tool.toInt());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kvl
