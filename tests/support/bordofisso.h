#pragma once

// A dialog with a fixed border: a title and the close button, no minimise or maximise button, and a size
// that a resize does not change.

#include <QWidget>

#include <gtest/gtest.h>

namespace tiv::test {

inline void verificaBordoFisso(QWidget& dialogo) {
    const Qt::WindowFlags flags = dialogo.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialogo.minimumSize(), dialogo.maximumSize());
    const QSize prima = dialogo.size();
    dialogo.resize(prima + QSize(300, 200));
    EXPECT_EQ(dialogo.size(), prima);
}

} // namespace tiv::test
