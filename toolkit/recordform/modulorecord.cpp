#include "toolkit/recordform/modulorecord.h"

#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/toolbar.h"
#include "toolkit/extension/moduloform.h"

#include <QComboBox>

#include <cmath>
#include <limits>

namespace tiv::toolkit::recordform {

namespace {

struct Posizione {
    const char* chiave; // nullptr: a separator
    const char* suggerimento;
};

constexpr Posizione Posizioni[barra::Posizioni] = {
    {"Nuovo", "Inserisci nuova anagrafica"},
    {"Apri", "Modifica l'anagrafica selezionata"},
    {nullptr, nullptr},
    {"Salva", "Salva Modifiche"},
    {"Annulla", "Annulla Modifiche"},
    {nullptr, nullptr},
    {"Trova", "Trova Documento"},
    {"Elimina", "Elimina anagrafica"},
    {"Taglia", "Taglia"},
    {"Stampa", "Stampa il documento"},
    {nullptr, nullptr},
    {"primo", "Vai al primo record"},
    {"indietro", "Vai al record precedente"},
    {"avanti", "Vai al record successivo"},
    {"ultimo", "Vai all'ultimo record"},
    {nullptr, nullptr},
    {"cerca", "Ricerca mirata"},
    {"configura", "Salva Parametri Visualizzazione"},
    {nullptr, nullptr},
    {"Chiudi", "Chiudi Finestra"},
};

[[noreturn]] void usoDiNull() {
    throw Error::standard(94);
}

// The value as a 32-bit integer, as the platform's CLng converts it.
int intero32(const QVariant& valore) {
    if (sys::isNull(valore))
        usoDiNull();
    std::optional<double> numero;
    if (valore.typeId() == QMetaType::QString) {
        numero = sys::italianNumber(valore.toString());
    } else {
        bool ok = false;
        const double d = valore.toDouble(&ok);
        if (ok)
            numero = d;
    }
    if (!numero || !std::isfinite(*numero))
        throw Error::standard(13);
    const double arrotondato = sys::roundHalfEven(*numero, 0);
    if (arrotondato < std::numeric_limits<qint32>::min() || arrotondato > std::numeric_limits<qint32>::max())
        throw Error::standard(6);
    return static_cast<int>(arrotondato);
}

} // namespace

void riempiBarraBase(ui::ToolBar& barra) {
    for (const Posizione& p : Posizioni) {
        if (p.chiave)
            barra.addButton(QString::fromLatin1(p.chiave), ui::ToolBar::Kind::Plain,
                            QString::fromUtf8(p.suggerimento));
        else
            barra.addSeparatorButton();
    }
}

ui::ToolBar* creaBarraBase(QWidget* form) {
    auto* immagini = new ui::ImageList(form);
    immagini->setObjectName(QStringLiteral("BarraMenu"));
    auto* barra = new ui::ToolBar(form);
    barra->setObjectName(QStringLiteral("BarraBase"));
    barra->setImageList(immagini);
    riempiBarraBase(*barra);
    return barra;
}

void CaricaCombo(data::Recordset& recordset, const QString& campoTesto, QComboBox* combo,
                 const QString& campoChiave) {
    if (recordset.RecordCount() <= 0)
        return;
    recordset.MoveFirst();
    combo->clear();
    while (!recordset.isEOF()) {
        const QVariant testo = recordset.Fields(campoTesto).value();
        if (sys::isNull(testo))
            usoDiNull();
        combo->addItem(sys::nullVuoto(testo));
        combo->setItemData(combo->count() - 1, intero32(recordset.Fields(campoChiave).value()));
        recordset.MoveNext();
    }
}

void AbilitaControlli(ui::ToolBar* barra, QWidget* form, ValoriEstensione& valori) {
    app::ApplicazioneInterface* app = valori.app();
    if (!app)
        throw Error::standard(91);
    toolkit::AbilitaControlli(barra, form, valori.InModifica, *app, OpzioniAbilita::modello());
}

} // namespace tiv::toolkit::recordform
