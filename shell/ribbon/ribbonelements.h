#pragma once

#include "platform/ui/twips.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

namespace tiv::shell {

// The ribbon works in twips, the screen in pixels.
using ui::TwipsPerPixel;

// The kinds of element the ribbon is built from. Every tab, category and button is a group holding one
// element of each kind of its family; the background bar is one group of three.
enum class RibbonElementKind {
    Barra2,
    BarraLeft,
    BarraRight,
    Tab_left,
    Tab_center,
    Tab_right,
    Tab_left_over,
    Tab_center_over,
    Tab_right_over,
    Tab_caption,
    TabMouse,
    Cat_Left_off,
    Cat_Center_off,
    Cat_Right_off,
    Cat_Left_on,
    Cat_Center_on,
    Cat_Right_on,
    Cat_Caption,
    CatMouse,
    Cat_Dlg,
    Cat_Dlg_on,
    Cat_Dlg_over,
    Button_left,
    Button_center,
    Button_right,
    Button_left_over,
    Button_center_over,
    Button_right_over,
    Button_Icon,
    Button_Caption,
    Glip_off,
    Glip_on,
    ButMouse,
};
inline constexpr int RibbonElementKindCount = static_cast<int>(RibbonElementKind::ButMouse) + 1;

// What an element is: a picture piece, a caption sized to its text, or a transparent hit area.
enum class RibbonElementRole { Picture, Caption, HitArea };

RibbonElementRole roleOf(RibbonElementKind kind);
// True for the pieces the layout stretches to a width of its own; the others keep their picture's size.
bool isStretched(RibbonElementKind kind);
// The kind's name ("Tab_left", "ButMouse", ...).
QString kindName(RibbonElementKind kind);

// One placed element. Geometry in twips from the control's top left corner.
struct RibbonElement {
    RibbonElementKind kind = RibbonElementKind::Barra2;
    int index = 0; // the group's index within its family
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = false;
    QImage picture;    // picture pieces and the button icon
    QString text;      // captions: the text exactly as given
    QStringList lines; // captions: the lines of the text
    QColor color;      // captions; invalid means the system's window text colour
    QString tag;       // Cat_Caption: the CatID; ButMouse: the ButtonID; Button_center: the category index
    QString toolTip;   // ButMouse

    QRect twips() const { return QRect(left, top, width, height); }
    // The element's place in pixels.
    QRect pixels() const;
    bool contains(int x, int y) const {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
};

} // namespace tiv::shell
