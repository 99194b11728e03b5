#pragma once

// What the end-to-end tests of the registry library share: the visible window of a name, and the built
// registry and search libraries registered for the test program.

#include "platform/com/objects.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

namespace tiv::archivi::test {

inline QWidget* finestra(const char* nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible())
            return w;
    return nullptr;
}

// Call through ASSERT_NO_FATAL_FAILURE.
inline void registraLibrerie() {
    for (const char* libreria : {"TivArchiviSala", "TivUpRicerca"})
        ASSERT_EQ(com::registerLibrary(
                      QStringLiteral(TIV_BUILD_DIR "/bin/%1.so").arg(QLatin1String(libreria)), false),
                  com::registration::Done);
}

} // namespace tiv::archivi::test
