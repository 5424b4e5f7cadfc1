#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// A link drawn as text: blue, red and underlined under the mouse, purple
// while pressed, grey when disabled. A click opens its target (when it has
// one) and sends its control id as a command. One click acts once: the
// second press of a double click does not repeat the command.
class CHyperLink : public QWidget {
    Q_OBJECT

public:
    static constexpr QRgb kNormalColor = qRgb(0, 0, 255);
    static constexpr QRgb kHoverColor = qRgb(255, 0, 0);
    static constexpr QRgb kPressedColor = qRgb(200, 0, 225);
    static constexpr QRgb kDisabledColor = qRgb(128, 128, 128);
    static constexpr QRgb kBackgroundColor = qRgb(255, 255, 255);

    explicit CHyperLink(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString GetText() const { return m_strText; }
    // Shows text elided in the middle when the link is too narrow for it,
    // with the whole text as its tooltip; the link keeps the size it is
    // given rather than fitting itself to the text.
    void SetElidedText(const QString& text);
    // A file to open on a click (none by default).
    void SetTarget(const QString& target) { m_strTarget = target; }
    QString GetTarget() const { return m_strTarget; }
    void SetControlId(int id) { m_nControlId = id; }
    int GetControlId() const { return m_nControlId; }

    // Disables the link both as a window (no mouse input) and in drawing.
    void SetDisabled(bool disabled);
    bool IsDisabled() const { return m_bDisabled; }
    bool IsHovered() const { return m_bHover; }
    bool IsPressed() const { return m_bPressed; }
    QColor CurrentTextColor() const;

signals:
    void commandSent(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitToText();
    int TextLeft() const;
    void ElideToWidth();

    QString m_strText;
    // The whole text of an elided link; empty otherwise.
    QString m_strFullText;
    QString m_strTarget;
    QFont m_font;
    int m_nControlId = 0;
    bool m_bOpenTarget = true;
    bool m_bDisabled = false;
    bool m_bHover = false;
    bool m_bPressed = false;
    bool m_bClickArmed = false;
    bool m_bAutoSize = true;
};
