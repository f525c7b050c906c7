// kvlUpdate: the updater. It replaces the main program in its own folder
// with the newer one offered in "Update.xml" and offers to start it.
#include "common/VersionNote.h"
#include "platform/AppPaths.h"
#include "update/UpdateSettings.h"
#include "updater/UpdateForm.h"
#include "widgets/QtDialogs.h"

#include <QApplication>
#include <QStyleFactory>

KVL_EMBED_VERSION(KELVANE_VERSION_TEXT);

int main(int argc, char** argv)
{
    kvl::SetPaths(kvl::ResolveAppPaths());
    QApplication app(argc, argv);
    QApplication::setApplicationName("kvlUpdate");
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    kvl::QtDialogs dialogs;
    kvl::SetDialogs(&dialogs);
    kvl::TfrmUpdate form({kvl::ExeFolder(), kvl::UpdateUrl(kvl::SettingsFile())});
    form.show();
    int status = app.exec();
    kvl::SetDialogs(nullptr);
    return status;
}
