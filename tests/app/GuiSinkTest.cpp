#include "AppTestSupport.h"
#include "CGuiMessageSink.h"
#include "CGuiProgressSink.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QProgressBar>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// Answers instead of showing a box, and notes the thread it ran on.
class CProbeMessageSink : public CGuiMessageSink {
public:
    QThread* shownOn = nullptr;
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;

protected:
    void Present(const QString& t, const QString& c, MessageIcon i) override
    {
        shownOn = QThread::currentThread();
        text = t;
        caption = c;
        icon = i;
    }
    bool PresentQuestion(const QString& t, const QString&) override
    {
        shownOn = QThread::currentThread();
        text = t;
        return true;
    }
};

class GuiSinks : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
};

TEST_F(GuiSinks, AWorkersMessageIsShownOnTheGuiThread)
{
    CProbeMessageSink sink;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        sink.ShowMessage(u"Parsing failed", u"Sarvik Recovery for Excel", MessageIcon::Warning);
        done = true;
    });
    EXPECT_TRUE(WaitFor([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(sink.shownOn, QThread::currentThread());
    EXPECT_EQ(sink.text, "Parsing failed");
    EXPECT_EQ(sink.caption, "Sarvik Recovery for Excel");
    EXPECT_EQ(sink.icon, MessageIcon::Warning);
}

TEST_F(GuiSinks, AWorkersQuestionWaitsForTheAnswer)
{
    CProbeMessageSink sink;
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = sink.AskYesNo(u"Go on?", u"Sarvik Recovery for Excel") ? 1 : 0; });
    EXPECT_TRUE(WaitFor([&] { return answer.load() != -1; }));
    worker.join();
    EXPECT_EQ(answer.load(), 1);
    EXPECT_EQ(sink.shownOn, QThread::currentThread());
}

TEST_F(GuiSinks, OnTheGuiThreadTheMessageIsShownDirectly)
{
    CProbeMessageSink sink;
    sink.ShowMessage(u"Now", u"Caption", MessageIcon::None);
    EXPECT_EQ(sink.text, "Now");
}

// A short message still shows its caption whole in the title bar: the box is
// wider than the caption's text by the room of the title bar's buttons.
TEST_F(GuiSinks, ABoxIsAsWideAsItsCaptionNeeds)
{
    CGuiMessageSink sink;
    const QString caption = QStringLiteral("Sarvik Recovery for Excel");
    int width = 0;
    int needs = 0;
    for (bool question : {false, true}) {
        QPointer<QTimer> actor = ActOnNextDialog([&](QDialog* dialog) {
            QFont title = dialog->font();
            title.setBold(true);
            needs = QFontMetrics(title).horizontalAdvance(caption) + 100;
            width = dialog->width();
            dialog->reject();
        });
        if (question)
            sink.AskYesNo(u"Go on?", caption.toStdU16String());
        else
            sink.ShowMessage(u"1 of 2 files repaired and saved.", caption.toStdU16String(), MessageIcon::Warning);
        EXPECT_GE(width, needs) << question;
        delete actor.data();
    }
}

TEST_F(GuiSinks, ProgressFromAWorkerReachesTheBar)
{
    QProgressBar bar;
    CGuiProgressSink sink(&bar);
    std::thread worker([&] {
        SendProgressRange(&sink, 0, 400);
        SendProgressPos(&sink, 100);
    });
    worker.join();
    EXPECT_TRUE(WaitFor([&] { return bar.value() == 100; }));
    EXPECT_EQ(bar.maximum(), 400);
}

TEST_F(GuiSinks, RangesBeyond32BitsAreScaled)
{
    QProgressBar bar;
    CGuiProgressSink sink(&bar);
    const int64_t big = int64_t{1} << 40;
    sink.SetRange(0, big);
    sink.SetPos(big / 2);
    EXPECT_GT(bar.maximum(), 0);
    EXPECT_EQ(bar.value(), bar.maximum() / 2);
}

TEST_F(GuiSinks, ABarGoneBeforeTheCallArrivesIsLeftAlone)
{
    auto* bar = new QProgressBar;
    CGuiProgressSink sink(bar);
    std::thread worker([&] { sink.SetPos(3); });
    worker.join();
    delete bar;
    QCoreApplication::processEvents();
    SUCCEED();
}

} // namespace
