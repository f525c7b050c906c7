/*
 * Implements the program's dialog calls with QMessageBox and QFileDialog, each parented to the
 * active window, converting std::string to and from QString.
 */
#include "widgets/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace kvl {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The program writes "\r" for a new line inside its messages.
QString MessageText(const std::string& s)
{
    QString t = Q(s);
    // The pairs are replaced first, so "\r\n" becomes one new line, not two.
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}

} // namespace

MsgResult QtDialogs::MessageBox(const std::string& text, const std::string& caption, MsgKind kind, MsgButtons buttons)
{
    // Any kind other than Information, Warning and Error shows the question icon.
    QMessageBox::Icon icon = kind == MsgKind::Information ? QMessageBox::Information
                             : kind == MsgKind::Warning   ? QMessageBox::Warning
                             : kind == MsgKind::Error     ? QMessageBox::Critical
                                                          : QMessageBox::Question;
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    switch (buttons) {
    case MsgButtons::Ok: set = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    // The same buttons as YesNo; only the default button set below differs.
    case MsgButtons::YesNoNoFirst: set = QMessageBox::Yes | QMessageBox::No; break;
    }
    QMessageBox box(icon, Q(caption), MessageText(text), set, QApplication::activeWindow());
    // No becomes the default, so Enter answers No.
    if (buttons == MsgButtons::YesNoNoFirst)
        box.setDefaultButton(QMessageBox::No);
    // Yes, No and Ok map across; any other result, Cancel included, maps to Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Ok: return MsgResult::Ok;
    default: return MsgResult::Cancel;
    }
}

std::string QtDialogs::BrowseForFolder(const std::string& startFolder, const std::string& title)
{
    QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), Q(title), Q(startFolder));
    // An empty result means the dialog was cancelled, and the caller gets an empty string.
    if (chosen.isEmpty())
        return {};
    std::string path = chosen.toStdString();
    // Returned folder paths always end with a slash.
    if (path.back() != '/')
        path += '/';
    return path;
}

std::string QtDialogs::OpenFileName(const std::string& title, const std::string& filter, const std::string& start)
{
    // Cancelling gives an empty string.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), Q(title), Q(start), Q(filter)).toStdString();
}

std::string QtDialogs::SaveFileName(const std::string& title, const std::string& filter, const std::string& start)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), Q(title), Q(start), Q(filter)).toStdString();
}

std::vector<std::string> QtDialogs::OpenFileNames(const std::string& title, const std::string& filter,
                                                  const std::string& start)
{
    std::vector<std::string> paths;
    // Cancelling gives an empty list.
    for (const QString& p : QFileDialog::getOpenFileNames(QApplication::activeWindow(), Q(title), Q(start), Q(filter)))
        paths.push_back(p.toStdString());
    return paths;
}

} // namespace kvl
