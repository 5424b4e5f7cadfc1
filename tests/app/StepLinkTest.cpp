/*
 * Checks the three step links that each single-file page carries, and the link widgets themselves:
 * text, command id, tooltip, position and parent on pages 0 to 6, sizing at the first paint,
 * enabling from the frame's three toolbar states when a page is shown or hidden, single command
 * delivery, and colours by mouse state. Pages are reached through the view manager by resetting to
 * index 0, stepping forward with NextView and then calling SwitchView, since the index setters
 * alone do not change the shown page.
 */
#include "AppTestSupport.h"
#include "CHyperLinkCustom.h"
#include "CStepLinkPage.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace {

class StepLinks : public CStartedAppTest {
protected:
    // dynamic_cast gives null for pages not derived from CStepLinkPage, which the test relies on
    // for indices 7 to 11.
    CStepLinkPage* Page(int index) const { return dynamic_cast<CStepLinkPage*>(Views()->GetView(index)); }
    void Show(int index)
    {
        Views()->SetSelectFileView();
        for (int i = 0; i < index; ++i)
            Views()->NextView();
        Views()->SwitchView();
    }
};

TEST_F(StepLinks, EverySingleFilePageHasTheThreeLinks)
{
    const char* texts[] = {"Select file", "View file", "Save file"};
    const char* tips[] = {"Click here to go to select file view",
                          "Click here to see the preview of the repaired file",
                          "Click here to save the recovered data in the file"};
    // Rows are 36 pixels apart: y is 117, 153 and 189, and the command ids are 61463, 61464 and
    // 61465.
    for (int page = 0; page < 7; ++page) {
        SCOPED_TRACE(page);
        ASSERT_NE(Page(page), nullptr);
        for (int n = 0; n < 3; ++n) {
            CHyperLinkCustom* link = Page(page)->GetStepLink(n);
            EXPECT_EQ(link->GetText(), texts[n]);
            EXPECT_EQ(link->GetControlId(), 61463 + n);
            EXPECT_EQ(link->toolTip(), tips[n]);
            EXPECT_EQ(link->pos(), QPoint(35, 117 + 36 * n));
            EXPECT_EQ(link->parentWidget(), Page(page));
        }
    }
    for (int page = 7; page < 12; ++page)
        EXPECT_EQ(Page(page), nullptr) << page;
}

TEST_F(StepLinks, ALinkFitsItselfToItsTextAtItsFirstPaint)
{
    QWidget page;
    CHyperLinkCustom link;
    link.CreateLink(&page, 61464);
    // Before any paint, a new link has the fixed 200 by 28 size.
    EXPECT_EQ(link.size(), QSize(200, 28));
    // grab forces a paint, the first one, which fits the link to its text.
    link.grab();
    QFont font("Arial");
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    // Width is the text advance plus 21; height is the font height plus 2, but never below 18.
    EXPECT_EQ(link.width(), metrics.horizontalAdvance("View file") + 21);
    EXPECT_EQ(link.height(), std::max(metrics.height() + 2, 18));
    // Id 61464 is the second row, so the link takes that row's position, y 153.
    EXPECT_EQ(link.pos(), QPoint(35, 153));
    link.resize(300, 40);
    link.grab();
    EXPECT_EQ(link.size(), QSize(300, 40)); // only the first paint fits it
}

TEST_F(StepLinks, UnknownIdTakesTheFirstRow)
{
    QWidget page;
    CHyperLinkCustom link;
    // An id outside the three rows falls back to row 0's text and position but keeps its own id.
    link.CreateLink(&page, 1234);
    EXPECT_EQ(link.pos(), QPoint(35, 117));
    EXPECT_EQ(link.GetText(), "Select file");
    EXPECT_EQ(link.GetControlId(), 1234);
}

// Links: 'd' disabled, 'e' enabled. States: the three step states.
struct LinkCase {
    int page;
    // Written into the frame's toolbar before the page is shown.
    int statesBefore[3];
    const char* links;
    // Expected in the toolbar after the page is shown.
    int statesAfter[3];
};

TEST_F(StepLinks, ShowingAPageWritesTheStatesAndEnablesTheLinks)
{
    // Page 3 with states 0,0,0 enables links 0 and 2 and sets all three states to 1; page 1 clears
    // all three states and disables every link; page 6 with 0,0,1 enables only link 2.
    const LinkCase cases[] = {
        {0, {0, 0, 0}, "ddd", {0, 0, 0}}, {0, {1, 1, 1}, "dee", {1, 1, 1}},
        {0, {1, 0, 1}, "dde", {1, 0, 1}}, {1, {1, 1, 1}, "ddd", {0, 0, 0}},
        {3, {0, 0, 0}, "ede", {1, 1, 1}}, {4, {1, 1, 1}, "eed", {1, 1, 1}},
        {4, {0, 1, 0}, "ded", {0, 1, 0}}, {5, {1, 1, 1}, "ddd", {1, 1, 1}},
        {6, {1, 1, 1}, "eee", {1, 1, 1}}, {6, {0, 0, 1}, "dde", {0, 0, 1}},
        {2, {0, 0, 0}, "eee", {0, 0, 0}}, // no show handler: as made
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // Moving to page 7 first means the case's page is reached by a real switch from outside
        // the single-file pages.
        Show(7); // away from the single-file pages
        for (int n = 0; n < 3; ++n)
            Frame()->SetToolbarState(n, static_cast<uint8_t>(c.statesBefore[n]));
        Views()->SetSelectFileView();
        for (int i = 0; i < c.page; ++i)
            Views()->NextView();
        Views()->SwitchView();
        for (int n = 0; n < 3; ++n) {
            CHyperLinkCustom* link = Page(c.page)->GetStepLink(n);
            const bool enabled = c.links[n] == 'e';
            EXPECT_EQ(link->isEnabled(), enabled) << n;
            EXPECT_EQ(link->IsDisabled(), !enabled) << n;
            EXPECT_EQ(Frame()->GetToolbarState(n), c.statesAfter[n]) << n;
        }
    }
}

TEST_F(StepLinks, HidingThePreviewAlsoWritesItsStates)
{
    Show(3);
    Show(0); // page 3 hidden: all set again, page 0 reads them
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(Frame()->GetToolbarState(n), 1);
    EXPECT_TRUE(Page(0)->GetStepLink(1)->isEnabled());
}

TEST_F(StepLinks, AClickSendsItsCommandOnceEvenForADoubleClick)
{
    Show(3);
    Show(4);
    CHyperLinkCustom* link = Page(4)->GetStepLink(0);
    // The first paint fits the link before any click is sent.
    link->grab();
    QSignalSpy spy(link, &CHyperLink::commandSent);
    // A double click as the window system delivers it.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(link, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.value(0).value(0).toInt(), 61463);
    // The Select file command shows page 0.
    EXPECT_EQ(ShownPage(), Views()->GetView(0));
}

TEST_F(StepLinks, LinksLeadToTheirPages)
{
    Show(3);
    Show(4);
    // View file on page 4 leads back to the preview, page 3, and Save file there leads forward to
    // page 4.
    QTest::mouseClick(Page(4)->GetStepLink(1), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(ShownPage(), Views()->GetView(3));
    QTest::mouseClick(Page(3)->GetStepLink(2), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(ShownPage(), Views()->GetView(4));
}

TEST_F(StepLinks, ADisabledLinkIgnoresTheMouse)
{
    // On page 0, the link to page 0 itself is disabled.
    CHyperLinkCustom* link = Page(0)->GetStepLink(0);
    ASSERT_TRUE(link->IsDisabled());
    QSignalSpy spy(link, &CHyperLink::commandSent);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(link->IsHovered());
    // A disabled link is drawn grey and is not marked as hovered.
    EXPECT_EQ(link->CurrentTextColor(), QColor(128, 128, 128));
}

TEST_F(StepLinks, ColoursByState)
{
    CHyperLink link;
    link.SetText("Open");
    link.SetControlId(5);
    link.resize(100, 20);
    link.show();
    // Blue at rest, red while hovered, (200, 0, 225) while pressed, red again after release, blue
    // after leaving.
    EXPECT_EQ(link.CurrentTextColor(), QColor(0, 0, 255));
    QTest::mouseMove(&link, QPoint(5, 5));
    // The enter and leave events are sent directly so the hover state is set and cleared by the
    // link's own event handlers.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&link, &enter);
    EXPECT_TRUE(link.IsHovered());
    EXPECT_EQ(link.CurrentTextColor(), QColor(255, 0, 0));
    QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(link.CurrentTextColor(), QColor(200, 0, 225));
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(link.CurrentTextColor(), QColor(255, 0, 0));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&link, &leave);
    EXPECT_EQ(link.CurrentTextColor(), QColor(0, 0, 255));
}

TEST_F(StepLinks, ALinkWithATargetOpensIt)
{
    CHyperLink link;
    // With a target set, a click hands that path to the opener that the fixture records in
    // m_opened.
    link.SetTarget("/data/saved.xls");
    link.resize(100, 20);
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], "/data/saved.xls");
}

} // namespace
