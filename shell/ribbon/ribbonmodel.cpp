/*
 * Turns the tables of tabs, categories and buttons into placed elements and decides what the
 * pointer does to them. The Add methods only fill the tables; Refresh then builds the tabs, and
 * after them the categories and buttons of the selected tab. Elements live in a map, while a
 * separate list keeps the stacking order that hit testing walks from the front. Piece sizes come
 * from the loaded theme, so a theme change needs a Refresh to reach tabs, categories and buttons.
 * Highlights only switch visibility, and a completed click ends in a callback.
 */
#include "shell/ribbon/ribbonmodel.h"

#include "platform/sys/error.h"
#include "shell/ribbon/ribbonimagelist.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace tiv::shell {

namespace {

using K = RibbonElementKind;

// These measures are twips from the control's top left corner. CatTop equals TabHeight, so the
// categories begin right below the tab row, and the button area starts at 360 + 60 = 420.
constexpr int TabRowTop = 0;
constexpr int TabCaptionTop = 60;
constexpr int TabHeight = 360;
constexpr int FirstTabLeft = 90;
constexpr int CatTop = 360;
constexpr int CatCaptionTop = 1400;
constexpr int CatFrameHeight = 1335;
constexpr int CatMouseHeight = 1350;
constexpr int FirstCatLeft = 120;
constexpr int ButtonOffset = 60;
constexpr int ButtonHeight = 990;
constexpr int ButtonGap = 30;
constexpr int IconOffset = 90;
constexpr int BarraRightLeft = 480;

const QString CrLf = QStringLiteral("\r\n");

QString oneLine(QString text) {
    return text.replace(CrLf, QStringLiteral(" "));
}

// The lines of a button caption: a CR LF pair, or a lone CR or LF, starts a new line.
QStringList linesOf(const QString& text) {
    QString t = text;
    // The pair has to go first; otherwise its CR and LF would each start a line. "A\r\nB" and
    // "A\rB" both give two lines.
    t.replace(CrLf, QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

int whole(double twips) {
    return static_cast<int>(std::lround(twips));
}

// Works in pixels: the widest line gives the width, the number of lines the height. An empty list
// still gets the height of one line.
QSize defaultMeasure(RibbonElementKind kind, const QStringList& lines) {
    const QFontMetrics fm(RibbonModel::captionFont(kind));
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    return QSize(width, fm.height() * static_cast<int>(std::max<qsizetype>(1, lines.size())));
}

} // namespace

RibbonModel::RibbonModel()
    : measure_(defaultMeasure) {
    // Creation order is stacking order, so BarraLeft ends up in front of the other two. Layouts
    // never discard these three, and whatever they add goes on top, which keeps the bar at the
    // back.
    RibbonElement& bar = make(K::Barra2, 0);
    bar.left = 0;
    bar.top = BarTop;
    bar.width = BarWidth;
    bar.height = BarHeight;
    bar.visible = true;
    RibbonElement& right = make(K::BarraRight, 0);
    right.left = BarraRightLeft;
    right.top = BarTop;
    right.visible = true;
    RibbonElement& left = make(K::BarraLeft, 0);
    left.left = 0;
    left.top = BarTop;
    left.visible = true;
}

QFont RibbonModel::captionFont(RibbonElementKind kind) {
    QFont font(QStringLiteral("Verdana"));
    // The hint picks a sans serif face where Verdana is not installed. Caption widths set the
    // layout, so another face also changes the width of tabs and buttons.
    font.setStyleHint(QFont::SansSerif);
    // 9.75 and 6.75 points at 96 dots per inch.
    font.setPixelSize(kind == K::Button_Caption ? 9 : 13);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// ---- tables

void RibbonModel::AddTab(const QString& zID, const QString& zCaption) {
    if (NumTabs() >= MaxTabs)
        throw Error(9, QStringLiteral("Indice non incluso nell'intervallo"));
    tabs_.push_back({zID, oneLine(zCaption)});
    // The first tab with a non-empty ID becomes the selected one, so the first Refresh has
    // categories to show without a click.
    if (selectedTab_.isEmpty())
        selectedTab_ = zID;
}

void RibbonModel::AddCat(const QString& zID, const QString& zTab, const QString& zCaption, bool zDlgButton) {
    // The tab ID is not checked here. A category naming an unknown tab is stored and simply not
    // collected by a layout.
    if (NumCats() >= MaxCats)
        throw Error(9, QStringLiteral("Indice non incluso nell'intervallo"));
    cats_.push_back({zID, zTab, oneLine(zCaption), zDlgButton});
}

void RibbonModel::AddButton(const QString& zID, const QString& zSubCat, const QString& zCaption, int zPicture,
                            bool zMore, const QString& zToolTip) {
    if (NumButtons() >= MaxButtons)
        throw Error(9, QStringLiteral("Indice non incluso nell'intervallo"));
    if (!imageList_)
        throw Error::standard(err::ObjectNotSet);
    RibbonButton b;
    b.ButtonID = zID;
    b.ButtonSubCat = zSubCat;
    b.ButtonCaption = zCaption;
    // Without a tooltip the caption serves, on one line: "Open\r\nfile" becomes "Open file". The
    // caption itself keeps its line breaks for the layout.
    b.ButtonToolTip = zToolTip.isEmpty() ? oneLine(zCaption) : oneLine(zToolTip);
    // The icon is fetched now and not during layout. A wrong position throws before the button is
    // stored, so the table stays unchanged.
    b.ButtonPicture = imageList_->picture(zPicture);
    b.ButtonMore = zMore;
    buttons_.push_back(std::move(b));
}

// ---- theme

void RibbonModel::setTheme(int New_Theme) {
    // Values outside 0 to 3 fall back to 0, so both -1 and 4 select theme 0.
    theme_ = (New_Theme < 0 || New_Theme > 3) ? 0 : New_Theme;
    CaricaTema(theme_, loaded_);
    // The background bar shows the new pictures at once.
    for (K kind : {K::Barra2, K::BarraLeft, K::BarraRight}) {
        RibbonElement& e = at(kind, 0);
        e.picture = loaded_.picture(kind);
        // Barra2 is stretched and keeps the size set in the constructor; the two end pieces take
        // the size of their new pictures.
        if (kind != K::Barra2) {
            e.width = e.picture.width() * TwipsPerPixel;
            e.height = e.picture.height() * TwipsPerPixel;
        }
    }
}

// Just stores the two values: no range check and no loading of pictures, both of which setTheme
// does.
void RibbonModel::readProperties(int theme, bool buttonCenter) {
    theme_ = theme;
    buttonCenter_ = buttonCenter;
}

// ---- elements

RibbonElement& RibbonModel::make(RibbonElementKind kind, int index) {
    const Key key = keyOf(kind, index);
    RibbonElement e;
    e.kind = kind;
    e.index = index;
    // An icon gets its picture from its button later. Captions and hit areas have no picture and
    // keep zero size until the layout sets one.
    if (roleOf(kind) == RibbonElementRole::Picture && kind != K::Button_Icon) {
        e.picture = loaded_.picture(kind);
        e.width = e.picture.width() * TwipsPerPixel;
        e.height = e.picture.height() * TwipsPerPixel;
    }
    elements_.insert_or_assign(key, std::move(e));
    auto place = places_.find(key);
    // The old entry leaves the list before the new one goes in; otherwise the key would stand in
    // the stack twice.
    if (place != places_.end())
        stack_.erase(place->second);
    // The stored list iterator stays valid while other entries come and go, so toFront and discard
    // reach an entry without searching.
    places_[key] = stack_.insert(stack_.end(), key);
    return elements_.at(key);
}

RibbonElement* RibbonModel::find(RibbonElementKind kind, int index) {
    auto it = elements_.find(keyOf(kind, index));
    return it == elements_.end() ? nullptr : &it->second;
}

RibbonElement& RibbonModel::at(RibbonElementKind kind, int index) {
    // For elements known to exist: a missing key throws, whereas find returns null.
    return elements_.at(keyOf(kind, index));
}

const RibbonElement* RibbonModel::element(RibbonElementKind kind, int index) const {
    auto it = elements_.find(keyOf(kind, index));
    return it == elements_.end() ? nullptr : &it->second;
}

void RibbonModel::discard(RibbonElementKind first, RibbonElementKind last, int count) {
    // Both ends are included, and the loop relies on each family being consecutive in the enum.
    // The count must be that of the layout being removed, so callers reset their counters
    // afterwards.
    for (int k = static_cast<int>(first); k <= static_cast<int>(last); ++k) {
        for (int i = 0; i < count; ++i) {
            const Key key = keyOf(static_cast<K>(k), i);
            auto place = places_.find(key);
            if (place == places_.end())
                continue;
            // Stack, places and elements must lose the key together, because stackingOrder and
            // hitTest look up every stacked key in the element map.
            stack_.erase(place->second);
            places_.erase(place);
            elements_.erase(key);
        }
    }
}

void RibbonModel::toFront(RibbonElementKind kind, int index) {
    auto place = places_.find(keyOf(kind, index));
    if (place == places_.end())
        return;
    // Splicing moves the list node itself, so the iterator kept in places_ remains correct.
    stack_.splice(stack_.end(), stack_, place->second);
}

void RibbonModel::setCaption(RibbonElement& e, const QString& text, const QStringList& lines) {
    e.text = text;
    e.lines = lines;
    // Measured in pixels, stored in twips. The position is left to the caller, which often needs
    // this width first.
    const QSize size = measure_(e.kind, lines);
    e.width = size.width() * TwipsPerPixel;
    e.height = size.height() * TwipsPerPixel;
}

bool RibbonModel::shows(RibbonElementKind kind, int index) const {
    const RibbonElement* e = element(kind, index);
    return e && e->visible;
}

void RibbonModel::show(RibbonElementKind kind, int index, bool visible) {
    if (RibbonElement* e = find(kind, index))
        e->visible = visible;
}

// Runs from back to front. The pointers refer to the model's own elements, so a list must not be
// kept across a layout, which discards them.
QList<const RibbonElement*> RibbonModel::stackingOrder() const {
    QList<const RibbonElement*> order;
    order.reserve(static_cast<qsizetype>(stack_.size()));
    for (Key key : stack_)
        order.append(&elements_.at(key));
    return order;
}

const RibbonElement* RibbonModel::hitTest(QPoint at) const {
    // The frontmost visible element wins, whatever its role, so a caption lying above a hit area
    // would swallow the pointer. The layout therefore raises hit areas after the pieces they
    // cover.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        const RibbonElement& e = elements_.at(*it);
        if (e.visible && e.contains(at.x(), at.y()))
            return &e;
    }
    return nullptr;
}

// ---- layout

int RibbonModel::heightTwips() const {
    return element(K::Barra2)->height + BarTop;
}

void RibbonModel::Refresh() {
    DisegnaSchede();
    DisegnaCategorie();
}

void RibbonModel::DisegnaSchede() {
    // Uses the group count of the previous layout, so it must come before the reset to 0.
    discard(K::Tab_left, K::TabMouse, tabGroups_);
    tabGroups_ = 0;
    bool selectedShown = false;
    for (int i = 0; i < NumTabs(); ++i) {
        for (int k = static_cast<int>(K::Tab_left); k <= static_cast<int>(K::TabMouse); ++k)
            make(static_cast<K>(k), i);
        tabGroups_ = i + 1;
        RibbonElement& left = at(K::Tab_left, i);
        RibbonElement& center = at(K::Tab_center, i);
        RibbonElement& right = at(K::Tab_right, i);
        RibbonElement& caption = at(K::Tab_caption, i);
        RibbonElement& mouse = at(K::TabMouse, i);

        if (i == 0) {
            left.left = FirstTabLeft;
        } else {
            const RibbonElement& previous = at(K::Tab_right, i - 1);
            // Tabs stand edge to edge: each begins where the right piece of its predecessor ends.
            left.left = previous.left + previous.width;
        }
        mouse.left = left.left;
        mouse.top = TabRowTop;
        mouse.height = TabHeight;
        caption.top = TabCaptionTop;
        for (K piece : {K::Tab_left, K::Tab_center, K::Tab_right, K::Tab_left_over, K::Tab_center_over,
                        K::Tab_right_over})
            at(piece, i).top = TabRowTop;
        center.height = TabHeight;
        setCaption(caption, tabs_[i].TabCaption, {tabs_[i].TabCaption});
        // The caption has to be measured first, as it sets the width of the centre. With left 90,
        // end pieces of 60 each and a caption of 600, the centre starts at 150, the right piece at
        // 750, the next tab at 810, and the hit area is 720 wide.
        center.width = caption.width;
        center.left = left.left + left.width;
        caption.left = center.left;
        right.left = center.left + center.width;
        RibbonElement& centerOver = at(K::Tab_center_over, i);
        centerOver.width = center.width;
        centerOver.height = TabHeight;
        centerOver.left = center.left;
        at(K::Tab_left_over, i).left = left.left;
        at(K::Tab_right_over, i).left = right.left;
        mouse.width = left.width + right.width + center.width;

        caption.color = TabForeColor();
        caption.visible = true;
        // If several tabs share the selected ID, only the first is drawn as selected.
        if (!selectedShown && tabs_[i].TabID == selectedTab_) {
            selectedShown = true;
            center.visible = left.visible = right.visible = true;
            caption.color = TabSelForeColor();
        }
        mouse.visible = true;
        // The hit area goes last so that it lies over the caption and pieces and receives the
        // pointer.
        for (K piece : {K::Tab_center, K::Tab_left, K::Tab_right, K::Tab_center_over, K::Tab_left_over,
                        K::Tab_right_over, K::Tab_caption, K::TabMouse})
            toFront(piece, i);
    }
}

void RibbonModel::DisegnaCategorie() {
    std::vector<int> collected;
    for (int i = 0; i < NumCats() && static_cast<int>(collected.size()) < MaxCats; ++i)
        if (!cats_[i].CatTab.isEmpty() && !selectedTab_.isEmpty() && cats_[i].CatTab == selectedTab_)
            collected.push_back(i);

    discard(K::Cat_Left_off, K::Cat_Dlg_over, catGroups_);
    discard(K::Button_left, K::ButMouse, buttonGroups_);
    catGroups_ = 0;
    buttonGroups_ = 0;

    for (int c = 0; c < static_cast<int>(collected.size()); ++c) {
        const RibbonCat& cat = cats_[collected[c]];
        for (int k = static_cast<int>(K::Cat_Left_off); k <= static_cast<int>(K::Cat_Dlg_over); ++k)
            make(static_cast<K>(k), c);
        catGroups_ = c + 1;

        for (K piece : {K::Cat_Left_off, K::Cat_Center_off, K::Cat_Right_off, K::Cat_Left_on,
                        K::Cat_Center_on, K::Cat_Right_on, K::CatMouse})
            at(piece, c).top = CatTop;
        at(K::Cat_Center_off, c).height = CatFrameHeight;
        at(K::Cat_Center_on, c).height = CatFrameHeight;
        at(K::CatMouse, c).height = CatMouseHeight;

        RibbonElement& left = at(K::Cat_Left_off, c);
        if (c == 0) {
            left.left = FirstCatLeft;
        } else {
            const RibbonElement& previous = at(K::Cat_Right_off, c - 1);
            left.left = previous.left + previous.width;
        }
        at(K::CatMouse, c).left = left.left;

        RibbonElement& caption = at(K::Cat_Caption, c);
        setCaption(caption, cat.CatCaption, {cat.CatCaption});
        caption.tag = cat.CatID;
        caption.top = CatCaptionTop;
        caption.color = loaded_.colours.catCaption;

        at(K::Cat_Center_off, c).left = left.left + left.width;
        // The buttons come before the category's final width because that width depends on their
        // row, which starts at the left edge of the centre piece.
        const int w = DisegnaPulsanti(cat.CatID, at(K::Cat_Center_off, c).left, c);

        // The groups may have moved in the table while the buttons were made.
        RibbonElement& center = at(K::Cat_Center_off, c);
        RibbonElement& right = at(K::Cat_Right_off, c);
        RibbonElement& dlg = at(K::Cat_Dlg, c);
        RibbonElement& cap = at(K::Cat_Caption, c);
        // The centre must hold the caption plus any dialog button, or the button row if that is
        // wider. With caption 600, dialog button 225 and a row of 1500, the width is 1500 and the
        // caption starts 450 in. With a row of 700 the width is 825 and the caption sits at the
        // left, clear of the dialog button.
        center.width = cap.width + (cat.CatDlgButton ? dlg.width : 0);
        if (center.width < w) {
            center.width = w;
            cap.left = whole(center.left + (center.width - cap.width) / 2.0);
        } else {
            cap.left = center.left;
        }
        right.left = center.left + center.width;
        RibbonElement& centerOn = at(K::Cat_Center_on, c);
        centerOn.width = center.width;
        centerOn.left = center.left;
        at(K::Cat_Left_on, c).left = at(K::Cat_Left_off, c).left;
        at(K::Cat_Right_on, c).left = right.left;
        RibbonElement& mouse = at(K::CatMouse, c);
        mouse.width = at(K::Cat_Left_off, c).width + right.width + center.width;

        cap.visible = true;
        at(K::Cat_Left_off, c).visible = true;
        center.visible = true;
        right.visible = true;
        mouse.visible = true;
        for (K piece : {K::Cat_Center_off, K::Cat_Left_off, K::Cat_Right_off, K::Cat_Center_on,
                        K::Cat_Left_on, K::Cat_Right_on, K::Cat_Caption, K::CatMouse})
            toFront(piece, c);

        // The dialog button's right edge reaches 15 twips into the right piece, and its bottom
        // edge stays 60 twips above the bottom of that piece.
        dlg.left = right.left - dlg.width + 15;
        dlg.top = right.top + right.height - (dlg.height + 60);
        for (K piece : {K::Cat_Dlg_on, K::Cat_Dlg_over}) {
            at(piece, c).left = dlg.left;
            at(piece, c).top = dlg.top;
        }
        dlg.visible = cat.CatDlgButton;
        // Raised after CatMouse, which would otherwise take the pointer from them. Their mutual
        // order matters too: Cat_Dlg_on covers Cat_Dlg, and Cat_Dlg_over covers both, so a visible
        // later stage is the one that is hit.
        for (K piece : {K::Cat_Dlg, K::Cat_Dlg_on, K::Cat_Dlg_over})
            toFront(piece, c);
    }

    // Each category raised its CatMouse after its buttons were made, so that area now covers them.
    // Raising the buttons once all categories are done puts them in front again, with ButMouse
    // topmost.
    for (int b = 0; b < buttonGroups_; ++b) {
        for (K piece : {K::Button_left, K::Button_center, K::Button_right, K::Button_left_over,
                        K::Button_center_over, K::Button_right_over})
            show(piece, b, false);
        for (K piece :
             {K::Button_left, K::Button_right, K::Button_center, K::Button_left_over, K::Button_right_over,
              K::Button_center_over, K::Button_Icon, K::Button_Caption, K::Glip_off, K::Glip_on, K::ButMouse})
            toFront(piece, b);
    }
}

// Lays out one category's buttons from x rightwards and returns the width of the row in twips; c
// is the category's display index.
int RibbonModel::DisegnaPulsanti(const QString& catId, int x, int c) {
    std::vector<int> collected;
    for (int i = 0; i < NumButtons() && static_cast<int>(collected.size()) < MaxButtons; ++i)
        if (buttons_[i].ButtonSubCat == catId)
            collected.push_back(i);

    int total = 0;
    for (int n = 0; n < static_cast<int>(collected.size()); ++n) {
        const RibbonButton& button = buttons_[collected[n]];
        // Button groups are numbered on across categories, while n restarts in each one. For n
        // above 0, group b - 1 is therefore the left neighbour in the same category.
        const int b = buttonGroups_;
        for (int k = static_cast<int>(K::Button_left); k <= static_cast<int>(K::ButMouse); ++k)
            make(static_cast<K>(k), b);
        buttonGroups_ = b + 1;

        RibbonElement& mouse = at(K::ButMouse, b);
        RibbonElement& left = at(K::Button_left, b);
        RibbonElement& center = at(K::Button_center, b);
        RibbonElement& right = at(K::Button_right, b);
        RibbonElement& icon = at(K::Button_Icon, b);
        RibbonElement& caption = at(K::Button_Caption, b);
        RibbonElement& glipOff = at(K::Glip_off, b);
        RibbonElement& glipOn = at(K::Glip_on, b);

        mouse.tag = button.ButtonID;
        // Ties the button to its category, for the highlighting in dispatchMove and for the
        // accessibility tree.
        center.tag = QString::number(c);
        mouse.top = CatTop + ButtonOffset;
        mouse.height = ButtonHeight;
        for (K piece : {K::Button_left, K::Button_center, K::Button_right, K::Button_left_over,
                        K::Button_center_over, K::Button_right_over})
            at(piece, b).top = mouse.top;
        center.height = ButtonHeight;
        at(K::Button_center_over, b).height = ButtonHeight;

        if (n == 0) {
            mouse.left = x;
        } else {
            const RibbonElement& previous = at(K::ButMouse, b - 1);
            mouse.left = previous.left + previous.width + ButtonGap;
        }
        left.left = mouse.left;
        at(K::Button_left_over, b).left = left.left;
        center.left = left.left + left.width;
        at(K::Button_center_over, b).left = center.left;

        setCaption(caption, button.ButtonCaption, linesOf(button.ButtonCaption));
        caption.color = loaded_.colours.buttonCaption;
        icon.picture = button.ButtonPicture;
        icon.width = icon.picture.width() * TwipsPerPixel;
        icon.height = icon.picture.height() * TwipsPerPixel;

        if (!buttonCenter_) {
            icon.top = center.top + IconOffset;
        } else {
            // Free height is what icon and caption leave. With height 990, icon 480 and caption
            // 165 it is 345, so the icon starts 172.5 below the centre piece's top at 420, rounded
            // to 593. With ButtonMore half a caption height is set aside for the glip: (345 -
            // 82.5) / 2 = 131.25, giving 551.
            const double free = center.height - (icon.height + caption.height);
            icon.top = button.ButtonMore ? whole(center.top + (free - caption.height / 2.0) / 2.0)
                                         : whole(center.top + free / 2.0);
        }
        caption.top = icon.top + icon.height;
        // The glip is centred in a strip as tall as the caption, directly below it.
        glipOff.top = whole(caption.top + caption.height + (caption.height - glipOff.height) / 2.0);
        glipOn.top = glipOff.top;

        int inner = 0;
        // The wider of caption and icon sets the inner width and the other is centred on it:
        // caption 600 and icon 480 put the icon 60 twips in.
        if (caption.width > icon.width) {
            caption.left = center.left;
            icon.left = whole(caption.left + (caption.width - icon.width) / 2.0);
            inner = caption.width;
        } else {
            icon.left = center.left;
            caption.left = whole(icon.left + (icon.width - caption.width) / 2.0);
            inner = icon.width;
        }
        glipOff.left = whole(caption.left + (caption.width - glipOn.width) / 2.0);
        glipOn.left = glipOff.left;

        center.width = inner;
        at(K::Button_center_over, b).width = inner;
        right.left = center.left + center.width;
        at(K::Button_right_over, b).left = right.left;
        mouse.width = left.width + center.width + right.width;

        mouse.toolTip = button.ButtonToolTip;
        icon.visible = true;
        caption.visible = true;
        mouse.visible = true;
        if (button.ButtonMore) {
            // A visible Glip_off also serves as the mark of a ButtonMore button: EvidenziaPulsante
            // tests it before it touches Glip_on.
            glipOff.visible = true;
            toFront(K::Glip_off, b);
            toFront(K::Glip_on, b);
        }
        total += mouse.width + ButtonGap;
    }
    // Drops the gap after the last button: widths 600 and 500 give 1130. Without buttons the
    // result is -30, which is below any caption width, so the caption then sets the category's
    // width.
    return total - ButtonGap;
}

// ---- selection

void RibbonModel::selectTab(int i) {
    // Checked against the tabs laid out, not those in the table, so before the first Refresh every
    // index raises the error.
    if (i < 0 || i >= tabGroups_)
        throw Error(340, QStringLiteral("L'elemento %1 della matrice di controlli non esiste").arg(i));
    selectedIndex_ = i;
    EvidenziaScheda(-1);
    // The tabs keep their geometry, so switching the pieces' visibility and the caption colours is
    // enough; only the categories are built anew.
    for (int t = 0; t < tabGroups_; ++t) {
        if (t == i)
            continue;
        for (K piece : {K::Tab_left, K::Tab_center, K::Tab_right})
            show(piece, t, false);
        at(K::Tab_caption, t).color = TabForeColor();
    }
    at(K::Tab_caption, i).color = TabSelForeColor();
    for (K piece : {K::Tab_left, K::Tab_center, K::Tab_right})
        show(piece, i, true);
    // Must be set before DisegnaCategorie, which picks the categories by this ID.
    selectedTab_ = tabs_[i].TabID;
    DisegnaCategorie();
    if (onTabClick) {
        // The callback comes last, when the new layout is complete. The copy keeps both strings
        // alive if the handler adds tabs and the table moves in memory.
        const RibbonTab tab = tabs_[i];
        onTabClick(tab.TabID, tab.TabCaption);
    }
}

void RibbonModel::selectNextTab() {
    int i = selectedIndex_ + 1;
    // Wraps round: with 3 tabs, index 2 leads to 0, and selectPreviousTab leads from 0 to 2.
    // Without tabs both end in the error of selectTab.
    if (i >= NumTabs())
        i = 0;
    selectTab(i);
}

void RibbonModel::selectPreviousTab() {
    int i = selectedIndex_ - 1;
    if (i < 0)
        i = NumTabs() - 1;
    selectTab(i);
}

// ---- highlights

void RibbonModel::EvidenziaScheda(int n) {
    for (int t = 0; t < tabGroups_; ++t) {
        if (t != n && shows(K::Tab_center_over, t)) {
            for (K piece : {K::Tab_left_over, K::Tab_center_over, K::Tab_right_over})
                show(piece, t, false);
        }
    }
    // The selected tab, known by its visible Tab_center, gets no hover look.
    if (n >= 0 && n < tabGroups_ && !shows(K::Tab_center, n)) {
        for (K piece : {K::Tab_center_over, K::Tab_left_over, K::Tab_right_over})
            show(piece, n, true);
    }
}

// Lights category n and clears the others; -1 clears them all. A category with a dialog button
// shows Cat_Dlg_on while lit, which is the first stage of that button's highlight.
void RibbonModel::EvidenziaCategoria(int n) {
    for (int c = 0; c < catGroups_; ++c) {
        if (c != n && shows(K::Cat_Center_on, c)) {
            for (K piece : {K::Cat_Center_on, K::Cat_Left_on, K::Cat_Right_on})
                show(piece, c, false);
            if (shows(K::Cat_Dlg, c)) {
                show(K::Cat_Dlg_on, c, false);
                show(K::Cat_Dlg_over, c, false);
            }
        }
    }
    if (n >= 0 && n < catGroups_) {
        for (K piece : {K::Cat_Center_on, K::Cat_Left_on, K::Cat_Right_on})
            show(piece, n, true);
        if (shows(K::Cat_Dlg, n)) {
            show(K::Cat_Dlg_on, n, true);
            // Takes back the second stage on every call, so moving from the dialog button to
            // another place in the same category ends it.
            show(K::Cat_Dlg_over, n, false);
        }
    }
}

// Lights button n and clears the others, with -1 clearing all. The pieces named over are not
// touched here: they are the look of a held button, set by mouseDown and removed by mouseUp.
void RibbonModel::EvidenziaPulsante(int n) {
    for (int b = 0; b < buttonGroups_; ++b) {
        if (b != n && shows(K::Button_center, b)) {
            for (K piece : {K::Button_left, K::Button_right, K::Button_center})
                show(piece, b, false);
            if (shows(K::Glip_off, b))
                show(K::Glip_on, b, false);
        }
    }
    if (n >= 0 && n < buttonGroups_ && !shows(K::Button_left, n)) {
        for (K piece : {K::Button_left, K::Button_center, K::Button_right})
            show(piece, n, true);
        if (shows(K::Glip_off, n))
            show(K::Glip_on, n, true);
    }
}

void RibbonModel::clearAll() {
    EvidenziaScheda(-1);
    EvidenziaCategoria(-1);
    EvidenziaPulsante(-1);
}

// ---- pointer

void RibbonModel::dispatchMove(const RibbonElement& target, QPoint at) {
    const int i = target.index;
    switch (target.kind) {
    case K::TabMouse:
        EvidenziaScheda(i);
        EvidenziaCategoria(-1);
        EvidenziaPulsante(-1);
        break;
    case K::CatMouse:
    // First stage of the dialog button: lighting the category uncovers Cat_Dlg_on above Cat_Dlg,
    // so the next move at the same point hits Cat_Dlg_on instead.
    case K::Cat_Dlg:
        EvidenziaScheda(-1);
        EvidenziaCategoria(i);
        EvidenziaPulsante(-1);
        break;
    case K::Cat_Dlg_on:
        EvidenziaScheda(-1);
        EvidenziaCategoria(i);
        EvidenziaPulsante(-1);
        // Second stage. It must follow EvidenziaCategoria, which hides Cat_Dlg_over. Further moves
        // hit Cat_Dlg_over itself, fall to the default branch and leave it showing.
        show(K::Cat_Dlg_over, i, true);
        break;
    case K::ButMouse: {
        EvidenziaScheda(-1);
        const RibbonElement* center = element(K::Button_center, i);
        // A button keeps its category lit while the pointer is on it, since the button covers
        // CatMouse.
        EvidenziaCategoria(center ? center->tag.toInt() : -1);
        EvidenziaPulsante(i);
        break;
    }
    case K::BarraLeft:
    case K::BarraRight:
        clearAll();
        break;
    case K::Barra2:
        // The distance is measured from the point of the press, which stays fixed during the drag.
        if (dragging_ && onMoveWindow)
            onMoveWindow(at.x() - drag_.x(), at.y() - drag_.y());
        clearAll();
        break;
    default:
        break;
    }
}

void RibbonModel::mouseMove(QPoint at) {
    // While a mouse button is held, moves go to the element that was pressed, wherever the pointer
    // is. The capture is stored as kind and index because a layout may discard the element; the
    // lookup then gives null and the move is ignored.
    const RibbonElement* target =
        captured_ ? element(static_cast<K>(capture_ >> 16), int(capture_ & 0xffff)) : hitTest(at);
    if (target)
        dispatchMove(*target, at);
}

void RibbonModel::mouseDown(QPoint at, bool primary) {
    Q_UNUSED(primary);
    const RibbonElement* target = hitTest(at);
    if (!target)
        return;
    // Any mouse button captures and shows the held look; which one it was matters only on release.
    captured_ = true;
    capture_ = keyOf(target->kind, target->index);
    if (target->kind == K::ButMouse) {
        for (K piece : {K::Button_left_over, K::Button_center_over, K::Button_right_over})
            show(piece, target->index, true);
    } else if (target->kind == K::Barra2) {
        dragging_ = true;
        drag_ = at;
    }
}

void RibbonModel::mouseUp(QPoint at, bool primary) {
    if (!captured_)
        return;
    // Ended before the selection or a callback runs, so pointer events arriving from inside a
    // handler start without a capture.
    captured_ = false;
    const RibbonElement* target = element(static_cast<K>(capture_ >> 16), int(capture_ & 0xffff));
    if (!target)
        return; // discarded while the button was held
    const RibbonElementKind kind = target->kind;
    const int i = target->index;
    // The held look goes away wherever the release happens, even when it does not count as a
    // click.
    if (kind == K::ButMouse) {
        for (K piece : {K::Button_left_over, K::Button_center_over, K::Button_right_over})
            show(piece, i, false);
    } else if (kind == K::Barra2) {
        dragging_ = false;
    }
    // A click needs the primary button and a release over the element that was pressed; dragging
    // off it first cancels the click.
    if (!primary || hitTest(at) != target)
        return;
    switch (kind) {
    case K::TabMouse:
        selectTab(i);
        break;
    // Only the second stage counts as a click, so Cat_Dlg_over must already be showing at the
    // press. A press straight on Cat_Dlg or Cat_Dlg_on triggers nothing, which is why a simulated
    // click moves the pointer twice.
    case K::Cat_Dlg_over:
        if (onCatClick) {
            const RibbonElement& caption = *element(K::Cat_Caption, i);
            const QString id = caption.tag;
            const QString text = caption.text;
            onCatClick(id, text);
        }
        break;
    case K::ButMouse:
        if (onButtonClick) {
            // Copies: the owner may lay the ribbon out again from the handler.
            const QString id = target->tag;
            const QString text = element(K::Button_Caption, i)->text;
            onButtonClick(id, text);
        }
        break;
    default:
        break;
    }
}

} // namespace tiv::shell
