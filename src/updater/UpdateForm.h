#pragma once
// TfrmUpdate: the updater's one window. Showing it starts the run:
// download "Update.xml" and the main program's package, check its signature
// and MD5, stop the running main program, replace it and offer to start it.
#include "update/HttpDownload.h"

#include <QWidget>

#include <string>

class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace kvl {

struct UpdaterContext {
    std::string exeFolder; // the folder of both programs, ending with "/"
    std::string updateUrl; // of "Update.xml"
};

class TfrmUpdate : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUpdate(UpdaterContext context, QWidget* parent = nullptr);

    QTreeWidget* lstvFile;
    QProgressBar* PB_Whole;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

    bool AbortRequested = false;
    int ProgressRow = 0;

    // The run; the window closes at its end.
    void btnUpdateClick();
    HttpDownloader& Downloader() { return downloader_; }
    bool Running() const { return running_; }

    // "1023 B", "1 KB": the byte count of a download as its row shows it.
    static QString DownloadCountText(int64_t bytes);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Step { Next, Stop };
    void AddRow(const QString& name);
    bool DownloadFile(const std::string& url, const std::string& path, int64_t maxBytes);
    Step Run();
    void Fail(const char* text);

    UpdaterContext context_;
    HttpDownloader downloader_;
    bool running_ = false;
    bool started_ = false;
};

} // namespace kvl
