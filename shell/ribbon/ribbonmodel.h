#pragma once

#include "shell/ribbon/ribbonelements.h"
#include "shell/ribbon/ribbontheme.h"

#include <QFont>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

namespace tiv::shell {

class RibbonImageList;

struct RibbonTab {
    QString TabID;
    QString TabCaption;
};

struct RibbonCat {
    QString CatID;
    QString CatTab;
    QString CatCaption;
    bool CatDlgButton = false;
};

struct RibbonButton {
    QString ButtonID;
    QString ButtonSubCat;
    QString ButtonCaption;
    QString ButtonToolTip;
    QImage ButtonPicture;
    bool ButtonMore = false;
};

// The size in pixels of a caption's lines in the font of its kind.
using RibbonMeasure = std::function<QSize(RibbonElementKind kind, const QStringList& lines)>;

// The ribbon without its widget: the item tables, the selection, the themes, the layout of every element
// in twips, the highlights and the reaction to the pointer and the keyboard. The widget paints the
// elements in stacking order and hands it the pointer in twips.
class RibbonModel {
public:
    static constexpr int MaxTabs = 31;
    static constexpr int MaxCats = 31;
    static constexpr int MaxButtons = 91;
    static constexpr int BarTop = -390;
    static constexpr int BarWidth = 30720;
    static constexpr int BarHeight = 2130;

    RibbonModel();

    // The caption fonts: Verdana 9.75 point for tabs and categories, 6.75 point for buttons.
    static QFont captionFont(RibbonElementKind kind);
    // Replaces how captions are measured (the default measures with the caption fonts).
    void setMeasure(RibbonMeasure measure) { measure_ = std::move(measure); }

    // Item tables. An Add beyond the table's size fails with error 9 and leaves the tables as they were;
    // AddButton without an image list fails with error 91, with a position the list lacks with its error.
    void AddTab(const QString& zID, const QString& zCaption);
    void AddCat(const QString& zID, const QString& zTab, const QString& zCaption, bool zDlgButton);
    void AddButton(const QString& zID, const QString& zSubCat, const QString& zCaption, int zPicture,
                   bool zMore = false, const QString& zToolTip = {});
    int NumTabs() const { return static_cast<int>(tabs_.size()); }
    int NumCats() const { return static_cast<int>(cats_.size()); }
    int NumButtons() const { return static_cast<int>(buttons_.size()); }
    const RibbonTab& tab(int i) const { return tabs_.at(i); }
    const RibbonCat& cat(int i) const { return cats_.at(i); }
    const RibbonButton& button(int i) const { return buttons_.at(i); }

    // Options and theme. Writing Theme stores 0 for a value outside 0 to 3 and loads the theme at once;
    // tabs, categories and buttons take it at the next layout, the background bar at once.
    int Theme() const { return theme_; }
    void setTheme(int New_Theme);
    bool ButtonCenter() const { return buttonCenter_; }
    void setButtonCenter(bool New_BC) { buttonCenter_ = New_BC; }
    void setImageList(const RibbonImageList* zImageList) { imageList_ = zImageList; }
    const RibbonTheme& theme() const { return loaded_; }
    QColor TabForeColor() const { return loaded_.colours.tabFore; }
    QColor TabSelForeColor() const { return loaded_.colours.tabSelFore; }
    QColor BackColor() const { return loaded_.colours.back; }
    QColor ForeColor() const { return loaded_.colours.fore; }
    // Sets the persisted values without loading the theme.
    void readProperties(int theme, bool buttonCenter);

    QString SelectedTab() const { return selectedTab_; }
    int SelectedIndex() const { return selectedIndex_; }

    // Layout. The visible height of the control is the bar's height less the part above the control.
    int heightTwips() const;
    void Refresh();
    void DisegnaSchede();
    void DisegnaCategorie();
    int DisegnaPulsanti(const QString& catId, int x, int c);

    // Selects laid-out tab i as a click on it does; error 340 when no tab i is laid out.
    void selectTab(int i);
    // Ctrl+Tab and Ctrl+Shift+Tab.
    void selectNextTab();
    void selectPreviousTab();

    // Highlights: -1 clears every item of the kind, n clears the others and highlights item n.
    void EvidenziaScheda(int n);
    void EvidenziaCategoria(int n);
    void EvidenziaPulsante(int n);

    // The pointer, in twips from the control's top left corner. `primary` is the left mouse button, the
    // only one that clicks; any button presses.
    void mouseMove(QPoint at);
    void mouseDown(QPoint at, bool primary);
    void mouseUp(QPoint at, bool primary);
    bool Dragging() const { return dragging_; }

    // Elements.
    const RibbonElement* element(RibbonElementKind kind, int index = 0) const;
    // Every element from the bottom of the stack to the top.
    QList<const RibbonElement*> stackingOrder() const;
    // The topmost shown element under a point (twips), or none.
    const RibbonElement* hitTest(QPoint at) const;
    int tabGroups() const { return tabGroups_; }
    int categoryGroups() const { return catGroups_; }
    int buttonGroups() const { return buttonGroups_; }

    // Events for the owner.
    std::function<void(const QString& ID, const QString& Caption)> onTabClick;
    std::function<void(const QString& ID, const QString& Caption)> onCatClick;
    std::function<void(const QString& ID, const QString& Caption)> onButtonClick;
    // The window that holds the control is to move by this much (twips).
    std::function<void(int dx, int dy)> onMoveWindow;

private:
    using Key = quint32;
    static Key keyOf(RibbonElementKind kind, int index) {
        return (static_cast<Key>(kind) << 16) | Key(index);
    }

    RibbonElement& make(RibbonElementKind kind, int index);
    RibbonElement* find(RibbonElementKind kind, int index);
    RibbonElement& at(RibbonElementKind kind, int index);
    void discard(RibbonElementKind first, RibbonElementKind last, int count);
    void toFront(RibbonElementKind kind, int index);
    void setCaption(RibbonElement& e, const QString& text, const QStringList& lines);
    bool shows(RibbonElementKind kind, int index) const;
    void show(RibbonElementKind kind, int index, bool visible);
    void clearAll();
    void dispatchMove(const RibbonElement& target, QPoint at);

    std::vector<RibbonTab> tabs_;
    std::vector<RibbonCat> cats_;
    std::vector<RibbonButton> buttons_;
    QString selectedTab_;
    int selectedIndex_ = 0;
    int theme_ = 0;
    bool buttonCenter_ = false;
    const RibbonImageList* imageList_ = nullptr;
    RibbonTheme loaded_;
    RibbonMeasure measure_;

    std::unordered_map<Key, RibbonElement> elements_; // references stay valid as it grows
    std::list<Key> stack_;                            // bottom to top
    std::unordered_map<Key, std::list<Key>::iterator> places_;
    int tabGroups_ = 0;
    int catGroups_ = 0;
    int buttonGroups_ = 0;

    bool dragging_ = false;
    QPoint drag_;
    bool captured_ = false;
    Key capture_ = 0;
};

} // namespace tiv::shell
