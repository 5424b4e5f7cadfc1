#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <QWidget>

// A label of the about box: its text in a colour and the application font,
// on the white cells of the text only, so the picture shows around it.
class CTransparentStatic : public QWidget {
public:
    using QWidget::QWidget;

    void SetWindowText(const QString& text);
    QString GetWindowText() const { return m_strText; }
    void SetTextColor(const QColor& color) { m_clrText = color; }
    // The size its text takes in its font, lines broken at line breaks only.
    QSize TextSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual QFont TextFont() const;

private:
    QString m_strText;
    QColor m_clrText = Qt::black;
};
