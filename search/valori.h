#pragma once

// The values of the search component, held once per process: every Ricerca object and the search window
// read and write the same ones.

#include "platform/data/recordset.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace tiv::ricerca {

class FrmRicerca;

// The library's name: the title of its boxes.
inline constexpr char Libreria[] = "TivUpRicerca";

// A recordset handed over by a caller, held by reference: the caller keeps owning it. It is given either as
// the object itself or as the shared pointer the application object returns.
class RecordsetTenuto {
public:
    // A recordset object or a std::shared_ptr<data::Recordset> in a variant; anything else raises error 13,
    // an empty value or a null object lets the recordset go.
    void imposta(const QVariant& valore);
    // The recordset while its owner keeps it; nullptr otherwise.
    std::shared_ptr<data::Recordset> get() const;

private:
    QPointer<data::Recordset> oggetto_;
    std::weak_ptr<data::Recordset> condiviso_;
};

struct ValoriRicerca {
    // Text members as given; an invalid variant is Empty (never set).
    QVariant PercorsoPers, Percorso, User, Modulo, Caption, StatusBar, Toolbar, Top, Left, Height, Width,
        WindowsState, FilterBar, CampoRicerca, QueryBase;
    QString Risposta;
    bool SoloRicerca = false;
    bool SelezioneMultipla = false;
    // Enter gives an answer only once the window's timer has set it.
    bool InvioAbilitato = false;
    // The columns the operator may edit; empty until a list is given.
    QStringList campiModificabili;
    RecordsetTenuto Recordset, RecordsetOperatori, RecordsetViste;
    // The loaded search window; null when none is loaded.
    QPointer<FrmRicerca> finestra;
};

ValoriRicerca& valori();

// A member compared with a number: Empty reads 0, a number or a text holding one (decimal comma or point)
// its value; any other text raises error 13.
double numero(const QVariant& valore);
// Off when the member reads 0.
inline bool acceso(const QVariant& valore) {
    return numero(valore) != 0;
}

} // namespace tiv::ricerca
