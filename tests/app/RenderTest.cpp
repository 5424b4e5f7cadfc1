#include "AppTestSupport.h"
#include "CAboutDlg.h"
#include "CDlgProcesAlert.h"
#include "CHyperLinkCustom.h"
#include "CStepLinkPage.h"
#include "ResourceArt.h"
#include "ThemePalette.h"

#include <QImage>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolBar>

namespace {

struct ThemeCase {
    int command;
    const char* name;
    int theme;
    bool lunaColors;
};

const ThemeCase kThemes[] = {
    {32787, "office2000", 0, true}, {32786, "officexp", 1, true}, {32788, "office2003luna", 2, true},
    {32789, "office2003", 2, false}, {32790, "windowsxp", 3, true},
};

bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

int CountPixels(const QImage& image, const QRect& area, QRgb color, int tolerance = 0)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += Near(image.pixel(x, y), color, tolerance) ? 1 : 0;
    return count;
}

class Render : public CStartedAppTest {};

TEST_F(Render, MainWindowInEveryTheme)
{
    const QString folder = RenderFolder();
    Frame()->resize(1024, 768);
    // A preview exists: the select-file page's View and Save links are live.
    for (int n = 0; n < 3; ++n)
        Frame()->SetToolbarState(n, 1);
    Views()->SetSelectFileView();
    Views()->SwitchView();

    for (const auto& t : kThemes) {
        SCOPED_TRACE(t.name);
        Frame()->OnCommand(t.command);
        const QImage image = Frame()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(1024, 768));
        EXPECT_TRUE(image.save(folder + "/main-" + t.name + ".png"));

        auto* page = dynamic_cast<CStepLinkPage*>(ShownPage());
        ASSERT_NE(page, nullptr);
        const QRect client = page->contentsRect().translated(page->mapTo(Frame(), QPoint(0, 0)));
        const int w = client.width();
        const int h = client.height();
        auto at = [&](int x, int y) { return image.pixel(client.left() + x, client.top() + y); };
        EXPECT_EQ(at(w / 2, h / 2), res::kWindowColor);   // not covered by the picture
        EXPECT_EQ(at(w / 2, 30), res::kBandColor);        // stretched top band
        EXPECT_EQ(at(w - 100, 30), res::kBandColor);      // top-right corner
        EXPECT_EQ(at(w / 2, h - 8), res::kBandColor);     // stretched bottom band
        EXPECT_EQ(at(100, h - 40), res::kPanelColor);     // bottom-left corner
        EXPECT_EQ(at(100, h / 2 + 60), res::kPanelColor); // stretched left band

        const QRect view = page->GetStepLink(1)->geometry().translated(client.topLeft());
        const QRect select = page->GetStepLink(0)->geometry().translated(client.topLeft());
        // Antialiased text: strokes near the link's blue.
        EXPECT_GT(CountPixels(image, view, qRgb(0, 0, 255), 90), 10);
        EXPECT_GT(CountPixels(image, view, qRgb(255, 255, 255)), 50);
        EXPECT_EQ(CountPixels(image, select, qRgb(0, 0, 255), 90), 0);
        EXPECT_GT(CountPixels(image, select, qRgb(128, 128, 128), 40), 10);

        // The bars take the theme's colour.
        const QRgb bar = ThemeColors(t.theme, t.lunaColors).bar;
        QToolBar* toolBar = Frame()->GetToolBar();
        const QPoint empty = toolBar->mapTo(Frame(), QPoint(toolBar->width() - 30, toolBar->height() / 2));
        EXPECT_TRUE(Near(image.pixel(empty), bar, 16)) << std::hex << image.pixel(empty);
        const QPoint menu = Frame()->menuBar()->mapTo(Frame(), QPoint(Frame()->menuBar()->width() - 30, 4));
        EXPECT_TRUE(Near(image.pixel(menu), bar, 16)) << std::hex << image.pixel(menu);
    }
}

TEST_F(Render, DialogsShowTheirPictures)
{
    const QString folder = RenderFolder();
    CDlgProcesAlert confirm(Frame());
    const QImage alert = confirm.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(alert.save(folder + "/confirm.png"));
    EXPECT_EQ(alert.pixel(5, 170), res::kPanelColor);
    CAboutDlg about(Frame());
    const QImage box = about.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(box.save(folder + "/about.png"));
    EXPECT_EQ(box.pixel(5, 5), res::kBandColor);
}

} // namespace
