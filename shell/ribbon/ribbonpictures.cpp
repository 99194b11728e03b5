#include "shell/ribbon/ribbonpictures.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tiv::shell {

namespace {

// The colours each set is drawn in. The shapes are the same in every set.
struct SetColours {
    QColor top;                   // the bar above the tab band, out of sight
    QColor bandTop, bandBottom;   // the tab band
    QColor panelTop, panelBottom; // the panel under the tabs
    QColor frameEdge, frameTop, frameBottom, stripTop, stripBottom;           // a category at rest
    QColor hoverEdge, hoverTop, hoverBottom, hoverStripTop, hoverStripBottom; // a category under the pointer
    QColor tabEdge, tabTop, tabBottom;                                        // the selected tab
    QColor overEdge, overTop, overBottom, overGlow;                           // a tab under the pointer
    QColor dialog, dialogOn;                                                  // the dialog button's mark
    QColor glip, glipOn;                                                      // the more-arrow
    QColor windowBack, windowBand;                                            // the window background picture
};

SetColours coloursOf(const QString& type) {
    if (type == QLatin1String("BLUE"))
        return {{173, 201, 237}, {205, 224, 247}, {180, 205, 238}, {222, 234, 248}, {196, 216, 241},
                {141, 178, 227}, {234, 242, 252}, {207, 224, 245}, {198, 218, 244}, {180, 205, 238},
                {110, 150, 210}, {246, 250, 255}, {221, 235, 251}, {214, 230, 250}, {193, 215, 243},
                {141, 178, 227}, {240, 246, 253}, {222, 234, 248}, {141, 178, 227}, {218, 234, 252},
                {196, 220, 250}, {255, 214, 120}, {100, 140, 200}, {21, 66, 139},   {21, 66, 139},
                {62, 106, 184},  {142, 176, 218}, {184, 208, 238}};
    if (type == QLatin1String("SILVER"))
        return {{196, 200, 208}, {230, 232, 236}, {210, 213, 220}, {240, 241, 244}, {218, 221, 227},
                {168, 173, 182}, {247, 248, 250}, {226, 228, 233}, {216, 219, 225}, {202, 206, 213},
                {138, 145, 156}, {255, 255, 255}, {236, 238, 242}, {228, 231, 236}, {214, 217, 223},
                {168, 173, 182}, {250, 250, 252}, {240, 241, 244}, {168, 173, 182}, {238, 240, 244},
                {222, 225, 231}, {255, 214, 120}, {120, 126, 136}, {70, 76, 86},    {92, 98, 106},
                {50, 54, 60},    {208, 212, 221}, {208, 212, 221}};
    if (type == QLatin1String("GREEN"))
        return {{150, 200, 150}, {202, 236, 202}, {175, 222, 175}, {226, 246, 226}, {195, 232, 195},
                {120, 190, 120}, {236, 250, 236}, {206, 238, 206}, {188, 230, 188}, {170, 220, 170},
                {90, 170, 90},   {248, 255, 248}, {222, 246, 222}, {204, 240, 204}, {184, 228, 184},
                {120, 190, 120}, {240, 252, 240}, {226, 246, 226}, {120, 190, 120}, {212, 242, 212},
                {190, 230, 190}, {255, 214, 120}, {60, 130, 60},   {0, 90, 0},      {0, 100, 0},
                {0, 64, 0},      {142, 218, 142}, {186, 236, 186}};
    // BLACK
    return {{18, 18, 18},    {86, 86, 88},    {52, 52, 54},    {226, 228, 231}, {190, 193, 198},
            {148, 151, 156}, {238, 239, 241}, {206, 208, 212}, {98, 98, 102},   {70, 70, 74},
            {118, 120, 126}, {250, 250, 252}, {222, 224, 228}, {124, 124, 130}, {92, 92, 98},
            {150, 152, 156}, {238, 239, 241}, {226, 228, 231}, {40, 40, 42},    {78, 78, 80},
            {58, 58, 60},    {255, 170, 60},  {200, 200, 204}, {255, 255, 255}, {60, 60, 62},
            {0, 0, 0},       {70, 70, 70},    {104, 104, 108}};
}

constexpr int BarHeight = 142;
constexpr int HiddenBar = 26; // rows of the bar above the control's visible area
constexpr int TabHeight = 24;
constexpr int FrameHeight = 89;
constexpr int StripTop = 68; // the caption strip at the foot of a category frame
constexpr int StripBottom = 87;
constexpr int ButtonHeight = 66;

QImage opaque(int w, int h) {
    return QImage(w, h, QImage::Format_RGB32);
}

QImage transparent(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void fillRun(QPainter& p, int x, int w, int y0, int y1, const QColor& from, const QColor& to) {
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(QRect(x, y0, w, y1 - y0), g);
}

// The bar: out of sight at the top, the tab band, the panel. `edge` draws the left edge when true.
QImage bar(const SetColours& c, int width, bool edge) {
    QImage image = opaque(width, BarHeight);
    QPainter p(&image);
    p.fillRect(0, 0, width, HiddenBar, c.top);
    fillRun(p, 0, width, HiddenBar, HiddenBar + TabHeight, c.bandTop, c.bandBottom);
    fillRun(p, 0, width, HiddenBar + TabHeight, BarHeight, c.panelTop, c.panelBottom);
    if (edge)
        p.fillRect(0, HiddenBar, 1, BarHeight - HiddenBar, c.frameEdge);
    return image;
}

// A whole category frame of the given width; the pieces are cut from it.
QImage frame(const SetColours& c, bool hover, int width) {
    const QColor edge = hover ? c.hoverEdge : c.frameEdge;
    QImage image = opaque(width, FrameHeight);
    QPainter p(&image);
    fillRun(p, 0, width, 0, FrameHeight, c.panelTop, c.panelBottom);
    fillRun(p, 1, width - 3, 1, StripTop, hover ? c.hoverTop : c.frameTop,
            hover ? c.hoverBottom : c.frameBottom);
    fillRun(p, 1, width - 3, StripTop, StripBottom, hover ? c.hoverStripTop : c.stripTop,
            hover ? c.hoverStripBottom : c.stripBottom);
    p.fillRect(1, StripBottom, width - 3, FrameHeight - 1 - StripBottom,
               hover ? c.hoverBottom : c.frameBottom);
    // The border, with its corners cut so that the frame looks rounded; the last column stays panel.
    p.fillRect(2, 0, width - 5, 1, edge);
    p.fillRect(2, FrameHeight - 1, width - 5, 1, edge);
    p.fillRect(0, 2, 1, FrameHeight - 4, edge);
    p.fillRect(width - 2, 2, 1, FrameHeight - 4, edge);
    p.fillRect(1, 1, 1, 1, edge);
    p.fillRect(width - 3, 1, 1, 1, edge);
    p.fillRect(1, FrameHeight - 2, 1, 1, edge);
    p.fillRect(width - 3, FrameHeight - 2, 1, 1, edge);
    return image;
}

// A whole tab of the given width, open at its foot; the pieces are cut from it.
QImage tab(const SetColours& c, bool hover, int width) {
    QImage image = opaque(width, TabHeight);
    QPainter p(&image);
    fillRun(p, 0, width, 0, TabHeight, c.bandTop, c.bandBottom);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0.5, 1.5, width - 1.0, TabHeight + 6.0), 4, 4);
    QLinearGradient g(0, 1, 0, TabHeight);
    g.setColorAt(0, hover ? c.overTop : c.tabTop);
    g.setColorAt(1, hover ? c.overBottom : c.tabBottom);
    if (hover)
        g.setColorAt(0.78, c.overBottom);
    if (hover)
        g.setColorAt(1, c.overGlow);
    p.setPen(QPen(hover ? c.overEdge : c.tabEdge, 1));
    p.setBrush(g);
    p.drawPath(shape);
    return image;
}

QImage cut(const QImage& whole, int x, int w) {
    return whole.copy(x, 0, w, whole.height());
}

QImage dialogButton(const SetColours& c, int look) {
    QImage image = opaque(15, 14);
    QPainter p(&image);
    if (look == 2) {
        fillRun(p, 0, 15, 0, 14, QColor(255, 240, 170), QColor(255, 208, 90));
        p.setPen(QColor(200, 140, 40));
        p.drawRect(0, 0, 14, 13);
    } else {
        fillRun(p, 0, 15, 0, 14, look == 1 ? c.hoverStripTop : c.stripTop,
                look == 1 ? c.hoverStripBottom : c.stripBottom);
    }
    const QColor mark = look == 0 ? c.dialog : c.dialogOn;
    p.setPen(mark);
    p.drawLine(4, 4, 9, 4); // the corner mark of a dialog launcher
    p.drawLine(4, 4, 4, 9);
    p.drawLine(6, 6, 10, 10); // and its arrow
    p.drawLine(10, 7, 10, 10);
    p.drawLine(7, 10, 10, 10);
    return image;
}

// The more-arrow. The black and silver sets share one pair: both draw it on a silver panel.
QImage glip(const SetColours& c, const QString& type, bool on) {
    const bool shared = type == QLatin1String("BLACK") || type == QLatin1String("SILVER");
    const bool opaqueSet = type == QLatin1String("GREEN");
    QImage image = opaqueSet ? opaque(5, 4) : transparent(5, 4);
    if (opaqueSet)
        image.fill(c.frameBottom);
    QPainter p(&image);
    const QColor colour = shared ? (on ? QColor(32, 36, 42) : QColor(76, 83, 92)) : (on ? c.glipOn : c.glip);
    p.fillRect(0, 0, 5, 1, colour);
    p.fillRect(1, 1, 3, 1, colour);
    p.fillRect(2, 2, 1, 1, colour);
    return image;
}

// The button frames: hover pale yellow to gold, pressed orange; the same in every set.
QImage buttonPiece(bool pressed, int piece) {
    const QColor top = pressed ? QColor(255, 206, 140) : QColor(255, 252, 222);
    const QColor bottom = pressed ? QColor(248, 152, 62) : QColor(255, 220, 120);
    const QColor edge = pressed ? QColor(194, 118, 48) : QColor(222, 190, 98);
    const int width = piece == 1 ? 49 : 3;
    QImage image = piece == 1 ? opaque(width, ButtonHeight) : transparent(width, ButtonHeight);
    QPainter p(&image);
    fillRun(p, 0, width, 0, ButtonHeight, top, bottom);
    p.fillRect(0, 0, width, 1, edge);
    p.fillRect(0, ButtonHeight - 1, width, 1, edge);
    if (piece != 1) {
        const int outer = piece == 0 ? 0 : 2;
        const int inner = piece == 0 ? 1 : 1;
        p.fillRect(outer, 1, 1, ButtonHeight - 2, edge);
        p.end();
        // Rounded corners: the outermost corner pixels are transparent, the next ones take the edge.
        image.setPixelColor(outer, 0, Qt::transparent);
        image.setPixelColor(outer, ButtonHeight - 1, Qt::transparent);
        image.setPixelColor(outer, 1, edge);
        image.setPixelColor(inner, 0, edge);
    }
    return image;
}

QImage windowBackground(const SetColours& c, const QString& type) {
    if (type == QLatin1String("SILVER")) {
        QImage image = opaque(1, 1);
        image.fill(c.windowBack);
        return image;
    }
    QImage image = opaque(499, 157);
    image.fill(c.windowBack);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.moveTo(0, 0);
    band.lineTo(499, 0);
    band.quadTo(260, 30, 0, 150);
    band.closeSubpath();
    QLinearGradient g(0, 0, 300, 120);
    g.setColorAt(0, c.windowBand);
    g.setColorAt(1, c.windowBack);
    p.fillPath(band, g);
    return image;
}

QImage drawPicture(const QString& type, int id) {
    const SetColours c = coloursOf(type);
    switch (id) {
    case 101:
        return bar(c, 11, false);
    case 102:
        return bar(c, 7, true);
    case 103:
        // The right end piece stays where the layout puts it, over the first tab and the panel: it carries
        // no edge of its own, so it never draws a line across them.
        return bar(c, 7, false);
    case 118:
    case 119:
    case 120:
        return dialogButton(c, id - 118);
    case 121:
        return cut(frame(c, false, 14), 0, 4);
    case 122:
        return cut(frame(c, false, 14), 4, 5);
    case 123:
        return cut(frame(c, false, 14), 9, 5);
    case 124:
        return cut(frame(c, true, 13), 0, 4);
    case 125:
        return cut(frame(c, true, 13), 4, 4);
    case 126:
        return cut(frame(c, true, 13), 8, 5);
    case 127:
        return cut(tab(c, false, 38), 0, 10);
    case 128:
        return cut(tab(c, false, 38), 10, 18);
    case 129:
        return cut(tab(c, false, 38), 28, 10);
    case 130:
        return cut(tab(c, true, 57), 0, 10);
    case 131:
        return cut(tab(c, true, 57), 10, 37);
    case 132:
        return cut(tab(c, true, 57), 47, 10);
    case 133:
    case 134:
        return glip(c, type, id == 134);
    case 135:
    case 136:
    case 137:
        return buttonPiece(true, id - 135);
    case 138:
    case 139:
    case 140:
        return buttonPiece(false, id - 138);
    case 141:
        return windowBackground(c, type);
    default:
        return {};
    }
}

bool knownType(const QString& type) {
    return type == QLatin1String("BLACK") || type == QLatin1String("BLUE") ||
           type == QLatin1String("SILVER") || type == QLatin1String("GREEN");
}

// The file format of a picture: the green set is mostly JPEG; the rest keep a lossless format.
const char* formatOf(const QString& type, int id) {
    const bool lossless = id == 120 || (id >= 135 && id <= 140);
    return type == QLatin1String("GREEN") && !lossless ? "JPG" : "PNG";
}

} // namespace

QByteArray ribbonResourceBytes(const QString& type, int id) {
    if (!knownType(type))
        return {};
    static QHash<QString, QByteArray> store;
    const QString key = type + QLatin1Char('/') + QString::number(id);
    const auto found = store.constFind(key);
    if (found != store.constEnd())
        return *found;

    QByteArray bytes;
    const QImage picture = drawPicture(type, id);
    if (!picture.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, formatOf(type, id), 95);
    }
    store.insert(key, bytes);
    return bytes;
}

} // namespace tiv::shell
