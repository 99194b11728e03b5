/*
 * Answers fixed questions about the element kinds (role, stretching, name) and converts an
 * element's place from twips to pixels.
 */
#include "shell/ribbon/ribbonelements.h"

#include <array>
#include <cmath>

namespace tiv::shell {

namespace {

// Indexed by the enum value, so the order must follow RibbonElementKind. The compiler rejects a
// surplus name but not a swapped or missing one; a missing one leaves a null pointer at the end.
constexpr std::array<const char*, RibbonElementKindCount> Names = {
    "Barra2",         "BarraLeft",        "BarraRight",         "Tab_left",
    "Tab_center",     "Tab_right",        "Tab_left_over",      "Tab_center_over",
    "Tab_right_over", "Tab_caption",      "TabMouse",           "Cat_Left_off",
    "Cat_Center_off", "Cat_Right_off",    "Cat_Left_on",        "Cat_Center_on",
    "Cat_Right_on",   "Cat_Caption",      "CatMouse",           "Cat_Dlg",
    "Cat_Dlg_on",     "Cat_Dlg_over",     "Button_left",        "Button_center",
    "Button_right",   "Button_left_over", "Button_center_over", "Button_right_over",
    "Button_Icon",    "Button_Caption",   "Glip_off",           "Glip_on",
    "ButMouse",
};

int toPixels(int twips) {
    return static_cast<int>(std::lround(twips / double(TwipsPerPixel)));
}

} // namespace

RibbonElementRole roleOf(RibbonElementKind kind) {
    switch (kind) {
    case RibbonElementKind::Tab_caption:
    case RibbonElementKind::Cat_Caption:
    case RibbonElementKind::Button_Caption:
        return RibbonElementRole::Caption;
    case RibbonElementKind::TabMouse:
    case RibbonElementKind::CatMouse:
    case RibbonElementKind::ButMouse:
        return RibbonElementRole::HitArea;
    // A newly added kind counts as a picture until it is listed above.
    default:
        return RibbonElementRole::Picture;
    }
}

bool isStretched(RibbonElementKind kind) {
    switch (kind) {
    case RibbonElementKind::Barra2:
    case RibbonElementKind::Tab_center:
    case RibbonElementKind::Tab_center_over:
    case RibbonElementKind::Cat_Center_off:
    case RibbonElementKind::Cat_Center_on:
    case RibbonElementKind::Button_center:
    case RibbonElementKind::Button_center_over:
        return true;
    default:
        return false;
    }
}

QString kindName(RibbonElementKind kind) {
    return QString::fromLatin1(Names[static_cast<int>(kind)]);
}

QRect RibbonElement::pixels() const {
    const int x = toPixels(left);
    const int y = toPixels(top);
    // The far edges are rounded and the size is their difference, so elements that touch in twips
    // also touch in pixels. At 15 twips to the pixel, left 7 and width 7 give edges 0 and 1, hence
    // width 1, where rounding the width alone would give 0.
    return QRect(x, y, toPixels(left + width) - x, toPixels(top + height) - y);
}

} // namespace tiv::shell
