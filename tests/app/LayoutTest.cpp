#include "AppTestSupport.h"
#include "CfbBuilder.h"
#include "CHyperLinkCustom.h"
#include "CStaticRepairStatus.h"
#include "CTQStatic.h"
#include "MFSRunState.h"
#include "PreviewFillState.h"
#include "ResourceArt.h"
#include "ResourceIds.h"
#include "SingleFileFixture.h"
#include "TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStackedWidget>

#include <string>
#include <vector>

namespace {

// What a page shows, in its client coordinates: a control or a text it
// paints.
struct SShown {
    std::string name;
    QRect rect;
    bool panelLink = false;
};

std::string NameOf(const QWidget* widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    return std::string(widget->metaObject()->className()) + " " +
           std::to_string(widget->property("controlId").toInt()) + " \"" + text.toStdString() + "\"";
}

// The size a control's text needs, or an empty size for a control without
// one (edits, lists and grids scroll their contents; links fit themselves to
// their text).
QSize TextNeeds(const QWidget* widget)
{
    const QFont font = TheApp()->GetAppFont();
    const auto textSize = [](const QFont& f, const QString& text) {
        return QFontMetrics(f).boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, text).size();
    };
    if (const auto* label = dynamic_cast<const CTQStatic*>(widget))
        return textSize(font, label->GetText());
    if (const auto* counter = dynamic_cast<const CStaticRepairStatus*>(widget))
        return textSize(font, counter->GetStatusText());
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        // The caption and its picture inside the area the style leaves for
        // them within the frame.
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        QSize caption = QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text());
        if (!button->icon().isNull())
            caption = QSize(caption.width() + button->iconSize().width() + 4,
                            std::max(caption.height(), button->iconSize().height()));
        return caption + (button->size() - contents.size());
    }
    if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget))
        return widget->sizeHint();
    return {};
}

class Layout : public CStartedAppTest {
protected:
    // The page shown as the user sees it at the frame's size.
    CWizardPage* ShowPage(int index)
    {
        // Pages reached only after a job still lay out like any other.
        Views()->SetSelectFileView();
        while (Views()->GetCurrentIndex() < index && Views()->NextView()) {
        }
        Views()->SwitchView();
        QApplication::processEvents();
        return dynamic_cast<CWizardPage*>(ShownPage());
    }

    static QRect Client(const CWizardPage* page) { return QRect(QPoint(0, 0), page->contentsRect().size()); }

    std::vector<SShown> Controls(const CWizardPage* page) const
    {
        std::vector<SShown> shown;
        const QPoint origin = page->contentsRect().topLeft();
        for (QObject* child : page->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && widget->isVisibleTo(page) && !widget->isWindow())
                shown.push_back({NameOf(widget), widget->geometry().translated(-origin),
                                 dynamic_cast<CHyperLinkCustom*>(widget) != nullptr});
        }
        return shown;
    }

    // Checks one page at the frame's present size.
    void CheckPage(int index)
    {
        SCOPED_TRACE("page " + std::to_string(index));
        CWizardPage* page = ShowPage(index);
        ASSERT_NE(page, nullptr);
        const QRect client = Client(page);
        const int w = client.width();
        const int h = client.height();
        // The painted parts of the background; the picture lies in the
        // banner's right end.
        const std::vector<SShown> painted = {
            {"banner", QRect(0, 0, w, res::kBannerHeight), false},
            {"bottom band", QRect(0, h - res::kBottomBandHeight, w, res::kBottomBandHeight), false},
            {"left panel", QRect(0, res::kBannerHeight, res::kPanelWidth,
                                 h - res::kBannerHeight - res::kBottomBandHeight), false},
        };
        std::vector<SShown> shown = Controls(page);
        for (const auto& text : page->PageTexts())
            shown.push_back({"text \"" + text.text.toStdString() + "\"", text.rect, false});
        for (size_t a = 0; a < shown.size(); ++a) {
            const SShown& one = shown[a];
            EXPECT_TRUE(client.contains(one.rect)) << one.name << " leaves the page";
            for (size_t b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE(one.rect.intersects(shown[b].rect)) << one.name << " overlaps " << shown[b].name;
            // The step links belong to the left panel.
            if (one.panelLink)
                continue;
            for (const SShown& part : painted)
                EXPECT_FALSE(one.rect.intersects(part.rect)) << one.name << " lies on the " << part.name;
        }
        // Every text whole: a control's text fits the control, a painted
        // text its rectangle.
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            const QSize needs = TextNeeds(widget);
            if (needs.isEmpty() || !widget->isVisibleTo(page))
                continue;
            EXPECT_LE(needs.width(), widget->width()) << NameOf(widget) << " cuts its text";
            EXPECT_LE(needs.height(), widget->height()) << NameOf(widget) << " cuts its text";
        }
        const QFontMetrics metrics(TheApp()->GetAppFont());
        for (const auto& text : page->PageTexts()) {
            const QRect needs = metrics.boundingRect(text.rect, Qt::AlignLeft | Qt::AlignTop, text.text);
            EXPECT_TRUE(text.rect.contains(needs)) << "\"" << text.text.toStdString() << "\" is cut";
        }
        EXPECT_TRUE(page->grab().save(RenderFolder() + "/page" + QString::number(index) + "-" +
                                      QString::number(Frame()->width()) + "x" +
                                      QString::number(Frame()->height()) + ".png"));
    }
};

// As a user sees every page: at the window's first size and at its smallest,
// every control and text is whole, no two controls overlap, and none lies on
// the banner, the bottom band or the left panel.
TEST_F(Layout, EveryPageShowsItsControlsAndTextsWholeAtTheFirstAndTheSmallestSize)
{
    // The preview shows a recovered workbook with its tabs; the run's page
    // its status line.
    ScratchDir dir;
    const auto stream = WorkbookStream({"red"}, {{"First", FixtureSheetRecords(5)}, {"Second", {}}});
    Doc()->SetSourceFile(QPath(dir.Write("book.xls", CfbBuilder{}.Stream(u"Workbook", stream).Build().bytes)));
    Doc()->UpdateAllViews(nullptr);
    Frame()->OnCommand(res::kCmdRepair);
    ASSERT_TRUE(WaitFor([this] { return ShownPage() == Views()->GetView(3); }, 10000));
    ASSERT_TRUE(WaitFor([] { return g_bPreviewFilling.load() == 0; }, 10000));
    g_strMFSStatusText.Set(QStringLiteral("Parsing file..."));

    const QSize smallest = Frame()->minimumSize();
    ASSERT_FALSE(smallest.isEmpty()) << "the window has no smallest size";
    for (const QSize size : {QSize(1024, 768), smallest}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        Frame()->resize(size);
        QApplication::processEvents();
        ASSERT_EQ(Frame()->size(), size);
        for (int index = 0; index < CViewManger::kPageCount; ++index)
            CheckPage(index);
    }
    g_strMFSStatusText.Set(QString());
}

} // namespace
