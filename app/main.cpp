#include "CEndOnSignal.h"
#include "CGuiMessageSink.h"
#include "CTQExcelApp.h"
#include "TempFolder.h"
#include "XlServer.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // A logout, kill or Ctrl+C ends the program as closing its window does.
    // Before the private folder exists: a signal that comes from then on
    // never leaves it behind.
    CEndOnSignal endOnSignal([] {
        if (CTQExcelApp* app = TheApp())
            app->EndOnSignal();
    });
    // Runs that were killed left their private folders, with copies of the
    // workbooks they worked on, beside the one this run makes.
    RemoveLeftoverTempFolders(PrivateTempFolder().parent_path());
    // Workers' messages reach the user as message boxes from here on.
    CGuiMessageSink messageSink;
    CScopedMessageSink installSink(messageSink);
    // The spreadsheet server the saver drives runs inside this process.
    RegisterExcelServer();
    CTQExcelApp theApp;
    if (!theApp.InitInstance(QCoreApplication::arguments().mid(1)))
        return 1;
    return QApplication::exec();
}
