#pragma once
// The "Advanced" page: the five side tools, each a picture and a title
// link; a click on either chooses the tool. Below them, the kept folders:
// files there are never ticked or removed, and are the ones kept.
#include <QWidget>

#include <string>

class QListWidget;
class QPushButton;

namespace kvl {

class TAdvancedPage : public QWidget {
    Q_OBJECT
public:
    explicit TAdvancedPage(QWidget* parent = nullptr);

    // Adds a folder to the kept folders and saves the list; false when it
    // is empty or listed already.
    bool AddKeptFolder(const std::string& folder);
    // Removes the chosen lines of the list and saves it.
    void RemoveChosenKeptFolders();

    QListWidget* lstKeptFolders = nullptr;
    QPushButton* btnAddKeptFolder = nullptr;
    QPushButton* btnRemoveKeptFolder = nullptr;

signals:
    void ToolChosen(int tool);
    // The kept folders in the settings changed.
    void KeptFoldersChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowKeptFolders();
    void SaveAndTell();
};

} // namespace kvl
