/*
 * Presents the ribbon to assistive tools as a tree: the control holds tabs and then categories,
 * and a category holds its buttons. An item stores just its kind and display index and looks the
 * element up in the model on each query, so a new layout changes what existing items report
 * without rebuilding them. Items are made on demand by voce, registered with Qt and kept by key
 * until the control's interface is destroyed. An action travels back to the ribbon as a simulated
 * click on the item's hit area.
 */
#include "shell/ribbon/ribbonaccessible.h"

#include "platform/ui/caption.h"
#include "shell/ribbon/lumribbon.h"

#include <QWindow>

namespace tiv::shell {

namespace {

using K = RibbonElementKind;

// The element whose caption names an item, and the one that takes its click.
K captionOf(VoceRibbon kind) {
    switch (kind) {
    case VoceRibbon::Scheda:
        return K::Tab_caption;
    case VoceRibbon::Categoria:
        return K::Cat_Caption;
    case VoceRibbon::Pulsante:
        break;
    }
    return K::Button_Caption;
}

// For a category this is its dialog button and not its surface, because only the dialog button
// reacts to a click. Code that needs the whole area of a category, such as rect and isValid, has
// to ask for CatMouse instead.
K hitAreaOf(VoceRibbon kind) {
    switch (kind) {
    case VoceRibbon::Scheda:
        return K::TabMouse;
    case VoceRibbon::Categoria:
        return K::Cat_Dlg;
    case VoceRibbon::Pulsante:
        break;
    }
    return K::ButMouse;
}

// One tab, category or button of the ribbon.
class VoceAccessibile : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The owner can be a plain pointer because its destructor deletes the items. The ribbon is a
    // QPointer, which turns null when the widget goes first, so the methods test it before use.
    VoceAccessibile(RibbonAccessibile* owner, LumRibbon* ribbon, VoceRibbon kind, int index)
        : owner_(owner)
        , ribbon_(ribbon)
        , kind_(kind)
        , index_(index) {}

    // An item stands for a position, not for a particular tab or button. When a new layout has
    // fewer groups the item turns invalid, and it becomes valid again once a later layout fills
    // that index.
    bool isValid() const override {
        return ribbon_ &&
               elemento(kind_ == VoceRibbon::Categoria ? K::CatMouse : hitAreaOf(kind_)) != nullptr;
    }
    // No QObject stands behind an item, so Qt cannot find its interface through one; that is why
    // voce registers it by hand and keeps the id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return ribbon_ ? ribbon_->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override {
        if (!ribbon_)
            return nullptr;
        // Buttons hang under their category, the other items directly under the control. If the
        // button is no longer laid out, categoria gives -1 and voce answers null.
        if (kind_ == VoceRibbon::Pulsante)
            return owner_->voce(VoceRibbon::Categoria, categoria());
        return owner_;
    }
    // Tabs and buttons have no children: pulsanti gives an empty list for them.
    int childCount() const override { return static_cast<int>(pulsanti().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<int> buttons = pulsanti();
        if (index < 0 || index >= buttons.size())
            return nullptr;
        return owner_->voce(VoceRibbon::Pulsante, buttons[index]);
    }
    // Comparing pointers works because voce hands out the same object for the same kind and index.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    // The point is in screen coordinates, as is the rectangle that rect returns.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c->rect().contains(x, y))
                return c;
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        const RibbonElement* caption = elemento(captionOf(kind_));
        if (!caption)
            return {};
        if (t == QAccessible::Name)
            return ui::accessibleCaption(caption->text);
        // Only buttons carry a description, taken from the tooltip of their hit area; the name
        // comes from the caption.
        if (t == QAccessible::Description && kind_ == VoceRibbon::Pulsante)
            if (const RibbonElement* hit = elemento(K::ButMouse))
                return ui::accessibleCaption(hit->toolTip);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QAccessible::Role role() const override {
        switch (kind_) {
        case VoceRibbon::Scheda:
            return QAccessible::PageTab;
        case VoceRibbon::Categoria:
            return QAccessible::Grouping;
        case VoceRibbon::Pulsante:
            break;
        }
        return QAccessible::Button;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!ribbon_)
            return s;
        const RibbonElement* caption = elemento(captionOf(kind_));
        s.invisible = !caption || !caption->visible || !ribbon_->isVisible();
        if (kind_ == VoceRibbon::Scheda) {
            s.selectable = true;
            // Both index and ID must agree: tabs may share an ID, and then the ID alone would mark
            // several as selected.
            s.selected = ribbon_->SelectedIndex() == index_ &&
                         ribbon_->model().tab(index_).TabID == ribbon_->SelectedTab();
        }
        return s;
    }
    QRect rect() const override {
        const K area = kind_ == VoceRibbon::Categoria ? K::CatMouse : hitAreaOf(kind_);
        const RibbonElement* e = elemento(area);
        if (!ribbon_ || !e)
            return {};
        const QRect local = e->pixels();
        return QRect(ribbon_->mapToGlobal(local.topLeft()), local.size());
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        // A category is pressed only through its dialog button, where it shows one.
        if (kind_ == VoceRibbon::Categoria) {
            const RibbonElement* dialog = elemento(K::Cat_Dlg);
            if (!dialog || !dialog->visible)
                return {};
        }
        return {pressAction()};
    }
    // Checking against actionNames keeps a category without a visible dialog button from being
    // pressed.
    void doAction(const QString& name) override {
        if (name == pressAction() && actionNames().contains(name) && ribbon_)
            ribbon_->premiElemento(hitAreaOf(kind_), index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    const RibbonElement* elemento(K kind) const {
        if (!ribbon_)
            return nullptr;
        const RibbonModel& m = ribbon_->model();
        // The limit comes from the item's own family, so the kind passed in must belong to that
        // family too: a tab item may ask for Tab_caption but not for Button_Caption.
        const int count = kind_ == VoceRibbon::Scheda      ? m.tabGroups()
                          : kind_ == VoceRibbon::Categoria ? m.categoryGroups()
                                                           : m.buttonGroups();
        return index_ < count ? m.element(kind, index_) : nullptr;
    }
    // The display index of a button's category, which its centre piece holds.
    int categoria() const {
        const RibbonElement* centre = elemento(K::Button_center);
        return centre ? centre->tag.toInt() : -1;
    }
    // The button groups of a category, in index order.
    QList<int> pulsanti() const {
        QList<int> buttons;
        if (kind_ != VoceRibbon::Categoria || !ribbon_ || !elemento(K::CatMouse))
            return buttons;
        const RibbonModel& m = ribbon_->model();
        // DisegnaPulsanti writes the category's display index into the tag as text, so category 1
        // collects the buttons whose centre piece carries "1".
        const QString tag = QString::number(index_);
        for (int b = 0; b < m.buttonGroups(); ++b)
            if (const RibbonElement* centre = m.element(K::Button_center, b); centre && centre->tag == tag)
                buttons << b;
        return buttons;
    }

    RibbonAccessibile* owner_;
    QPointer<LumRibbon> ribbon_;
    VoceRibbon kind_;
    int index_;
};

// Qt offers an object's class name and then those of its base classes, so a subclass of the ribbon
// is matched as well. Null leaves the object to other factories.
QAccessibleInterface* fabbrica(const QString& classname, QObject* object) {
    if (classname == QLatin1String(LumRibbon::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new RibbonAccessibile(static_cast<LumRibbon*>(object));
    return nullptr;
}

} // namespace

void installaAccessibilitaRibbon() {
    static const bool installed = [] {
        QAccessible::installFactory(fabbrica);
        return true;
    }();
    Q_UNUSED(installed);
}

RibbonAccessibile::RibbonAccessibile(LumRibbon* ribbon)
    : QAccessibleWidget(ribbon, QAccessible::ToolBar) {}

RibbonAccessibile::~RibbonAccessibile() {
    // Qt's registry owns the items, so they are deleted through their ids and not with delete.
    for (QAccessible::Id id : std::as_const(voci_))
        QAccessible::deleteAccessibleInterface(id);
}

LumRibbon* RibbonAccessibile::ribbon() const {
    return static_cast<LumRibbon*>(widget());
}

QAccessibleInterface* RibbonAccessibile::voce(VoceRibbon kind, int index) const {
    if (index < 0)
        return nullptr;
    // The kind fills the high 16 bits and the index the low 16: button 5 has kind 2 and gets the
    // key 0x20005. Indexes must stay below 65536 or keys would collide.
    const quint32 key = (static_cast<quint32>(kind) << 16) | static_cast<quint32>(index);
    if (const auto found = voci_.constFind(key); found != voci_.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto* item = new VoceAccessibile(const_cast<RibbonAccessibile*>(this), ribbon(), kind, index);
    voci_.insert(key, QAccessible::registerAccessibleInterface(item));
    return item;
}

int RibbonAccessibile::childCount() const {
    // Buttons are left out because they count as children of their category.
    return ribbon()->model().tabGroups() + ribbon()->model().categoryGroups();
}

QAccessibleInterface* RibbonAccessibile::child(int index) const {
    const int tabs = ribbon()->model().tabGroups();
    if (index < 0 || index >= childCount())
        return nullptr;
    // Categories follow the tabs: with 3 tabs and 2 categories, index 4 is category 1.
    return index < tabs ? voce(VoceRibbon::Scheda, index) : voce(VoceRibbon::Categoria, index - tabs);
}

int RibbonAccessibile::indexOfChild(const QAccessibleInterface* child) const {
    for (int i = 0; i < childCount(); ++i)
        if (this->child(i) == child)
            return i;
    return -1;
}

QAccessibleInterface* RibbonAccessibile::childAt(int x, int y) const {
    for (int i = 0; i < childCount(); ++i)
        if (QAccessibleInterface* c = child(i); c->rect().contains(x, y))
            return c;
    return nullptr;
}

} // namespace tiv::shell
