/*
 * Works out where the controls go when the window changes size. The frames that depend only on the
 * window are placed first, then the controls inside each pane, which read back the sizes just
 * assigned. The order of the assignments is therefore part of the calculation, and a skipped
 * negative size carries on into the lines after it.
 */
#include "toolkit/librocassa/disposizione.h"

namespace tiv::librocassa {

namespace {

// The assignments of the layout on one geometry; a negative width or height is skipped.
struct Disposizione {
    // Refers to the by-value parameter of disponi(), so the caller's map stays untouched and the
    // changed copy is returned.
    Geometria& g;

    // at() throws for a name that is not in the map instead of adding an empty rectangle.
    QRect& r(const QString& nome) { return g.at(nome); }
    void left(const QString& nome, int v) { r(nome).moveLeft(v); }
    void top(const QString& nome, int v) { r(nome).moveTop(v); }
    void width(const QString& nome, int v) {
        if (v >= 0)
            r(nome).setWidth(v);
    }
    void height(const QString& nome, int v) {
        if (v >= 0)
            r(nome).setHeight(v);
    }
};

} // namespace

Geometria disponi(Geometria g, int W, int H, int S, const Libro& libro) {
    Disposizione d{g};
    using namespace nomi;

    d.top(Stato, H - S - d.r(Stato).height());
    d.left(Stato, Margine);
    d.width(Stato, W - 2 * Margine);

    QStringList pannelli{Cassa};
    for (const PannelloLibro& p : libro.pannelli)
        pannelli << p.pannello;
    for (const QString& p : pannelli) {
        d.top(p, CimaPannelli);
        d.left(p, Margine);
        d.width(p, W - 2 * Margine);
        d.height(p, H - CimaPannelli - S - d.r(Stato).height());
    }

    for (const PannelloLibro& p : libro.pannelli) {
        const int pw = d.r(p.pannello).width();
        const int ph = d.r(p.pannello).height();
        d.left(p.entrata, pw - 50 - d.r(p.entrata).width());
        d.height(p.entrata, ph - 250);
        d.top(p.entrata, d.r(p.titolo).top());
        d.width(p.titolo, pw - d.r(p.titolo).left() - d.r(p.entrata).width() - Margine);
        // Read back, not computed again: when the title kept its old width, the strips and the
        // list follow that one.
        const int larghezza = d.r(p.titolo).width();
        d.width(p.striscia, larghezza);
        d.width(p.strisciaBassa, larghezza);
        d.width(p.lista, larghezza);
        d.left(p.lista, d.r(p.titolo).left());
        d.height(p.lista, ph - d.r(p.lista).top() - d.r(p.strisciaBassa).height() - 50);
        d.top(p.strisciaBassa, ph - d.r(p.strisciaBassa).height() - 50);
        d.height(p.calcolatrice, ph - 350 - d.r(p.calcolatrice).top());
    }

    const int ph = d.r(Cassa).height();
    d.top(StrisciaCassa, ph - d.r(StrisciaCassa).height() - 50);
    d.left(Chiusure, d.r(TitoloCassa).left() + d.r(TitoloCassa).width());
    d.width(Chiusure, W - d.r(Chiusure).left() - 3 * Margine);
    d.height(Chiusure, ph - 150);
    // Needs the height assigned to the frame just above.
    d.height(ListaCassa, d.r(Chiusure).height() - d.r(ListaCassa).top() - 50);
    d.width(ListaCassa, d.r(Chiusure).width() - 2 * d.r(ListaCassa).left());
    return g;
}

} // namespace tiv::librocassa
