/*
 * Carries out shell requests in a desktop session through Qt. Addresses and files open with
 * QDesktopServices. Showing an item or its properties is a blocking call to the FileManager1
 * interface on the session D-Bus. Elevated starts run pkexec as a detached process. ShowInFolder
 * falls back to opening the containing folder when the D-Bus call fails.
 */
#include "platform/DesktopShell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace kvl {

namespace {

QUrl UrlOf(const std::string& target)
{
    // A target starting with "/" is treated as a local path and becomes a file URL, so characters
    // in it are not read as URL syntax. Anything else is parsed as a URL as given.
    QString t = QString::fromStdString(target);
    if (t.startsWith('/'))
        return QUrl::fromLocalFile(t);
    return QUrl(t);
}

bool CallFileManager(const char* method, const std::string& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", method);
    // The FileManager1 methods take a list of URIs and a startup id; an empty id is sent.
    call << QStringList{QUrl::fromLocalFile(QString::fromStdString(path)).toString()} << QString();
    // Waits at most 3000 ms. Only a real reply counts, so an error reply or a timeout gives false.
    QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

bool DesktopShell::OpenUrl(const std::string& target) { return QDesktopServices::openUrl(UrlOf(target)); }

bool DesktopShell::ShowInFolder(const std::string& path)
{
    if (CallFileManager("ShowItems", path))
        return true;
    QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool DesktopShell::ShowProperties(const std::string& path) { return CallFileManager("ShowItemProperties", path); }

bool DesktopShell::RunElevated(const std::string& path, const std::string& folder)
{
    // The result says only whether pkexec started; whether the user allowed the elevation is never
    // seen.
    return QProcess::startDetached("pkexec", {QString::fromStdString(path)}, QString::fromStdString(folder));
}

} // namespace kvl
