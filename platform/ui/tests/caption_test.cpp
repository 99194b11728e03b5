/*
 * Puts captions with carriage returns, line feeds or both on a QPushButton and a QLabel through
 * setCaption, then checks the shown text, the button's accessible name and what caption() reads
 * back.
 */
#include "platform/ui/caption.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tiv::ui {
namespace {

TEST(Caption, LineBreaksOfTheSystemShowAsLinesAndReadAsOneLine) {
    struct Caso {
        const char* sistema;
        const char* mostrato;
        const char* accessibile;
    };
    const Caso casi[] = {
        {"M17\rSlot 17\r", "M17\nSlot 17", "M17 Slot 17"},
        {"Slot 17\rM17 AAMS17\r", "Slot 17\nM17 AAMS17", "Slot 17 M17 AAMS17"},
        {"AAMS17\r", "AAMS17", "AAMS17"},
        {"uno\r\ndue\ntre", "uno\ndue\ntre", "uno due tre"},
        {"a\r\rb", "a\n\nb", "a  b"},
        {"", "", ""},
    };
    for (const Caso& c : casi) {
        const QString sistema = QString::fromLatin1(c.sistema);
        QPushButton button;
        setCaption(&button, sistema);
        EXPECT_EQ(button.text(), QString::fromLatin1(c.mostrato)) << c.sistema;
        EXPECT_EQ(button.accessibleName(), QString::fromLatin1(c.accessibile)) << c.sistema;
        EXPECT_FALSE(button.accessibleName().contains(u'\r'));
        // The caption comes back exactly as given, including the final carriage return that the
        // shown text drops: "AAMS17\r" shows as "AAMS17".
        EXPECT_EQ(caption(&button), sistema);
        QLabel label;
        setCaption(&label, sistema);
        EXPECT_EQ(label.text(), QString::fromLatin1(c.mostrato)) << c.sistema;
        EXPECT_EQ(caption(&label), sistema);
    }
    // This button never went through setCaption, so caption() has only the widget's own text to
    // give, ampersand included.
    QPushButton plain(QStringLiteral("&Avanti"));
    EXPECT_EQ(caption(&plain), QStringLiteral("&Avanti"));
}

} // namespace
} // namespace tiv::ui
