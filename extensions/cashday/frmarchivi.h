#pragma once

// The cash-day menu: the three steps of the cash day, their three undo paths under them, the print of
// openings and closings, the detail of the open entries and the close button. Its timer runs the opening
// by itself when the extension was started with the parameter "Apertura".

#include "toolkit/extension/configura.h"

#include <QDialog>
#include <functional>

class QTimer;

namespace tiv::conteggi {

// How the menu opens the windows of the steps and the print dialog of openings and closings. Each opens
// its window modeless, once per library; an error it throws goes to the button that called it.
struct FinestreCassa {
    using Apri = std::function<void(toolkit::ValoriEstensione&)>;
    Apri apertura;
    Apri preChiusura;
    Apri chiusura;
    Apri stampaApertureChiusure;
};

// The library's own windows.
FinestreCassa finestreCassa();

class FrmArchivi : public QDialog {
    Q_OBJECT

public:
    explicit FrmArchivi(toolkit::ValoriEstensione& valori, FinestreCassa finestre = finestreCassa(),
                        QWidget* parent = nullptr);

    // The menu of the library's Start: the one that was open is closed first.
    static FrmArchivi* nuovo(toolkit::ValoriEstensione& valori);

private:
    using Apri = FinestreCassa::Apri;
    // Sets the print code, then opens the window; an error is shown or not.
    void apri(const Apri& finestra, const QString& codiceStampa, bool mostraErrori);
    void apertura();
    void dettaglio();
    void primoTick();
    app::ApplicazioneInterface* app() const;

    toolkit::ValoriEstensione& valori_;
    FinestreCassa finestre_;
    QTimer* timer_;
};

} // namespace tiv::conteggi
