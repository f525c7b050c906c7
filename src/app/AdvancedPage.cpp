/*
 * Builds the page of side tools and the editor for the kept folders. Each entry of kSideTools
 * becomes a tile with a picture, a title link and a description, placed in a two-column grid.
 * Clicking either the picture or the title emits ToolChosen with that tool's id; the picture goes
 * through the event filter and the title through its clicked signal. The kept folders live in
 * ProgramInfo().KeptFolders. Adding or removing a folder edits that vector, then SaveAndTell
 * writes it to the settings, redraws the list and emits KeptFoldersChanged. The list rows follow
 * the vector's order, and the removal depends on that.
 */
#include "app/AdvancedPage.h"

#include "core/Dialogs.h"
#include "core/KeptFolders.h"
#include "core/SessionState.h"
#include "core/Settings.h"
#include "widgets/ButtonSkin.h"
#include "widgets/LinkLabelWidget.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvl {

namespace {

// One tile's data: the tool id emitted when chosen, the glyph for its picture, a name used in the
// img and lab object names, and its title and description texts.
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

// Draws a picture of 52 by 52 logical pixels at the given ratio: a light rounded square with the
// glyph in blue, inset 12 pixels on each side.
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
        // The "tool" property is what eventFilter reads back to know which tool a pressed picture
        // stands for.
        picture->setProperty("tool", t.tool);
        picture->installEventFilter(this);
        auto* title = new TLinkLabel(t.title, QString("lab%1").arg(t.name), tile);
        title->setProperty("role", "toolTitle");
        // The id is copied so the lambda holds its own int.
        int tool = t.tool;
        connect(title, &TLinkLabel::clicked, this, [this, tool] { emit ToolChosen(tool); });
        auto* text = new QLabel(t.description, tile);
        text->setProperty("role", "intro");
        h->addWidget(picture, 0, 0, 2, 1);
        h->addWidget(title, 0, 1, Qt::AlignBottom);
        h->addWidget(text, 1, 1, Qt::AlignTop);
        h->setColumnStretch(1, 1);
        // Tiles fill the grid row by row, two per row, so the five tools land at (0,0), (0,1),
        // (1,0), (1,1) and (2,0).
        grid->addWidget(tile, i / 2, i % 2);
        ++i;
    }
    v->addLayout(grid);

    auto* kept = new QGroupBox("Kept folders", this);
    kept->setObjectName("grpKeptFolders");
    auto* k = new QVBoxLayout(kept);
    auto* intro = new QLabel("Files in these folders are never selected or removed; in a group with such a file, "
                             "that file is the one kept.",
                             kept);
    intro->setWordWrap(true);
    intro->setProperty("role", "intro");
    k->addWidget(intro);
    auto* row = new QHBoxLayout;
    lstKeptFolders = new QListWidget(kept);
    lstKeptFolders->setObjectName("lstKeptFolders");
    lstKeptFolders->setSelectionMode(QAbstractItemView::ExtendedSelection);
    row->addWidget(lstKeptFolders, 1);
    auto* buttons = new QVBoxLayout;
    btnAddKeptFolder = new QPushButton("Add...", kept);
    btnAddKeptFolder->setObjectName("btnAddKeptFolder");
    btnRemoveKeptFolder = new QPushButton("Remove", kept);
    btnRemoveKeptFolder->setObjectName("btnRemoveKeptFolder");
    buttons->addWidget(btnAddKeptFolder);
    buttons->addWidget(btnRemoveKeptFolder);
    buttons->addStretch(1);
    row->addLayout(buttons);
    k->addLayout(row);
    v->addWidget(kept, 1);
    connect(btnAddKeptFolder, &QPushButton::clicked, this,
            [this] { AddKeptFolder(Dialogs().BrowseForFolder("", "Please select a folder whose files are kept...")); });
    connect(btnRemoveKeptFolder, &QPushButton::clicked, this, [this] { RemoveChosenKeptFolders(); });
    ShowKeptFolders();
}

// Rebuilds the list from the vector, so row i always shows folders[i]; Remove is enabled only
// while the list has rows.
void TAdvancedPage::ShowKeptFolders()
{
    lstKeptFolders->clear();
    for (const std::string& folder : ProgramInfo().KeptFolders)
        lstKeptFolders->addItem(QString::fromStdString(folder));
    btnRemoveKeptFolder->setEnabled(lstKeptFolders->count() > 0);
}

// A failed save shows an error, but the list is still redrawn and the signal still sent; the
// in-memory vector keeps the change either way.
void TAdvancedPage::SaveAndTell()
{
    if (!SaveKeptFolders(ProgramInfo().KeptFolders))
        Dialogs().MessageBox("The kept folders could not be saved in the settings file.", "Kelvane - Error",
                             MsgKind::Error);
    ShowKeptFolders();
    emit KeptFoldersChanged();
}

// Both the new folder and every listed one are compared in absolute form, so two spellings that
// AbsoluteFolderName maps to the same string count as a duplicate; the absolute form is what gets
// stored.
bool TAdvancedPage::AddKeptFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::vector<std::string>& folders = ProgramInfo().KeptFolders;
    const std::string name = AbsoluteFolderName(folder);
    for (const std::string& known : folders)
        if (AbsoluteFolderName(known) == name)
            return false;
    folders.push_back(name);
    SaveAndTell();
    return true;
}

// Keeps every folder whose row is missing or not selected. This relies on row i showing
// folders[i], as ShowKeptFolders arranges.
void TAdvancedPage::RemoveChosenKeptFolders()
{
    std::vector<std::string>& folders = ProgramInfo().KeptFolders;
    std::vector<std::string> left;
    for (int i = 0; i < int(folders.size()); ++i)
        if (QListWidgetItem* item = lstKeptFolders->item(i); !item || !item->isSelected())
            left.push_back(folders[size_t(i)]);
    // With no row selected, nothing is saved and no signal is sent.
    if (left.size() == folders.size())
        return;
    folders = std::move(left);
    SaveAndTell();
}

bool TAdvancedPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button press on an object that carries a "tool" property chooses a tool and is
    // consumed. In this class the filter is installed only on the tile pictures.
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
