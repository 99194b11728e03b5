#include "platform/ui/color.h"

namespace tiv::ui {

namespace {

// The desktop scheme's colour indices that the system's forms use, as palette roles.
QPalette::ColorRole schemeRole(int index) {
    switch (index) {
    case 5: // window background
        return QPalette::Base;
    case 8: // window text
        return QPalette::Text;
    case 13: // selection
        return QPalette::Highlight;
    case 14: // selected text
        return QPalette::HighlightedText;
    case 16: // button shadow
        return QPalette::Dark;
    case 18: // button text
        return QPalette::ButtonText;
    case 20: // button highlight
        return QPalette::Light;
    case 12: // application background
        return QPalette::Window;
    default: // 15, button face, and anything we do not know
        return QPalette::Button;
    }
}

} // namespace

QColor colorFromBgr(qint64 value, const QPalette& palette) {
    const auto bits = static_cast<quint32>(value);
    if (bits & 0x80000000u)
        return palette.color(QPalette::Active, schemeRole(int(bits & 0xFFu)));
    return QColor(int(bits & 0xFFu), int((bits >> 8) & 0xFFu), int((bits >> 16) & 0xFFu));
}

qint64 bgrFromColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return qint64(rgb.red()) + qint64(rgb.green()) * 256 + qint64(rgb.blue()) * 65536;
}

} // namespace tiv::ui
