/*
 * Draws the program's pictures and icons with QPainter, at the sizes the header declares, whenever
 * they are asked for. LoadBitmap finds an id in a table of draw functions, draws that picture the
 * first time and keeps it in a process-wide map behind a mutex, so later calls get the kept image.
 * LoadIcon finds an id in its own table and paints a fresh transparent 32 x 32 image on each call.
 * The shared helpers DrawSheet, DrawLogo and DrawTitle build up the larger pictures. An unknown id
 * gives a null image or a null icon.
 */
#include "ResourceArt.h"

#include "ResourceIds.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <map>
#include <mutex>

namespace res {
namespace {

// Turns a palette constant into a QColor, so the constants can feed pens, brushes and fills.
QColor Color(QRgb rgb) { return QColor::fromRgb(rgb); }

// A small spreadsheet: a white sheet with a header row, a header column and
// a grid, outlined in the band colour.
void DrawSheet(QPainter& p, const QRectF& r, int rows, int cols)
{
    // save and restore leave the caller's pen, brush and opacity as they were. rows and cols must
    // be above 0 because they divide the rectangle: a 21 x 25 sheet with 5 rows and 3 columns gets
    // rows 5 pixels high and columns 7 wide.
    p.save();
    p.setPen(QPen(Color(kBandColor), 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    const double rowH = r.height() / rows;
    const double colW = r.width() / cols;
    p.fillRect(QRectF(r.left(), r.top(), r.width(), rowH), Color(kPanelEdgeColor));
    p.fillRect(QRectF(r.left(), r.top(), colW, r.height()), Color(kPanelEdgeColor));
    p.setPen(QPen(Color(kPanelEdgeColor).darker(115), 1));
    // The counters start at 1, so the outer edges are left to the outline.
    for (int i = 1; i < rows; ++i)
        p.drawLine(QPointF(r.left(), r.top() + i * rowH), QPointF(r.right(), r.top() + i * rowH));
    for (int i = 1; i < cols; ++i)
        p.drawLine(QPointF(r.left() + i * colW, r.top()), QPointF(r.left() + i * colW, r.bottom()));
    // The outline is drawn again, last and with no brush, so the header fills and grid lines
    // cannot cover the border and its inside is not repainted.
    p.setPen(QPen(Color(kBandColor), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.restore();
}

// The mark of the product: a sheet with a tick on a round badge.
void DrawLogo(QPainter& p, const QRectF& r)
{
    // The sheet takes the top-left three quarters and the badge overlaps the bottom-right 55%. For
    // a 40 x 40 rectangle at (14, 6), the sheet is 30 x 30 and the badge is 22 x 22 at (32, 24).
    DrawSheet(p, r.adjusted(0, 0, -r.width() * 0.25, -r.height() * 0.25), 5, 4);
    const QRectF badge(r.left() + r.width() * 0.45, r.top() + r.height() * 0.45, r.width() * 0.55,
                       r.height() * 0.55);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Color(kAccentColor));
    p.drawEllipse(badge);
    QPainterPath tick;
    // The tick's points are fractions of the badge, so it scales with the logo. Its pen is an
    // eighth of the badge width but never under 2: a 22-pixel badge gets 2.75 and a 55-pixel badge
    // gets 6.875.
    tick.moveTo(badge.left() + badge.width() * 0.25, badge.top() + badge.height() * 0.52);
    tick.lineTo(badge.left() + badge.width() * 0.43, badge.top() + badge.height() * 0.70);
    tick.lineTo(badge.left() + badge.width() * 0.76, badge.top() + badge.height() * 0.32);
    p.setPen(QPen(Qt::white, std::max(2.0, badge.width() / 8), Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.drawPath(tick);
    p.restore();
}

void DrawTitle(QPainter& p, const QRect& r, int pixelSize, const QString& text,
               Qt::Alignment align = Qt::AlignLeft)
{
    // The font and the white pen stay set on the painter after the call, because there is no save
    // and restore.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, align | Qt::AlignVCenter, text);
}

// The wizard background. The background painter copies its corners whole
// and stretches its bands, so every band varies in one direction only: the
// top and bottom bands down, the left panel across.
QImage DrawBackground()
{
    // The RGB888 format has no alpha, so the window colour fills every pixel that no band covers.
    QImage image(kBackgroundSize, QImage::Format_RGB888);
    const int w = image.width();
    const int h = image.height();
    image.fill(Color(kWindowColor));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Painted in this order: the banner, its accent stripe on its last 3 rows, the panel between
    // the banner and the bottom band (504 - 55 - 20 = 429 rows tall), the panel's 1-pixel edge in
    // column 199, then the bottom band with a 2-row accent on its top.
    p.fillRect(0, 0, w, kBannerHeight, Color(kBandColor));
    p.fillRect(0, kBannerHeight - 3, w, 3, Color(kAccentColor));
    p.fillRect(0, kBannerHeight, kPanelWidth, h - kBannerHeight - kBottomBandHeight, Color(kPanelColor));
    p.fillRect(kPanelWidth - 1, kBannerHeight, 1, h - kBannerHeight - kBottomBandHeight,
               Color(kPanelEdgeColor));
    p.fillRect(0, h - kBottomBandHeight, w, kBottomBandHeight, Color(kBandColor));
    p.fillRect(0, h - kBottomBandHeight, w, 2, Color(kAccentColor));

    // Top-left corner: the mark and the product name on the banner.
    DrawLogo(p, QRectF(14, 6, 40, 40));
    DrawTitle(p, QRect(66, 2, 330, 48), 22, QStringLiteral("Sarvik Recovery for Excel"));

    // Top-right corner: a faint sheet at the banner's end, where no control
    // of a page goes.
    p.setOpacity(0.35);
    DrawSheet(p, QRectF(w - 62, 7, 48, 38), 5, 4);
    p.setOpacity(1.0);
    p.end();
    return image;
}

QImage DrawAbout()
{
    QImage image(kAboutSize, QImage::Format_RGB888);
    image.fill(Color(kWindowColor));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = image.width();
    // The band is 190 rows tall, and its last 3 rows (187 to 189) are the accent. The 100-pixel
    // logo is centred at w / 2 - 50, and the title is centred across the full width below it.
    p.fillRect(0, 0, w, 190, Color(kBandColor));
    p.fillRect(0, 187, w, 3, Color(kAccentColor));
    DrawLogo(p, QRectF(w / 2.0 - 50, 22, 100, 100));
    DrawTitle(p, QRect(0, 130, w, 40), 20, QStringLiteral("Sarvik Recovery for Excel"),
              Qt::AlignHCenter);
    p.fillRect(0, image.height() - 6, w, 6, Color(kBandColor));
    p.end();
    return image;
}

QImage DrawConfirmation()
{
    QImage image(kConfirmationSize, QImage::Format_RGB888);
    image.fill(Color(kWindowColor));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A 70-pixel panel with its edge in column 69 holds a 46-pixel accent circle. The "?" is
    // centred in the same rectangle as the circle.
    p.fillRect(0, 0, 70, image.height(), Color(kPanelColor));
    p.fillRect(69, 0, 1, image.height(), Color(kPanelEdgeColor));
    p.setPen(Qt::NoPen);
    p.setBrush(Color(kAccentColor));
    p.drawEllipse(QRectF(12, 40, 46, 46));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(32);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(12, 40, 46, 46), Qt::AlignCenter, QStringLiteral("?"));
    p.end();
    return image;
}

// Button images: a sign on a transparent 24 x 24 square, so that the
// button's face shows around it.
QImage DrawButtonImage(void (*sign)(QPainter&))
{
    // Premultiplied ARGB filled transparent: every pixel the sign does not paint keeps alpha 0.
    QImage image(kButtonImageSize, kButtonImageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    sign(p);
    p.end();
    return image;
}

QImage DrawApply()
{
    // The lambdas capture nothing, so they convert to the plain function pointer DrawButtonImage
    // takes.
    return DrawButtonImage([](QPainter& p) {
        QPainterPath tick;
        tick.moveTo(4, 13);
        tick.lineTo(10, 19);
        tick.lineTo(20, 6);
        p.setPen(QPen(Color(kBandColor), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    });
}

QImage DrawCancel()
{
    return DrawButtonImage([](QPainter& p) {
        p.setPen(QPen(QColor(0xC0, 0x39, 0x2B), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    });
}

// Icons: drawn on a transparent 32 x 32 square.
using IconPainter = void (*)(QPainter&);

// The half-pixel corners put the 1-pixel lines on pixel centres, so the antialiased outline covers
// whole pixels.
void PaintSingleFile(QPainter& p) { DrawSheet(p, QRectF(5.5, 3.5, 21, 25), 5, 3); }

// Three sheets, each 4 pixels left of and 3 pixels below the one before. Each later sheet is
// painted over the earlier ones.
void PaintMultiFile(QPainter& p)
{
    DrawSheet(p, QRectF(11.5, 2.5, 18, 21), 4, 3);
    DrawSheet(p, QRectF(7.5, 5.5, 18, 21), 4, 3);
    DrawSheet(p, QRectF(2.5, 8.5, 18, 21), 4, 3);
}

// A rounded square in the band colour, a white rectangle in its upper part with a band-coloured
// slot, and a panel-coloured rectangle in its lower part.
void PaintSaveFile(QPainter& p)
{
    p.setPen(QPen(Color(kBandColor).darker(130), 1));
    p.setBrush(Color(kBandColor));
    p.drawRoundedRect(QRectF(3.5, 3.5, 25, 25), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 3.5, 15, 9));
    p.setBrush(Color(kPanelColor));
    p.drawRect(QRectF(7.5, 17.5, 17, 11));
    p.fillRect(QRectF(18, 5, 3, 6), Color(kBandColor));
}

void PaintOptions(QPainter& p)
{
    // The three tracks are drawn first, then the knobs at x 20, 11 and 23 over them.
    p.setPen(QPen(Color(kBandColor), 3, Qt::SolidLine, Qt::RoundCap));
    const double ys[] = {8, 16, 24};
    const double knobs[] = {20, 11, 23};
    for (int i = 0; i < 3; ++i) {
        p.drawLine(QPointF(4, ys[i]), QPointF(28, ys[i]));
    }
    p.setPen(QPen(Color(kBandColor).darker(130), 1));
    p.setBrush(Color(kAccentColor));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(knobs[i], ys[i]), 4, 4);
}

void PaintHelp(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2B, 0x5C, 0xB8));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
}

struct SIconArt {
    int id;
    IconPainter paint;
};

// LoadIcon scans this table from the start, so if an id appears twice only its first entry is
// used.
constexpr SIconArt kIconArt[] = {
    {kIconSingleFile, PaintSingleFile}, {kIconMultiFile, PaintMultiFile},
    {kIconSaveFile, PaintSaveFile},     {kIconOptions, PaintOptions},
    {kIconHelp, PaintHelp},
};

struct SBitmapArt {
    int id;
    QImage (*draw)();
};

// LoadBitmap also takes the first entry with a matching id. Each draw function runs once per
// process, because its result is kept.
constexpr SBitmapArt kBitmapArt[] = {
    {kBmpBackground, DrawBackground},
    {kBmpAbout, DrawAbout},
    {kBmpConfirmation, DrawConfirmation},
    {kBmpApply, DrawApply},
    {kBmpCancel, DrawCancel},
};

// The function-local static map is built on its first call. g_cacheMutex guards every access to
// it.
std::mutex g_cacheMutex;
std::map<int, QImage>& BitmapCache()
{
    static std::map<int, QImage> cache;
    return cache;
}

} // namespace

QImage LoadBitmap(int id)
{
    // The lock is held while drawing too, so two threads asking for the same id draw it only once.
    // The caller gets a QImage, which Qt shares implicitly.
    std::lock_guard lock(g_cacheMutex);
    auto& cache = BitmapCache();
    if (auto it = cache.find(id); it != cache.end())
        return it->second;
    for (const auto& art : kBitmapArt)
        if (art.id == id)
            return cache.emplace(id, art.draw()).first->second;
    // An unknown id is not kept in the map, so each later call for it scans the table again.
    return {};
}

QIcon LoadIcon(int id)
{
    // Nothing is kept or locked here: each call paints a new image and wraps it in a pixmap-backed
    // icon.
    for (const auto& art : kIconArt) {
        if (art.id != id)
            continue;
        QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        art.paint(p);
        p.end();
        return QIcon(QPixmap::fromImage(image));
    }
    return {};
}

} // namespace res
