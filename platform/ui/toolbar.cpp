/*
 * Keeps a list of button records beside the actions of a Qt toolbar, so that forms can address
 * buttons by a position counted from 1 or by key. Adding a button creates the action, wires its
 * signals to ButtonClick and ButtonMenuClick, and appends the record. Calls that take a position
 * go through at(), which raises an error outside the range, while key lookups yield a position to
 * use with them. Records are only appended, so a position stays valid for the life of the toolbar.
 */
#include "platform/ui/toolbar.h"

#include "platform/sys/error.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace tiv::ui {

// The size after appending is the index of the new picture: the first one gets 1, which picture()
// maps back to element 0.
int ImageList::add(const QPixmap& picture) {
    pictures_ << picture;
    return int(pictures_.size());
}

QPixmap ImageList::picture(int index) const {
    return index >= 1 && index <= pictures_.size() ? pictures_.at(index - 1) : QPixmap();
}

ToolBar::ToolBar(QWidget* parent)
    : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// A separator kind is handed on, and its key, tooltip and image are dropped.
int ToolBar::addButton(const QString& key, Kind kind, const QString& tooltip, int image) {
    if (kind == Kind::Separator)
        return addSeparatorButton();
    Button b;
    b.position = int(buttons_.size()) + 1;
    b.key = key;
    b.toolTip = tooltip;
    b.kind = kind;
    // The icon is made now, so setting another image list later does not change existing buttons.
    // Index 0 yields an empty pixmap and thus no icon.
    b.action = addAction(images_ ? QIcon(images_->picture(image)) : QIcon(), key);
    b.action->setToolTip(tooltip);
    b.action->setCheckable(kind == Kind::Check);
    if (kind == Kind::DropDown) {
        // An action does not own its menu, so the toolbar becomes the parent that deletes it.
        b.menu = new QMenu(this);
        b.action->setMenu(b.menu);
        // This mode gives the arrow its own area: pressing the rest of the button still triggers
        // the action and reports ButtonClick.
        if (auto* w = qobject_cast<QToolButton*>(widgetForAction(b.action)))
            w->setPopupMode(QToolButton::MenuButtonPopup);
    }
    const int position = int(buttons_.size()) + 1;
    if (auto* w = widgetForAction(b.action))
        w->setObjectName(key);
    // The signal triggered follows a click but not setPressed, and for a two-state button it comes
    // after the change of state. The position is captured by value, and this-> is needed because
    // the parameter key hides the method.
    connect(b.action, &QAction::triggered, this,
            [this, position] { emit ButtonClick(position, this->key(position)); });
    if (b.menu)
        connect(b.menu, &QMenu::triggered, this, [this, position](QAction* entry) {
            emit ButtonMenuClick(position, entry->data().toString());
        });
    buttons_ << b;
    return position;
}

int ToolBar::addSeparatorButton() {
    Button b;
    b.position = int(buttons_.size()) + 1;
    b.kind = Kind::Separator;
    b.action = addSeparator();
    buttons_ << b;
    return int(buttons_.size());
}

// The reference points into the list, so it must not be kept across the adding of a button.
const ToolBar::Button& ToolBar::at(int position) const {
    if (position < 1 || position > buttons_.size())
        throw Error(35600, QStringLiteral("Indice non compreso nell'intervallo"));
    return buttons_.at(position - 1);
}

// Separators are skipped, as they carry no key. Nothing stops a key from being added twice; the
// first button then wins.
int ToolBar::position(const QString& key) const {
    for (qsizetype i = 0; i < buttons_.size(); ++i)
        if (buttons_.at(i).kind != Kind::Separator &&
            buttons_.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

int ToolBar::positionOf(const QString& key) const {
    const int p = position(key);
    if (p == 0)
        throw Error(35601, QStringLiteral("Elemento non trovato"));
    return p;
}

QString ToolBar::key(int position) const {
    return at(position).key;
}

ToolBar::Kind ToolBar::kind(int position) const {
    return at(position).kind;
}

QString ToolBar::toolTipOf(int position) const {
    return at(position).toolTip;
}

QToolButton* ToolBar::buttonWidget(int position) const {
    const Button& b = at(position);
    return b.kind == Kind::Separator ? nullptr : qobject_cast<QToolButton*>(widgetForAction(b.action));
}

bool ToolBar::isButtonEnabled(int position) const {
    return at(position).enabled;
}

// at() gives only const access, so it serves here as the range check; the record's own position
// then leads to the writable element, 3 to buttons_[2].
void ToolBar::setButtonEnabled(int position, bool on) {
    // A hidden action reads as disabled: the state is kept apart from the visibility.
    Button& b = buttons_[at(position).position - 1];
    b.enabled = on;
    b.action->setEnabled(on);
}

bool ToolBar::isButtonVisible(int position) const {
    return at(position).action->isVisible();
}

void ToolBar::setButtonVisible(int position, bool on) {
    at(position).action->setVisible(on);
}

bool ToolBar::isPressed(int position) const {
    return at(position).action->isChecked();
}

// Changes the state without emitting ButtonClick, which is tied to triggered and not to toggled.
void ToolBar::setPressed(int position, bool on) {
    at(position).action->setChecked(on);
}

void ToolBar::addMenuEntry(int position, const QString& entryKey, const QString& caption) {
    const Button& b = at(position);
    if (!b.menu)
        throw Error(35600, QStringLiteral("Indice non compreso nell'intervallo"));
    // The key travels in the action's data, where the menu handler and menuKeys() read it back;
    // the caption is only shown.
    b.menu->addAction(caption)->setData(entryKey);
}

// A button without a menu is passed over silently, unlike in addMenuEntry, but a wrong position
// still raises an error.
void ToolBar::clearMenu(int position) {
    if (QMenu* m = at(position).menu)
        m->clear();
}

QStringList ToolBar::menuKeys(int position) const {
    QStringList keys;
    if (QMenu* m = at(position).menu)
        for (QAction* a : m->actions())
            keys << a->data().toString();
    return keys;
}

QMenu* ToolBar::menu(int position) const {
    return at(position).menu;
}

// The record is not used after trigger(), since a handler may add buttons and so move the list's
// storage.
void ToolBar::click(int position) {
    const Button& b = at(position);
    if (b.kind != Kind::Separator && b.action->isEnabled() && b.action->isVisible())
        b.action->trigger();
}

} // namespace tiv::ui
