#include "GuiTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

void EnsureGuiApp()
{
    if (QApplication::instance())
        return;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "preview-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics may be gone by the time a static
    // application object would be torn down at exit.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

void PumpEvents() { QApplication::processEvents(QEventLoop::AllEvents); }

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

QImage Render(QWidget* widget) { return widget->grab().toImage(); }

QColor ColorOf(COLORREF colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

namespace {

// Widgets may be members of test fixtures: the application object exists
// before any test is constructed.
class CGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { EnsureGuiApp(); }
};

const ::testing::Environment* const g_pGuiEnvironment = ::testing::AddGlobalTestEnvironment(new CGuiEnvironment);

} // namespace
