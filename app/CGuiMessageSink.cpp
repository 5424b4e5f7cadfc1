#include "CGuiMessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace {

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

template <class Call>
bool CGuiMessageSink::OnGuiThread(Call call)
{
    if (QThread::currentThread() == thread()) {
        call();
        return true;
    }
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        return false;
    return QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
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
    box.exec();
}

bool CGuiMessageSink::PresentQuestion(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    return box.exec() == QMessageBox::Yes;
}
