/*
 * Downloads one http or https URL into a target file, blocking the caller in a local event loop
 * until the reply finishes. An overall timer, a per-transfer stall timeout, a byte limit and Abort
 * each end the transfer early. The cause is kept in result, or read from the reply's error, once
 * the loop returns. The body is written through QSaveFile, so the target is replaced only by a
 * complete, length-checked download that ends with status 200. onBegin fires once before the first
 * chunk is written and onProgress after each one.
 */
#include "update/HttpDownload.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

namespace kvl {

HttpDownloader::HttpDownloader() : manager_(std::make_unique<QNetworkAccessManager>()) { }

// Destruction aborts any transfer still running so the reply does not outlive the downloader.
HttpDownloader::~HttpDownloader() { Abort(); }

void HttpDownloader::Abort()
{
    // The flag is what makes Download report Aborted; aborting the reply only ends the loop.
    aborted_ = true;
    if (reply_)
        reply_->abort();
}

DownloadResult HttpDownloader::Download(const std::string& url, const std::string& target)
{
    // The flag is reset per call, so an Abort made before Download starts has no effect.
    aborted_ = false;
    QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    // Strict parsing, an http or https scheme and a host are all required; anything else fails
    // before any request is sent.
    if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https") || address.host().isEmpty())
        return DownloadResult::Failed;

    QNetworkRequest request(address);
    // Redirects may not step down from https to http, and a chain longer than ten fails.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    // The transfer timeout fires when no data moves for stallMs, unlike the total timer below,
    // which bounds the whole download.
    request.setTransferTimeout(limits.stallMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, "Mozilla/3.0 (compatible; Indy Library)");
    request.setRawHeader("Accept", "text/html, */*");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    // The body goes to a temporary file beside the target, renamed over it on success.
    QSaveFile file(QString::fromStdString(target));
    // Failing to create the temporary file fails the call before any request is sent.
    if (!file.open(QIODevice::WriteOnly))
        return DownloadResult::Failed;

    QNetworkReply* reply = manager_->get(request);
    reply_ = reply;
    DownloadResult result = DownloadResult::Ok;
    bool begun = false;
    int64_t received = 0;
    QEventLoop loop;
    QTimer total;
    total.setSingleShot(true);
    QObject::connect(&total, &QTimer::timeout, reply, [&] {
        result = DownloadResult::TimedOut;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // A missing Content-Length reads as 0 here, so only an announced size over the limit stops
        // the transfer early.
        if (announced > limits.maxBytes) {
            result = DownloadResult::TooLarge;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        // Bodies of non-200 replies are never written; the status check after the loop turns them
        // into Failed.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        QByteArray chunk = reply->readAll();
        if (!begun) {
            begun = true;
            if (onBegin) {
                QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                // -1 tells onBegin the server announced no length.
                onBegin(length.isValid() ? length.toLongLong() : -1);
            }
        }
        received += chunk.size();
        // The running total is checked before writing: with maxBytes 1000, a chunk taking received
        // from 900 to 1200 is dropped and the reply aborted.
        if (received > limits.maxBytes) {
            result = DownloadResult::TooLarge;
            reply->abort();
            return;
        }
        if (file.write(chunk) != chunk.size()) {
            result = DownloadResult::Failed;
            reply->abort();
            return;
        }
        // The handler may pump events and so call Abort.
        if (onProgress)
            onProgress(received);
    });
    // Every way of ending, whether normal, an error, abort() or a timeout, emits finished, which
    // stops the loop.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    total.start(limits.totalMs);
    // A reply that finished before this point would never emit finished again, so the loop is
    // skipped.
    if (!reply->isFinished())
        loop.exec(QEventLoop::AllEvents);
    total.stop();

    reply_ = nullptr;
    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A cause set inside the handlers takes precedence; only an otherwise clean ending is judged
    // from the flag, the error and the status.
    if (result == DownloadResult::Ok) {
        if (aborted_)
            result = DownloadResult::Aborted;
        else if (reply->error() == QNetworkReply::OperationCanceledError)
            result = DownloadResult::TimedOut; // the stall timeout
        else if (reply->error() != QNetworkReply::NoError || status != 200)
            result = DownloadResult::Failed;
    }
    if (result == DownloadResult::Ok) {
        // A body cut short of its announced length is no download.
        QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Compares what was actually written with the announced length; without the header any
        // complete 200 body counts.
        if (length.isValid() && length.toLongLong() != received)
            result = DownloadResult::Failed;
    }
    // Nothing of this call's frame may be reached once it returns.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    // deleteLater rather than delete, since the reply may still be inside its own signal delivery.
    reply->deleteLater();
    if (result != DownloadResult::Ok || !file.commit()) {
        // Cancelling discards the temporary file and leaves any existing target as it was; a
        // failed commit alone is reported as Failed.
        file.cancelWriting();
        return result == DownloadResult::Ok ? DownloadResult::Failed : result;
    }
    return DownloadResult::Ok;
}

} // namespace kvl
