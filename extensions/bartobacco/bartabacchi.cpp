#include "extensions/bartobacco/bartabacchi.h"

#include <QPointer>

#include <memory>

namespace tiv::bartabacchi {

librocassa::StatoLibreria& statoLibreria() {
    static librocassa::StatoLibreria stato;
    return stato;
}

FrmBar::FrmBar(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FrmLibroCassa(librocassa::libroBar(), valori, statoLibreria(), parent) {}

FrmTabacchi::FrmTabacchi(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FrmLibroCassa(librocassa::libroTabacchi(), valori, statoLibreria(), parent) {}

namespace {

template <typename F> QWidget* carica(QPointer<F>& aperta, toolkit::ValoriEstensione& valori) {
    // One window of each kind: the open one goes, with its entry.
    delete aperta.data();
    auto finestra = std::make_unique<F>(valori);
    finestra->Load();
    aperta = finestra.get();
    return finestra.release();
}

} // namespace

QWidget* apri(toolkit::ValoriEstensione& valori) {
    static QPointer<FrmBar> bar;
    static QPointer<FrmTabacchi> tabacchi;
    if (valori.CodiceStampa.compare(QLatin1String("Bar"), Qt::CaseInsensitive) == 0)
        return carica(bar, valori);
    if (valori.CodiceStampa.compare(QLatin1String("Tabacchi"), Qt::CaseInsensitive) == 0)
        return carica(tabacchi, valori);
    return nullptr;
}

} // namespace tiv::bartabacchi
