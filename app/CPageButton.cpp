#include "CPageButton.h"

#include "CTQExcelApp.h"
#include "CWizardPage.h"
#include "ResourceArt.h"

#include <QPainter>
#include <QPainterPath>

namespace {

using ButtonPainter = void (*)(QPainter&);

QColor Band() { return QColor::fromRgb(res::kBandColor); }

void PaintRecover(QPainter& p)
{
    p.setPen(QPen(Band(), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(4, 13);
    tick.lineTo(10, 19);
    tick.lineTo(20, 5);
    p.drawPath(tick);
}

void PaintSelectFile(QPainter& p)
{
    p.setPen(QPen(QColor::fromRgb(res::kAccentColor).darker(140), 1));
    p.setBrush(QColor::fromRgb(res::kAccentColor));
    QPainterPath folder;
    folder.moveTo(2.5, 6.5);
    folder.lineTo(9.5, 6.5);
    folder.lineTo(11.5, 8.5);
    folder.lineTo(21.5, 8.5);
    folder.lineTo(21.5, 19.5);
    folder.lineTo(2.5, 19.5);
    folder.closeSubpath();
    p.drawPath(folder);
}

void PaintStop(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0x20, 0x20));
    p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
}

void PaintBack(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Band());
    const QPointF arrow[] = {{3, 12}, {12, 4}, {12, 9}, {21, 9}, {21, 15}, {12, 15}, {12, 20}};
    p.drawPolygon(arrow, static_cast<int>(std::size(arrow)));
}

void PaintSave(QPainter& p)
{
    p.setPen(QPen(Band().darker(130), 1));
    p.setBrush(Band());
    p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 2.5, 11, 7));
    p.setBrush(QColor::fromRgb(res::kPanelColor));
    p.drawRect(QRectF(5.5, 13.5, 13, 8));
}

struct SButtonArt {
    int id;
    ButtonPainter paint;
};

constexpr SButtonArt kButtonArt[] = {
    {CPageButton::kBmpRecover, PaintRecover}, {CPageButton::kBmpSelectFile, PaintSelectFile},
    {CPageButton::kBmpStop, PaintStop},       {CPageButton::kBmpBack, PaintBack},
    {CPageButton::kBmpSave, PaintSave},
};

} // namespace

CPageButton::CPageButton(const QString& caption, int controlId, int bitmapId, QWidget* parent)
    : QPushButton(caption, parent), m_nControlId(controlId), m_nBitmapId(bitmapId)
{
    setProperty("controlId", controlId);
    setFocusPolicy(Qt::StrongFocus);
    if (TheApp())
        setFont(TheApp()->GetAppFont());
    const QImage image = LoadButtonBitmap(bitmapId);
    if (!image.isNull()) {
        setIcon(QIcon(QPixmap::fromImage(image)));
        setIconSize(QSize(kImageSize, kImageSize));
    }
    QObject::connect(this, &QPushButton::clicked, this, [this] {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* page = dynamic_cast<CWizardPage*>(w)) {
                page->SendCommand(m_nControlId);
                return;
            }
    });
}

QImage CPageButton::LoadButtonBitmap(int bitmapId)
{
    for (const auto& art : kButtonArt) {
        if (art.id != bitmapId)
            continue;
        QImage image(kImageSize, kImageSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        art.paint(p);
        return image;
    }
    return {};
}
