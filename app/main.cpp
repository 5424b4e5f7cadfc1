#include "CGuiMessageSink.h"
#include "CTQExcelApp.h"
#include "XlServer.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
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
