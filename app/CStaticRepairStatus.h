#pragma once

#include <QString>
#include <QWidget>

// A counter label of the repair page: black on white in the application font.
class CStaticRepairStatus : public QWidget {
public:
    using QWidget::QWidget;

    // Stores the text; the caller repaints.
    void SetStatusText(const QString& text) { m_strStatus = text; }
    QString GetStatusText() const { return m_strStatus; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strStatus;
};
