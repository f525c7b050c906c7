#pragma once
// One HTTP(S) GET into a file, bounded in size and time. The call returns
// when the transfer ends; meanwhile the caller's thread keeps serving its
// events (windows repaint, Close can be pressed), as a local event loop runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

namespace kvl {

enum class DownloadResult { Ok, Failed, TooLarge, TimedOut, Aborted };

struct DownloadLimits {
    int64_t maxBytes = 256LL << 20;
    int stallMs = 5000;       // no byte for this long ends the transfer
    int totalMs = 10 * 60000; // the whole transfer
};

class HttpDownloader {
public:
    HttpDownloader();
    ~HttpDownloader();
    HttpDownloader(const HttpDownloader&) = delete;
    HttpDownloader& operator=(const HttpDownloader&) = delete;

    DownloadLimits limits;
    // Called with the announced size (-1 when none) when the body begins,
    // and with the bytes so far while it arrives.
    std::function<void(int64_t total)> onBegin;
    std::function<void(int64_t received)> onProgress;

    // Only http and https addresses are fetched; redirects are followed but
    // never from https to http. The target is written (replaced atomically)
    // only for a complete answer with status 200; otherwise it is left as it
    // was.
    DownloadResult Download(const std::string& url, const std::string& target);
    // Ends a running transfer (its Download returns Aborted); harmless otherwise.
    void Abort();
    bool Running() const { return reply_ != nullptr; }

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
    QNetworkReply* reply_ = nullptr;
    bool aborted_ = false;
};

} // namespace kvl
