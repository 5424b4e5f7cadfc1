#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A label painted with its own text and colours in the application font.
class CTQStatic : public QWidget {
public:
    explicit CTQStatic(QWidget* parent = nullptr);

    // Stores the text; the caller repaints.
    void SetText(const QString& text) { m_strText = text; }
    QString GetText() const { return m_strText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strText;
    QColor m_clrBackground;
    QColor m_clrText;
};
