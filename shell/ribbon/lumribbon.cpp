/*
 * Shows a ribbon bar and passes user input to the model that holds its tabs, categories and
 * buttons. The model works in twips and the widget in pixels, so mouse positions are converted on
 * the way in and elements give their pixel rectangles for painting. What the model reports through
 * its callbacks leaves the widget as signals. Adding elements only fills the model; Refresh then
 * adjusts the height, refreshes the model and repaints.
 */
#include "shell/ribbon/lumribbon.h"

#include "platform/sys/error.h"
#include "shell/ribbon/ribbonaccessible.h"
#include "shell/ribbon/ribbonimagelist.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace tiv::shell {

namespace {

// Rounds to a whole pixel before scaling, so 10.6 pixels become 11 * TwipsPerPixel and the result
// always falls on a pixel boundary.
QPoint twipsOf(const QPointF& pixels) {
    return QPoint(qRound(pixels.x()) * TwipsPerPixel, qRound(pixels.y()) * TwipsPerPixel);
}

} // namespace

LumRibbon::LumRibbon(QWidget* parent)
    : QWidget(parent) {
    installaAccessibilitaRibbon();
    // Without tracking, Qt sends moves only while a button is held, and the model would not learn
    // of plain hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Tells Qt not to clear the background, so paintEvent has to cover the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    model_.onTabClick = [this](const QString& id, const QString& caption) { emit TabClick(id, caption); };
    model_.onCatClick = [this](const QString& id, const QString& caption) { emit CatClick(id, caption); };
    model_.onButtonClick = [this](const QString& id, const QString& caption) {
        emit ButtonClick(id, caption);
    };
    // The offsets arrive in twips; the integer division drops a remainder smaller than one pixel.
    // The top-level window moves, not the ribbon inside it.
    model_.onMoveWindow = [this](int dx, int dy) {
        QWidget* holder = window();
        holder->move(holder->pos() + QPoint(dx / TwipsPerPixel, dy / TwipsPerPixel));
    };
    fitHeight();
}

void LumRibbon::AddTab(const QString& zID, const QString& zCaption) {
    model_.AddTab(zID, zCaption);
}

void LumRibbon::AddCat(const QString& zID, const QString& zTab, const QString& zCaption, bool zDlgButton) {
    model_.AddCat(zID, zTab, zCaption, zDlgButton);
}

void LumRibbon::AddButton(const QString& zID, const QString& zSubCat, const QString& zCaption, int zPicture,
                          bool zMore, const QString& zToolTip) {
    model_.AddButton(zID, zSubCat, zCaption, zPicture, zMore, zToolTip);
}

void LumRibbon::Refresh() {
    fitHeight();
    model_.Refresh();
    update();
}

// Presses an element by sending the model the same calls as a real left click at its centre, so
// callbacks and state follow the mouse path. An unknown or hidden element is ignored.
void LumRibbon::premiElemento(RibbonElementKind kind, int index) {
    const RibbonElement* e = model_.element(kind, index);
    if (!e || !e->visible)
        return;
    // The point is taken before the model is called, and e is not used afterwards, since the click
    // may change the elements.
    const QPoint at = e->twips().center();
    model_.mouseMove(at);
    model_.mouseMove(at);
    model_.mouseDown(at, true);
    model_.mouseUp(at, true);
    update();
}

void LumRibbon::Resize() {
    fitHeight();
}

void LumRibbon::fitHeight() {
    // Fixes minimum and maximum height together, so a layout cannot stretch the bar.
    setFixedHeight(model_.heightTwips() / TwipsPerPixel);
}

void LumRibbon::setTheme(int New_Theme) {
    model_.setTheme(New_Theme);
    emit PropertyChanged(QStringLiteral("Theme"));
    update();
}

void LumRibbon::setNum1(int New_Tab) {
    model_.selectTab(New_Tab);
    update();
}

void LumRibbon::setButtonCenter(bool New_BC) {
    model_.setButtonCenter(New_BC);
    emit PropertyChanged(QStringLiteral("ButtonCenter"));
}

QImage LumRibbon::LoadBackground() const {
    return CaricaImmagineRisorsa(BackgroundPictureId, themeResourceType(model_.Theme()));
}

// An invalid colour in the model means none is set, and the widget's palette supplies it.
QColor LumRibbon::BackColor() const {
    const QColor c = model_.BackColor();
    return c.isValid() ? c : palette().color(QPalette::Button);
}

QColor LumRibbon::ForeColor() const {
    const QColor c = model_.ForeColor();
    return c.isValid() ? c : palette().color(QPalette::ButtonText);
}

QSize LumRibbon::sizeHint() const {
    return QSize(RibbonModel::BarWidth / TwipsPerPixel, height());
}

bool LumRibbon::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const RibbonElement* hit = model_.hitTest(twipsOf(help->pos()));
        // Only button areas with a text show a tip. Passing the element's rectangle makes Qt hide
        // the tip once the mouse leaves it.
        if (hit && hit->kind == RibbonElementKind::ButMouse && !hit->toolTip.isEmpty()) {
            QToolTip::showText(help->globalPos(), hit->toolTip, this, hit->pixels());
        } else {
            QToolTip::hideText();
            // Ignoring the event while returning true lets Qt offer the tip request to the parent
            // widget.
            e->ignore();
        }
        return true;
    }
    return QWidget::event(e);
}

void LumRibbon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), BackColor());
    const QColor windowText = palette().color(QPalette::WindowText);
    // Elements are drawn in the model's order, so later ones cover earlier ones. Hit areas are in
    // the list too but draw nothing.
    for (const RibbonElement* e : model_.stackingOrder()) {
        if (!e->visible)
            continue;
        switch (roleOf(e->kind)) {
        case RibbonElementRole::Picture:
            if (!e->picture.isNull())
                p.drawImage(e->pixels(), e->picture);
            break;
        case RibbonElementRole::Caption: {
            const QFont font = RibbonModel::captionFont(e->kind);
            const QFontMetrics fm(font);
            p.setFont(font);
            p.setPen(e->color.isValid() ? e->color : windowText);
            const QRect box = e->pixels();
            // The caption is already split into lines; each is centred in the box and starts one
            // font height below the one before.
            for (int line = 0; line < e->lines.size(); ++line)
                p.drawText(QRect(box.left(), box.top() + line * fm.height(), box.width(), fm.height()),
                           Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, e->lines[line]);
            break;
        }
        case RibbonElementRole::HitArea:
            break;
        }
    }
}

void LumRibbon::mouseMoveEvent(QMouseEvent* e) {
    model_.mouseMove(twipsOf(e->position()));
    update();
}

void LumRibbon::mousePressEvent(QMouseEvent* e) {
    // Other buttons are passed on as well, with false, and the model decides what they mean.
    model_.mouseDown(twipsOf(e->position()), e->button() == Qt::LeftButton);
    update();
}

void LumRibbon::mouseReleaseEvent(QMouseEvent* e) {
    model_.mouseUp(twipsOf(e->position()), e->button() == Qt::LeftButton);
    update();
}

void LumRibbon::keyPressEvent(QKeyEvent* e) {
    // Keeps only these four modifiers, so an extra flag such as the keypad one does not spoil the
    // exact comparisons below.
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool next = e->key() == Qt::Key_Tab && mods == Qt::ControlModifier;
    // Qt usually reports Shift+Tab as Backtab, so both keys are accepted for going back.
    const bool previous = (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
                          mods == (Qt::ControlModifier | Qt::ShiftModifier);
    if (!next && !previous) {
        QWidget::keyPressEvent(e);
        return;
    }
    try {
        if (next)
            model_.selectNextTab();
        else
            model_.selectPreviousTab();
    } catch (const Error&) {
        // No tab is laid out yet: the keys have nothing to select.
    }
    update();
}

void LumRibbon::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Does not loop: setting the height the widget already has causes no further resize.
    fitHeight();
}

} // namespace tiv::shell
