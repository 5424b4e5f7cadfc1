/*
 * Draws a text link and turns mouse input into clicks. A left press arms a click, and a release
 * inside the widget fires it once: the target is opened through ShellOpen and commandSent is
 * emitted with the control id. The hover, pressed and disabled flags choose the colour and
 * underline in paintEvent. A plain link sizes itself to its text on the first paint, while an
 * elided link keeps its size and re-elides on each resize.
 */
#include "CHyperLink.h"

#include "ShellOpen.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Room kept left of the text for an icon, as the link's layout reserves it.
constexpr int kIconSpace = 19;
// Lower limit on FitToText's height, used when the font height plus 2 would be smaller.
constexpr int kMinHeight = 18;

} // namespace

CHyperLink::CHyperLink(QWidget* parent) : QWidget(parent), m_font(QStringLiteral("Arial"))
{
    // A pixel size, not a point size, keeps the text the same number of pixels at any screen
    // resolution.
    m_font.setPixelSize(12);
    m_font.setStyleStrategy(QFont::PreferAntialias);
    setAttribute(Qt::WA_Hover);
}

void CHyperLink::SetText(const QString& text)
{
    m_strText = text;
    update();
}

void CHyperLink::SetElidedText(const QString& text)
{
    // Clearing the auto-size flag stops the first paint from shrinking the link to fit the elided
    // text.
    m_bAutoSize = false;
    m_strFullText = text;
    setToolTip(text);
    ElideToWidth();
}

void CHyperLink::ElideToWidth()
{
    // The room is the width to the right of the text's left edge, less one pixel, and never below
    // zero; a width of 120 leaves 120 - 20 - 1 = 99 pixels.
    const int room = width() - TextLeft() - 1;
    SetText(QFontMetrics(m_font).elidedText(m_strFullText, Qt::ElideMiddle, std::max(room, 0)));
}

void CHyperLink::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only elided links have a full text, so plain links are not re-elided.
    if (!m_strFullText.isEmpty())
        ElideToWidth();
}

void CHyperLink::SetDisabled(bool disabled)
{
    m_bDisabled = disabled;
    // setEnabled(false) stops mouse input, while m_bDisabled drives the drawing and the early
    // returns in the event handlers.
    setEnabled(!disabled);
    if (disabled) {
        // Clearing these flags drops any hover look and any armed click, so enabling the link
        // again cannot fire a stale click.
        m_bHover = false;
        m_bPressed = false;
        m_bClickArmed = false;
        unsetCursor();
    }
    update();
}

QColor CHyperLink::CurrentTextColor() const
{
    if (m_bDisabled)
        return QColor::fromRgb(kDisabledColor);
    if (m_bHover)
        return QColor::fromRgb(m_bPressed ? kPressedColor : kHoverColor);
    return QColor::fromRgb(kNormalColor);
}

// A 1-pixel margin plus the icon room puts the text at x = 20.
int CHyperLink::TextLeft() const { return 1 + kIconSpace; }

void CHyperLink::FitToText()
{
    const QFontMetrics metrics(m_font);
    // Text 80 pixels wide gives a width of 80 + 2 + 19 = 101.
    const int width = metrics.horizontalAdvance(m_strText) + 2 + kIconSpace;
    const int height = std::max(metrics.height() + 2, kMinHeight);
    resize(width, height);
}

void CHyperLink::paintEvent(QPaintEvent*)
{
    // The first paint fits the control to its text and keeps its corner.
    if (m_bAutoSize) {
        m_bAutoSize = false;
        FitToText();
    }
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(kBackgroundColor));
    painter.setFont(m_font);
    const QFontMetrics metrics(m_font);
    const int x = TextLeft();
    // Centres the text vertically, one pixel lower; a height of 28 with a font height of 15 gives
    // y = 13 / 2 + 1 = 7.
    const int y = (height() - metrics.height()) / 2 + 1;
    const QColor color = CurrentTextColor();
    painter.setPen(color);
    painter.drawText(QRect(x, y, metrics.horizontalAdvance(m_strText), metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop, m_strText);
    // Underlined under the mouse only: the normal underline is drawn in
    // the background colour.
    if (!m_bDisabled && m_bHover) {
        const int underline = y + metrics.height() - 1;
        painter.drawLine(x, underline, x + metrics.horizontalAdvance(m_strText), underline);
    }
}

void CHyperLink::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_bDisabled)
        return;
    setCursor(Qt::PointingHandCursor);
    if (!m_bHover) {
        m_bHover = true;
        // Pressed comes from the live button state, so entering the link with the left button
        // already held shows the pressed colour.
        m_bPressed = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
        update();
    }
}

void CHyperLink::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_bDisabled)
        return;
    unsetCursor();
    m_bHover = false;
    m_bPressed = false;
    update();
}

void CHyperLink::mousePressEvent(QMouseEvent* event)
{
    if (m_bDisabled || event->button() != Qt::LeftButton)
        return;
    m_bPressed = true;
    m_bClickArmed = true;
    update();
}

void CHyperLink::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_bDisabled || event->button() != Qt::LeftButton)
        return;
    // The press that completes a double click shows as pressed but is not
    // a second click.
    m_bPressed = true;
    m_bClickArmed = false;
    update();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bDisabled || event->button() != Qt::LeftButton)
        return;
    m_bPressed = false;
    update();
    // A release outside the widget cancels the click, and the armed flag is cleared in either
    // case.
    const bool click = m_bClickArmed && rect().contains(event->position().toPoint());
    m_bClickArmed = false;
    if (!click)
        return;
    // Both actions can happen on one click: the target opens first, then the command is sent; a
    // control id of 0 sends no command.
    if (!m_strTarget.isEmpty() && m_bOpenTarget)
        ShellOpen(m_strTarget);
    if (m_nControlId != 0)
        emit commandSent(m_nControlId);
}

bool CHyperLink::event(QEvent* event)
{
    // The tooltip shows only while the mouse is over an enabled link.
    if (event->type() == QEvent::ToolTip && (m_bDisabled || !m_bHover))
        return true;
    return QWidget::event(event);
}
