#include "CGuiMessageSink.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QThread>

namespace {

// What a title bar takes beside its text: the window's icon and buttons.
constexpr int kTitleBarExtra = 120;

// A short message would make a box too narrow for its caption, which the
// window manager then cuts in the title bar: the box is at least as wide as
// the caption needs there.
void WidenForCaption(QMessageBox& box, const QString& caption)
{
    QFont title = box.font();
    title.setBold(true);
    const int wanted = QFontMetrics(title).horizontalAdvance(caption) + kTitleBarExtra;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

QMessageBox::Icon BoxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

CGuiMessageSink::CGuiMessageSink(QObject* parent) : QObject(parent) {}

std::atomic<bool> CGuiMessageSink::s_bEnding{false};

void CGuiMessageSink::EndPresenting() { s_bEnding.store(true); }

template <class Call>
bool CGuiMessageSink::OnGuiThread(Call call)
{
    if (s_bEnding.load())
        return false;
    if (QThread::currentThread() == thread()) {
        call();
        return true;
    }
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        return false;
    // A call that was already waiting when the end came is answered
    // without a box.
    bool presented = false;
    QMetaObject::invokeMethod(
        this,
        [&] {
            if (s_bEnding.load())
                return;
            call();
            presented = true;
        },
        Qt::BlockingQueuedConnection);
    return presented;
}

void CGuiMessageSink::ShowMessage(const std::u16string& text, const std::u16string& caption,
                                  MessageIcon icon)
{
    const QString qtext = QString::fromStdU16String(text);
    const QString qcaption = QString::fromStdU16String(caption);
    if (!OnGuiThread([&] { Present(qtext, qcaption, icon); }))
        CStderrMessageSink().ShowMessage(text, caption, icon);
}

bool CGuiMessageSink::AskYesNo(const std::u16string& text, const std::u16string& caption)
{
    const QString qtext = QString::fromStdU16String(text);
    const QString qcaption = QString::fromStdU16String(caption);
    bool answer = false;
    if (!OnGuiThread([&] { answer = PresentQuestion(qtext, qcaption); }))
        return CStderrMessageSink().AskYesNo(text, caption);
    return answer;
}

void CGuiMessageSink::Present(const QString& text, const QString& caption, MessageIcon icon)
{
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
    WidenForCaption(box, caption);
    box.exec();
}

bool CGuiMessageSink::PresentQuestion(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    WidenForCaption(box, caption);
    return box.exec() == QMessageBox::Yes;
}
