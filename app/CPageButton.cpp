/*
 * Draws the 24-pixel pictures of the wizard page buttons with QPainter and builds the buttons that
 * show them. kButtonArt pairs each picture id with a painting function. LoadButtonBitmap finds the
 * id, paints onto a transparent, antialiased image and returns it, or a null image when no entry
 * matches. The constructor sets the application font, uses that image as the button's icon, and on
 * each click passes the button's control id to the nearest enclosing wizard page.
 */
#include "CPageButton.h"

#include "CTQExcelApp.h"
#include "CWizardPage.h"
#include "ResourceArt.h"

#include <QPainter>
#include <QPainterPath>

namespace {

using ButtonPainter = void (*)(QPainter&);

// The fill colour most pictures share, built from the resource's RGB value on each call.
QColor Band() { return QColor::fromRgb(res::kBandColor); }

// A bold tick whose lowest point is at (x, y).
void PaintTick(QPainter& p, const QColor& color, double x, double y)
{
    // Round caps and joins soften the ends of the 3-pixel stroke. For example, PaintTick(p, c, 10,
    // 19) runs from (4, 13) down to (10, 19) and up to (20, 5).
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(x - 6, y - 6);
    tick.lineTo(x, y);
    tick.lineTo(x + 10, y - 14);
    p.drawPath(tick);
}

void PaintRecover(QPainter& p) { PaintTick(p, Band(), 10, 19); }

void PaintSelectFile(QPainter& p)
{
    p.setPen(QPen(QColor::fromRgb(res::kAccentColor).darker(140), 1));
    p.setBrush(QColor::fromRgb(res::kAccentColor));
    QPainterPath folder;
    // The half-pixel coordinates put the 1-pixel outline on pixel centres, so antialiasing keeps
    // it sharp.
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
    // The tip is at (3, 12), the head's back edge at x = 12, and the shaft spans y = 9 to 15.
    const QPointF arrow[] = {{3, 12}, {12, 4}, {12, 9}, {21, 9}, {21, 15}, {12, 15}, {12, 20}};
    p.drawPolygon(arrow, static_cast<int>(std::size(arrow)));
}

void PaintSave(QPainter& p)
{
    // Drawn in order: body, then white label, then lower panel, each over the last.
    p.setPen(QPen(Band().darker(130), 1));
    p.setBrush(Band());
    p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 2.5, 11, 7));
    p.setBrush(QColor::fromRgb(res::kPanelColor));
    p.drawRect(QRectF(5.5, 13.5, 13, 8));
}

QColor Remove() { return QColor(0xC0, 0x20, 0x20); }

// A sheet of paper with a folded corner, at x, y.
void PaintSheet(QPainter& p, double x, double y)
{
    p.setPen(QPen(Band().darker(130), 1));
    p.setBrush(Qt::white);
    QPainterPath sheet;
    sheet.moveTo(x + 0.5, y + 0.5);
    sheet.lineTo(x + 9.5, y + 0.5);
    sheet.lineTo(x + 13.5, y + 4.5);
    sheet.lineTo(x + 13.5, y + 17.5);
    sheet.lineTo(x + 0.5, y + 17.5);
    sheet.closeSubpath();
    p.drawPath(sheet);
}

// A bold plus or minus sign centred on (x, y).
void PaintSign(QPainter& p, double x, double y, const QColor& color, bool plus)
{
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x - 4, y), QPointF(x + 4, y));
    if (plus)
        p.drawLine(QPointF(x, y - 4), QPointF(x, y + 4));
}

void PaintRepairAndSave(QPainter& p)
{
    PaintSave(p);
    // Drawn after PaintSave so the tick sits over the panel. At (13, 20) it spans x = 7 to 23,
    // inside the 24-pixel image.
    PaintTick(p, QColor::fromRgb(res::kAccentColor), 13, 20);
}

void PaintRemoveAllFiles(QPainter& p)
{
    // The back sheet is drawn first, so the second sheet overlaps it.
    PaintSheet(p, 6, 1);
    PaintSheet(p, 2, 4);
    p.setPen(QPen(Remove(), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13, 13), QPointF(21, 21));
    p.drawLine(QPointF(21, 13), QPointF(13, 21));
}

void PaintRemoveFile(QPainter& p)
{
    PaintSheet(p, 3, 2);
    PaintSign(p, 17, 17, Remove(), false);
}

void PaintAddFiles(QPainter& p)
{
    PaintSheet(p, 3, 2);
    PaintSign(p, 17, 17, Band(), true);
}

// Play triangles (count of them) followed by a bar: skip to the next.
void PaintSkipArrows(QPainter& p, int count)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Band());
    // With count 1, one triangle 16 pixels wide spans x = 3 to 19. With count 2, two 8-pixel
    // triangles start at x = 3 and 11. Either way the bar follows at x = 19.
    const double width = 16.0 / count;
    for (int i = 0; i < count; ++i) {
        const double x = 3 + i * width;
        const QPointF triangle[] = {{x, 5}, {x + width, 12}, {x, 19}};
        p.drawPolygon(triangle, 3);
    }
    p.drawRect(QRectF(19, 5, 3, 14));
}

void PaintSkip(QPainter& p) { PaintSkipArrows(p, 1); }

void PaintSkipAll(QPainter& p) { PaintSkipArrows(p, 2); }

struct SButtonArt {
    int id;
    ButtonPainter paint;
};

// Searched linearly by LoadButtonBitmap. kBmpSave and kBmpPreviewSave share one picture, and an id
// not listed here gets no picture.
constexpr SButtonArt kButtonArt[] = {
    {CPageButton::kBmpRecover, PaintRecover}, {CPageButton::kBmpSelectFile, PaintSelectFile},
    {CPageButton::kBmpStop, PaintStop},       {CPageButton::kBmpBack, PaintBack},
    {CPageButton::kBmpSave, PaintSave},
    {CPageButton::kBmpPreviewSave, PaintSave},
    {CPageButton::kBmpRepairAndSave, PaintRepairAndSave},
    {CPageButton::kBmpRemoveAllFiles, PaintRemoveAllFiles},
    {CPageButton::kBmpRemoveFile, PaintRemoveFile},
    {CPageButton::kBmpAddFiles, PaintAddFiles},
    {CPageButton::kBmpSkip, PaintSkip},
    {CPageButton::kBmpSkipAll, PaintSkipAll},
};

} // namespace

CPageButton::CPageButton(const QString& caption, int controlId, int bitmapId, QWidget* parent)
    : QPushButton(caption, parent), m_nControlId(controlId), m_nBitmapId(bitmapId)
{
    // Also stored as a dynamic property, so code that holds only a QWidget can read the id.
    setProperty("controlId", controlId);
    setFocusPolicy(Qt::StrongFocus);
    if (TheApp())
        setFont(TheApp()->GetAppFont());
    // A null image leaves the button with its caption only.
    const QImage image = LoadButtonBitmap(bitmapId);
    if (!image.isNull()) {
        setIcon(QIcon(QPixmap::fromImage(image)));
        setIconSize(QSize(kImageSize, kImageSize));
    }
    QObject::connect(this, &QPushButton::clicked, this, [this] {
        // The innermost CWizardPage ancestor receives the command. With no such ancestor, the
        // click does nothing.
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
        // Filling with transparent clears the newly made image before painting.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        art.paint(p);
        return image;
    }
    return {};
}
