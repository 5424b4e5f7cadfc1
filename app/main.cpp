#include "CGuiMessageSink.h"
#include "CTQExcelApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Workers' messages reach the user as message boxes from here on.
    CGuiMessageSink messageSink;
    CScopedMessageSink installSink(messageSink);
    CTQExcelApp theApp;
    if (!theApp.InitInstance(QCoreApplication::arguments().mid(1)))
        return 1;
    return QApplication::exec();
}
