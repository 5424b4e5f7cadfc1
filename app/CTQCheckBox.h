#pragma once

#include <QCheckBox>

class CTQStatic;

// A check box whose caption is a CTQStatic label beside the box. The label
// takes no mouse input, so a click on it toggles the box.
class CTQCheckBox : public QCheckBox {
public:
    static constexpr int kBoxWidth = 15;

    explicit CTQCheckBox(QWidget* parent = nullptr);

    // Stores the caption, hands it to the label and repaints the label.
    void SetText(const QString& text);
    QString GetText() const { return m_strText; }
    CTQStatic* GetLabel() const { return m_pLabel; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString m_strText;
    CTQStatic* m_pLabel;
};
