#pragma once

// What the tests of the start-up forms' looks share: the demo's background picture laid into a test
// installation, and a count of the pixels of one colour in a grab.

#include "toolkit/launcher/tests/shellprova.h"
#include "tools/demo/disegnamenu.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRect>

namespace tiv::shell::test {
using namespace tiv::toolkit::lancio::test;

// Writes the demo's picture whose path ends in `nome` into the installation, where the form reads it; the
// picture, or a null one when the demo draws none of that name or it cannot be written.
inline QImage posaSfondo(const InstallazioneProva& inst, const QString& nome) {
    for (const auto& figura : demo::figureAvvio())
        if (figura.file.endsWith(nome) && QDir().mkpath(QFileInfo(inst.file(figura.file)).absolutePath()) &&
            figura.picture.save(inst.file(figura.file), "PNG"))
            return figura.picture;
    return {};
}

// How many pixels of the rectangle have exactly that colour.
inline int pixelDi(const QImage& immagine, const QRect& dove, QRgb colore) {
    int n = 0;
    for (int y = dove.top(); y <= dove.bottom(); ++y)
        for (int x = dove.left(); x <= dove.right(); ++x)
            n += (immagine.pixel(x, y) | 0xff000000) == (colore | 0xff000000);
    return n;
}

} // namespace tiv::shell::test
