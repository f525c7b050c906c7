/*
 * Checks that HttpDownloader replaces its target file only after a complete 200 answer, and that
 * failures, stalls, refused schemes, oversized bodies and an Abort from the progress handler leave
 * the target as it was or never create it.
 */
#include "update/HttpDownload.h"

#include "TestSupport.h"
#include "update/TestHttpServer.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

TEST(HttpDownload, WritesTheTargetOnlyForAWholeAnswer)
{
    test::TempDir dir;
    test::TestHttpServer server;
    QByteArray body(5000, 'b');
    server.Set("ok.bin", {200, body});
    server.Set("gone.bin", {404, "missing"});
    // Announces 5000 bytes, sends 1000 and hangs up.
    server.Set("cut.bin", {200, body, 1000, true});
    // Sends 1000 bytes, then keeps the connection open without sending more.
    server.Set("stall.bin", {200, body, 1000});
    server.Set("big.bin", {200, QByteArray(3000, 'g')});
    const std::string target = dir.Write("target", "old");

    HttpDownloader http;
    // So the stalled case ends after about a second of silence.
    http.limits.stallMs = 1000;
    std::vector<int64_t> progress;
    int64_t announced = 0;
    http.onBegin = [&](int64_t total) { announced = total; };
    http.onProgress = [&](int64_t received) { progress.push_back(received); };

    struct Case {
        std::string url;
        DownloadResult result;
    };
    for (const Case& c :
         {Case{server.Url("gone.bin"), DownloadResult::Failed}, Case{server.Url("cut.bin"), DownloadResult::Failed},
          Case{server.Url("stall.bin"), DownloadResult::TimedOut},
          Case{test::TestHttpServer::DownUrl("x"), DownloadResult::Failed},
          Case{"file:///etc/passwd", DownloadResult::Failed}, Case{"ftp://127.0.0.1/x", DownloadResult::Failed}}) {
        EXPECT_EQ(http.Download(c.url, target), c.result) << c.url;
        EXPECT_EQ(test::ReadFile(target), "old") << c.url;
    }

    // The 3000-byte body exceeds 2048, so the result is TooLarge.
    http.limits.maxBytes = 2048;
    EXPECT_EQ(http.Download(server.Url("big.bin"), target), DownloadResult::TooLarge);
    EXPECT_EQ(test::ReadFile(target), "old");

    http.limits.maxBytes = 1 << 20;
    progress.clear();
    EXPECT_EQ(http.Download(server.Url("ok.bin"), target), DownloadResult::Ok);
    EXPECT_EQ(test::ReadFile(target), body.toStdString());
    // Taken from the 5000 announced in Content-Length.
    EXPECT_EQ(announced, 5000);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 5000);
}

TEST(HttpDownload, AbortFromTheProgressHandlerEndsTheTransfer)
{
    test::TempDir dir;
    test::TestHttpServer server;
    // 20000 bytes in 500-byte pieces every 20 ms, about 800 ms in all, so the abort at 1000 comes
    // early.
    server.Set("slow.bin", {200, QByteArray(20000, 's'), -1, false, 500});
    HttpDownloader http;
    http.onProgress = [&](int64_t received) {
        if (received >= 1000)
            http.Abort();
    };
    // Not created yet, so any file left here would show that the aborted download wrote one.
    const std::string target = dir.Path() + "slow.bin";
    EXPECT_EQ(http.Download(server.Url("slow.bin"), target), DownloadResult::Aborted);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(http.Running());
}

} // namespace
} // namespace kvl
