/*
 * Draws a side bar of foldable groups whose rows act as links or plain text. SideBar owns the
 * settings, the icons and the list of groups; a group owns its rows. A change of look runs
 * applyLook() from the bar down through groups to rows, and these take their colours from
 * lookColors(), worked out afresh at each call. Clicks travel the other way, as signals from row
 * to group to bar. Removed widgets leave the lists at once but are deleted later, since a click
 * handler may be what removes them.
 */
#include "platform/ui/sidebar.h"

#include "platform/sys/error.h"
#include "platform/ui/color.h"
#include "platform/ui/messages.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tiv::ui {

namespace {

// Rows a finger can hit.
constexpr int TouchRowHeight = 44;

// Groups and rows are found without regard to case, as icons are through their lower-case keys.
bool sameKey(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Goes from a at t = 0 to b at t = 1: black to white at 0.3 gives a grey of 0.3. Alpha is not
// carried over, so the result is opaque.
QColor blend(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Black or white, whichever reads on the given fill.
QColor readableOn(const QColor& fill) {
    // qGray weighs green most and blue least: pure red comes to 87 and takes white text, yellow
    // comes to 215 and takes black.
    return qGray(fill.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

// Active and Inactive get the same colour, so the text does not change when the window loses
// focus. Qt switches to the Disabled one by itself.
void setTextColor(QLabel* label, const QColor& color, const QColor& disabled) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, color);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    label->setPalette(palette);
}

void showIcon(QLabel* label, const QPixmap& pixmap, int pixels) {
    // A hidden label takes no room in the layout, so a caption without an icon starts at the left
    // margin.
    if (pixmap.isNull()) {
        label->clear();
        label->hide();
        return;
    }
    label->setPixmap(pixmap.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    label->setFixedSize(pixels, pixels);
    label->show();
}

QLabel* passiveLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    // Lets presses on the label reach the row or header beneath it, which handles the clicks.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A caption holding "<" or "&lt;" is shown as written and not read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The colours of one look, worked out from the bar's two colours and the palette.
struct SideBar::LookColors {
    // The header is filled with a gradient from top to bottom; equal colours give a plain band.
    QColor headerTop;
    QColor headerBottom;
    QColor headerText;
    QColor body; // may be transparent
    QColor link;
    QColor text;
    QColor disabled;
    int radius = 0;
};

// Nothing is cached: the result follows the present style, colours and palette, and is used both
// for labels and for painting.
SideBar::LookColors SideBar::lookColors() const {
    const QPalette& pal = palette();
    const QColor first = backgroundColor1();
    const QColor second = backgroundColor2();
    LookColors look;
    switch (style_) {
    case Flat: {
        // With two equal bar colours the band would vanish into the background, so it is darkened:
        // darker(125) takes a brightness of 240 to 192.
        const QColor band = second == first ? first.darker(125) : second;
        look.headerTop = look.headerBottom = band;
        look.headerText = readableOn(band);
        // Zero alpha makes the group skip its panel, so the rows stand on the bar itself and their
        // text is chosen to read on the first colour.
        look.body = Qt::transparent;
        look.text = look.link = readableOn(first);
        look.disabled = blend(look.text, first, 0.55);
        look.radius = 0;
        break;
    }
    case Strong:
        look.headerTop = pal.color(QPalette::Highlight);
        look.headerBottom = look.headerTop.darker(125);
        look.headerText = pal.color(QPalette::HighlightedText);
        look.body = pal.color(QPalette::Base);
        look.link = pal.color(QPalette::Link);
        look.text = pal.color(QPalette::Text);
        look.disabled = pal.color(QPalette::Disabled, QPalette::Text);
        look.radius = 10;
        break;
    default:
        look.headerTop = pal.color(QPalette::Base);
        look.headerBottom = blend(pal.color(QPalette::Base), first, 0.3);
        // The header text lies across the gradient, so its contrast is judged on the colour
        // halfway down.
        look.headerText = readableOn(blend(look.headerTop, look.headerBottom, 0.5));
        look.body = pal.color(QPalette::Base);
        // About 88% opaque: a little of the bar's background shows through the panel.
        look.body.setAlpha(225);
        look.link = pal.color(QPalette::Link);
        look.text = pal.color(QPalette::Text);
        look.disabled = pal.color(QPalette::Disabled, QPalette::Text);
        look.radius = 6;
        break;
    }
    return look;
}

// ---- SideBarItem ----

SideBarItem::SideBarItem(SideBarGroup* group, const QString& key)
    : QWidget(group)
    , group_(group)
    , key_(key)
    , icon_(passiveLabel(this))
    , text_(passiveLabel(this)) {
    setObjectName(key);
    text_->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(8);
    layout->addWidget(icon_, 0, Qt::AlignVCenter);
    layout->addWidget(text_, 1, Qt::AlignVCenter);
    icon_->setObjectName(QStringLiteral("icon"));
    // Stays hidden until applyLook() finds a pixmap for the icon key.
    icon_->hide();
}

void SideBarItem::setCaption(const QString& caption) {
    caption_ = caption;
    // Line breaks are turned into line feeds for the label, while caption_ keeps the text as
    // given.
    text_->setText(withLineFeeds(caption));
}

void SideBarItem::setKind(int kind) {
    // Anything but a link is shown as plain text.
    kind_ = kind == Link ? Link : Text;
    applyLook();
}

void SideBarItem::setIconKey(const QString& iconKey) {
    iconKey_ = iconKey;
    applyLook();
}

// Brings the row in line with the bar's settings and its own kind, hover and enabled state;
// setters and hover events call it after changing a field.
void SideBarItem::applyLook() {
    const SideBar* bar = group_->bar();
    const SideBar::LookColors look = bar->lookColors();
    const int pixels = SideBar::iconPixels(bar->taskItemIconSize());
    showIcon(icon_, bar->icon(iconKey_), pixels);
    // The icon sizes 16, 24 and 32 plus 12 give 28, 36 and 44, so the touch height is the minimum
    // for each of them.
    setMinimumHeight(qMax(TouchRowHeight, pixels + 12));
    setTextColor(text_, isLink() ? look.link : look.text, look.disabled);
    QFont font = text_->font();
    font.setUnderline(isLink() && hovered_ && isEnabled());
    text_->setFont(font);
    setCursor(isLink() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SideBarItem::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void SideBarItem::mouseReleaseEvent(QMouseEvent* event) {
    // Kept in a local and cleared first, so the row's state is settled before the click handler
    // runs.
    const bool wasPressed = pressed_;
    pressed_ = false;
    event->accept();
    // The release must fall inside the row: pressing, dragging off and letting go cancels the
    // click. The signal comes last, as its handler may remove this very row.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        isLink() && isEnabled())
        emit clicked(key_);
}

void SideBarItem::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    applyLook();
    QWidget::enterEvent(event);
}

void SideBarItem::leaveEvent(QEvent* event) {
    hovered_ = false;
    applyLook();
    QWidget::leaveEvent(event);
}

// ---- SideBarGroup ----

SideBarGroup::SideBarGroup(SideBar* bar, const QString& key)
    : QWidget(bar->content_)
    , bar_(bar)
    , key_(key)
    , header_(new QWidget(this))
    , headerIcon_(passiveLabel(header_))
    , headerText_(passiveLabel(header_))
    , arrow_(passiveLabel(header_))
    , body_(new QWidget(this))
    , bodyLayout_(new QVBoxLayout(body_)) {
    setObjectName(key);
    header_->setObjectName(QStringLiteral("header"));
    header_->setCursor(Qt::PointingHandCursor);
    QFont bold = headerText_->font();
    bold.setBold(true);
    headerText_->setFont(bold);
    arrow_->setFont(bold);
    auto* headerLayout = new QHBoxLayout(header_);
    headerLayout->setContentsMargins(10, 4, 10, 4);
    headerLayout->setSpacing(8);
    headerLayout->addWidget(headerIcon_, 0, Qt::AlignVCenter);
    headerLayout->addWidget(headerText_, 1, Qt::AlignVCenter);
    headerLayout->addWidget(arrow_, 0, Qt::AlignVCenter);
    bodyLayout_->setSpacing(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(body_);
    headerIcon_->setObjectName(QStringLiteral("icon"));
    headerIcon_->hide();
}

void SideBarGroup::setCaption(const QString& caption) {
    caption_ = caption;
    headerText_->setText(caption);
}

void SideBarGroup::setIconKey(const QString& iconKey) {
    iconKey_ = iconKey;
    applyLook();
}

void SideBarGroup::setHeading(const QString& heading) {
    heading_ = heading;
    updateTip();
}

void SideBarGroup::setDescription(const QString& description) {
    description_ = description;
    updateTip();
}

void SideBarGroup::updateTip() {
    // The line break goes in only between two texts: "A" and "B" give "A", a new line, "B", while
    // a description alone stands by itself.
    QString tip = heading_.trimmed();
    if (!description_.isEmpty())
        tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + description_;
    header_->setToolTip(tip);
}

// Folding hides the body but keeps its rows, so they come back unchanged.
void SideBarGroup::setExpanded(bool expanded) {
    expanded_ = expanded;
    body_->setVisible(expanded);
    arrow_->setText(expanded ? QStringLiteral("\u25B4") : QStringLiteral("\u25BE"));
    // The painted panel and the header's lower corners depend on expanded_, so a repaint is
    // needed.
    update();
}

// Adds a row or, when the key is already in this group, updates that row in place, keeping its
// position and its connection.
SideBarItem* SideBarGroup::addItem(const QString& key, const QString& caption, int kind,
                                   const QString& iconKey, const QString& tip) {
    SideBarItem* row = item(key);
    if (!row) {
        row = new SideBarItem(this, key);
        connect(row, &SideBarItem::clicked, this, &SideBarGroup::itemClicked);
        bodyLayout_->addWidget(row);
        items_.append(row);
    }
    row->setCaption(caption);
    // Kind and icon key are set directly and not through their setters, so the look is worked out
    // once, below.
    row->kind_ = kind == SideBarItem::Link ? SideBarItem::Link : SideBarItem::Text;
    row->iconKey_ = iconKey;
    row->setTipText(tip);
    row->applyLook();
    return row;
}

SideBarItem* SideBarGroup::item(const QString& key) const {
    for (SideBarItem* row : items_)
        if (sameKey(row->key(), key))
            return row;
    return nullptr;
}

bool SideBarGroup::removeItem(const QString& key) {
    SideBarItem* row = item(key);
    if (!row)
        return false;
    // Taken off the list before it is discarded, so lookups and applyLook() no longer reach it.
    items_.removeOne(row);
    bar_->discard(row);
    return true;
}

void SideBarGroup::clearItems() {
    // Empties the list first and works on the copy, so items_ holds no discarded row at any point
    // of the loop.
    const QList<SideBarItem*> rows = std::exchange(items_, {});
    for (SideBarItem* row : rows)
        bar_->discard(row);
}

void SideBarGroup::applyLook() {
    const SideBar::LookColors look = bar_->lookColors();
    const int pixels = SideBar::iconPixels(bar_->expandoIconSize());
    showIcon(headerIcon_, bar_->icon(iconKey_), pixels);
    header_->setMinimumHeight(qMax(TouchRowHeight, pixels + 12));
    setTextColor(headerText_, look.headerText, blend(look.headerText, look.headerBottom, 0.5));
    setTextColor(arrow_, look.headerText, blend(look.headerText, look.headerBottom, 0.5));
    // The post spacing is added inside the body, below the last row, so a folded group does not
    // show it.
    bodyLayout_->setContentsMargins(0, 4, 0, 4 + bar_->postSpacing());
    for (SideBarItem* row : items_)
        row->applyLook();
    update();
}

void SideBarGroup::paintEvent(QPaintEvent*) {
    const SideBar::LookColors look = bar_->lookColors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal r = look.radius;
    const QRectF all = rect();
    // A folded group or a transparent body gets no panel, and the bar's background stays visible.
    if (expanded_ && look.body.alpha() > 0) {
        QPainterPath panel;
        panel.addRoundedRect(all, r, r);
        painter.setBrush(look.body);
        painter.drawPath(panel);
    }
    // The header: rounded on top, and at the bottom too when the group is folded.
    const QRectF head = header_->geometry();
    QPainterPath band;
    band.addRoundedRect(head, r, r);
    // Squares the lower corners where the header meets the open body: for a header 44 high the
    // rectangle covers 22 to 44.
    if (expanded_ && r > 0)
        band.addRect(head.adjusted(0, head.height() / 2, 0, 0));
    // The rectangle overlaps the rounded one. With the default odd-even rule the overlap would be
    // cut out; the winding rule fills it.
    band.setFillRule(Qt::WindingFill);
    QLinearGradient fill(head.topLeft(), head.bottomLeft());
    fill.setColorAt(0, look.headerTop);
    fill.setColorAt(1, look.headerBottom);
    painter.setBrush(fill);
    painter.drawPath(band.simplified());
}

void SideBarGroup::mousePressEvent(QMouseEvent* event) {
    // The group toggles when both press and release fall on the header. Presses on a row are
    // accepted by the row and do not arrive here.
    headerPressed_ =
        event->button() == Qt::LeftButton && header_->geometry().contains(event->position().toPoint());
    event->accept();
}

void SideBarGroup::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = headerPressed_;
    headerPressed_ = false;
    event->accept();
    if (wasPressed && header_->geometry().contains(event->position().toPoint()))
        setExpanded(!expanded_);
}

// ---- SideBar ----

SideBar::SideBar(QWidget* parent)
    : QWidget(parent)
    , backColor1_(qint32(quint32(ButtonFaceColor)))
    , backColor2_(backColor1_)
    , scroll_(new QScrollArea(this))
    , content_(new QWidget)
    , contentLayout_(new QVBoxLayout(content_)) {
    // The stretch takes the spare height and keeps the groups at the top; it must remain the last
    // entry.
    contentLayout_->addStretch(1);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(content_);
    // The bar paints its own background; everything above it lets it show through.
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the background filling of its widget on.
    content_->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    applyLook();
}

SideBar::~SideBar() = default;

QSize SideBar::sizeHint() const {
    return {240, 480};
}

void SideBar::setAllowDrawing(bool allow) {
    allowDrawing_ = allow;
    setUpdatesEnabled(allow);
    if (allow)
        update();
}

// Adds a group or, for a known key, updates its caption and icon and leaves it folded or open as
// it was.
SideBarGroup* SideBar::addGroup(const QString& key, const QString& caption, const QString& iconKey) {
    SideBarGroup* found = group(key);
    if (!found) {
        found = new SideBarGroup(this, key);
        connect(found, &SideBarGroup::itemClicked, this, &SideBar::itemClicked);
        // Inserts just before the stretch: with two groups the count is 3, so the new one goes in
        // at index 2.
        contentLayout_->insertWidget(contentLayout_->count() - 1, found);
        groups_.append(found);
        found->setExpanded(true);
    }
    found->setCaption(caption);
    // Set directly for the same reason as in addItem: one applyLook() covers it.
    found->iconKey_ = iconKey;
    found->applyLook();
    return found;
}

SideBarGroup* SideBar::group(const QString& key) const {
    for (SideBarGroup* g : groups_)
        if (sameKey(g->key(), key))
            return g;
    return nullptr;
}

SideBarItem* SideBar::addItem(const QString& groupKey, const QString& key, const QString& caption, int kind,
                              const QString& iconKey, const QString& tip) {
    // Adding to an unknown group throws, while removeItem() answers false for one.
    SideBarGroup* g = group(groupKey);
    if (!g)
        throw Error(err::InvalidCall, QStringLiteral("Gruppo \"%1\" non presente nella barra").arg(groupKey),
                    QStringLiteral("SideBar"));
    return g->addItem(key, caption, kind, iconKey, tip);
}

// Keys are unique within a group, not across the bar; the first group that has the key wins.
SideBarItem* SideBar::item(const QString& key) const {
    for (SideBarGroup* g : groups_)
        if (SideBarItem* row = g->item(key))
            return row;
    return nullptr;
}

bool SideBar::removeGroup(const QString& key) {
    SideBarGroup* g = group(key);
    if (!g)
        return false;
    groups_.removeOne(g);
    discard(g);
    return true;
}

bool SideBar::removeItem(const QString& groupKey, const QString& key) {
    SideBarGroup* g = group(groupKey);
    return g && g->removeItem(key);
}

void SideBar::clear() {
    // The list is emptied before the widgets go. The rows are children of their groups and are
    // deleted with them.
    const QList<SideBarGroup*> all = std::exchange(groups_, {});
    for (SideBarGroup* g : all)
        discard(g);
}

// A removed group or item may be the one whose click is being handled right now, so it is taken out of
// sight at once and deleted later.
void SideBar::discard(QWidget* widget) {
    widget->hide();
    // Detaching also removes the widget from its layout; from here on the pending deleteLater() is
    // what frees it.
    widget->setParent(nullptr);
    widget->deleteLater();
}

void SideBar::setIcon(const QString& key, const QPixmap& pixmap) {
    // Replaces an icon of the same key. Refreshing the look lets groups and rows that already name
    // the key pick it up.
    icons_.insert(key.toLower(), pixmap);
    applyLook();
}

// An empty or unknown key gives a null pixmap, which showIcon() turns into a hidden label.
QPixmap SideBar::icon(const QString& key) const {
    return key.isEmpty() ? QPixmap() : icons_.value(key.toLower());
}

void SideBar::setMargin(int margin) {
    margin_ = qMax(0, margin);
    applyLook();
}

void SideBar::setPostSpacing(int spacing) {
    postSpacing_ = qMax(0, spacing);
    applyLook();
}

void SideBar::setExpandoIconSize(int code) {
    // Codes outside 0 to 2 are pulled to the nearest one, so 5 gives the largest size.
    expandoIconSize_ = qBound(0, code, 2);
    applyLook();
}

void SideBar::setTaskItemIconSize(int code) {
    taskItemIconSize_ = qBound(0, code, 2);
    applyLook();
}

// Turns size code 0, 1 or 2 into 16, 24 or 32 pixels; the bound keeps the index inside the table.
int SideBar::iconPixels(int code) {
    static constexpr int pixels[] = {16, 24, 32};
    return pixels[qBound(0, code, 2)];
}

void SideBar::setStyle(int style) {
    // An unknown style is ignored and the current one stays, unlike the size codes, which are
    // clamped.
    if (style < Classic || style > Strong)
        return;
    style_ = style;
    applyLook();
}

void SideBar::setBackColor1(qint64 color) {
    // Keeps the low 32 bits, so a colour passed as unsigned or as signed ends up the same:
    // 2147483663 is stored as -2147483633.
    backColor1_ = qint32(quint32(color));
    applyLook();
}

void SideBar::setBackColor2(qint64 color) {
    backColor2_ = qint32(quint32(color));
    applyLook();
}

// Resolved against the palette at each call, so the stored number may stand for a palette colour
// as well as a fixed one.
QColor SideBar::backgroundColor1() const {
    return colorFromBgr(backColor1_, palette());
}

QColor SideBar::backgroundColor2() const {
    return colorFromBgr(backColor2_, palette());
}

void SideBar::setBackgroundPicture(const QString& path) {
    backgroundPicture_ = path;
    // A file that cannot be loaded gives a null pixmap without an error, and paintEvent() then
    // draws the plain background.
    picture_ = path.isEmpty() ? QPixmap() : QPixmap(path);
    update();
}

void SideBar::setBackgroundPictureStretch(bool stretch) {
    pictureStretch_ = stretch;
    update();
}

void SideBar::setBackgroundPictureAlpha(int alpha) {
    pictureAlpha_ = qBound(0, alpha, 255);
    update();
}

// The one path by which a setting reaches the widgets: margins here, then the groups, which pass
// it on to their rows.
void SideBar::applyLook() {
    contentLayout_->setContentsMargins(margin_, margin_, margin_, margin_);
    // The margin serves as the gap between groups too.
    contentLayout_->setSpacing(margin_);
    for (SideBarGroup* g : groups_)
        g->applyLook();
    update();
}

// Paints the fill of the style first and the picture over it: Flat is one colour, Strong runs left
// to right, otherwise the gradient runs downwards.
void SideBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    const QColor first = backgroundColor1();
    const QColor second = backgroundColor2();
    switch (style_) {
    case Flat:
        painter.fillRect(area, first);
        break;
    case Strong: {
        QLinearGradient fill(area.topLeft(), area.topRight());
        fill.setColorAt(0, first);
        fill.setColorAt(1, second);
        painter.fillRect(area, fill);
        break;
    }
    default: {
        QLinearGradient fill(area.topLeft(), area.bottomLeft());
        fill.setColorAt(0, first);
        fill.setColorAt(1, second);
        painter.fillRect(area, fill);
        break;
    }
    }
    if (!picture_.isNull()) {
        // Turns 0 to 255 into an opacity from 0 to 1, so 51 gives 0.2 and the fill shows through
        // the picture.
        painter.setOpacity(pictureAlpha_ / 255.0);
        // Stretching fills the whole bar without keeping the picture's proportions; otherwise it
        // is repeated at its own size from the top left corner.
        if (pictureStretch_)
            painter.drawPixmap(area, picture_);
        else
            painter.drawTiledPixmap(area, picture_);
    }
}

} // namespace tiv::ui
