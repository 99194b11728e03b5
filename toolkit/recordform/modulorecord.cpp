/*
 * Builds the toolbar that the record forms share and holds the helpers around it: filling a combo,
 * enabling the controls and looking for a duplicate. creaBarraBase makes the image list and the
 * bar, then riempiBarraBase walks the table of positions in order and takes each picture through
 * iconaStandard's cache. The variants are matched by position against the barra constants, so the
 * table's order and those constants have to change together. The recordset helpers work on the
 * caller's own recordset: CaricaCombo leaves it past its last row, VerificaDuplicato puts filter
 * and row back before it reports.
 */
#include "toolkit/recordform/modulorecord.h"

#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "platform/ui/toolbar.h"
#include "toolkit/extension/moduloform.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include <cmath>

namespace tiv::toolkit::recordform {

namespace {

// One toolbar position. The texts are string literals, so a copy of the struct can be altered and
// dropped without owning anything.
struct Posizione {
    const char* chiave; // nullptr: a separator
    const char* suggerimento;
    QStyle::StandardPixmap figura;
};

// Entry 0 is position 1: "Taglia" is at index 8 and so at position 9. Rows missing at the end
// would still compile, with a null key, and would turn into separators.
constexpr Posizione Posizioni[barra::Posizioni] = {
    {"Nuovo", "Inserisci nuova anagrafica", QStyle::SP_FileIcon},
    {"Apri", "Modifica l'anagrafica selezionata", QStyle::SP_FileDialogDetailedView},
    {nullptr, nullptr, QStyle::SP_CustomBase},
    {"Salva", "Salva Modifiche", QStyle::SP_DialogSaveButton},
    {"Annulla", "Annulla Modifiche", QStyle::SP_DialogCancelButton},
    {nullptr, nullptr, QStyle::SP_CustomBase},
    {"Trova", "Trova Documento", QStyle::SP_FileDialogContentsView},
    {"Elimina", "Elimina anagrafica", QStyle::SP_TrashIcon},
    {"Taglia", "Taglia", QStyle::SP_DialogDiscardButton},
    {"Stampa", "Stampa il documento", QStyle::SP_FileDialogInfoView},
    {nullptr, nullptr, QStyle::SP_CustomBase},
    {"primo", "Vai al primo record", QStyle::SP_MediaSkipBackward},
    {"indietro", "Vai al record precedente", QStyle::SP_ArrowLeft},
    {"avanti", "Vai al record successivo", QStyle::SP_ArrowRight},
    {"ultimo", "Vai all'ultimo record", QStyle::SP_MediaSkipForward},
    {nullptr, nullptr, QStyle::SP_CustomBase},
    {"cerca", "Ricerca mirata", QStyle::SP_FileDialogStart},
    {"configura", "Salva Parametri Visualizzazione", QStyle::SP_FileDialogListView},
    {nullptr, nullptr, QStyle::SP_CustomBase},
    {"Chiudi", "Chiudi Finestra", QStyle::SP_DialogCloseButton},
};

[[noreturn]] void usoDiNull() {
    throw Error::standard(94);
}

// A code as a 64-bit integer, rounded as the platform's integer conversions round (ids are 64-bit).
qint64 codice64(const QVariant& valore) {
    if (sys::isNull(valore))
        usoDiNull();
    // Text goes through the Italian reader because QVariant's own conversion knows only the
    // decimal point.
    std::optional<double> numero;
    if (valore.typeId() == QMetaType::QString) {
        numero = sys::italianNumber(valore.toString());
    } else {
        bool ok = false;
        const double d = valore.toDouble(&ok);
        if (ok)
            numero = d;
    }
    // NaN has to be stopped here: each comparison with it is false, so it would pass the range
    // test below and reach the cast.
    if (!numero || !std::isfinite(*numero))
        throw Error::standard(13);
    // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Rounding comes before the
    // range test so that the value tested is the value cast.
    const double arrotondato = sys::roundHalfEven(*numero, 0);
    // 2^63 is the first double beyond the range; every smaller one converts exactly.
    if (arrotondato < -9223372036854775808.0 || arrotondato >= 9223372036854775808.0)
        throw Error::standard(6);
    return static_cast<qint64>(arrotondato);
}

} // namespace

QIcon iconaStandard(QStyle::StandardPixmap figura) {
    QStyle* stile = QApplication::style();
    // Keyed by the style's name: another application style gets icons of its own.
    static QHash<QString, QIcon> icone;
    // The number alone would give one style's icon to another; the slash keeps name and number
    // apart.
    const QString chiave = stile->name() + u'/' + QString::number(int(figura));
    auto i = icone.constFind(chiave);
    if (i == icone.constEnd())
        i = icone.insert(chiave, stile->standardIcon(figura));
    // Returned by value: the copy shares its data with the cached icon and stays valid when a
    // later insertion rearranges the hash.
    return *i;
}

void riempiBarraBase(ui::ToolBar& barra, VarianteBarra variante) {
    ui::ImageList* immagini = barra.imageList();
    for (int posizione = 1; posizione <= barra::Posizioni; ++posizione) {
        Posizione p = Posizioni[posizione - 1];
        // The order variant replaces the whole entry here, key included, while at Configura it
        // changes only the tooltip and the key stays "configura".
        if (variante == VarianteBarra::Ordine && posizione == barra::Taglia)
            p = {"Aggiorna", "Aggiorna", QStyle::SP_BrowserReload};
        if (variante == VarianteBarra::Ordine && posizione == barra::Configura)
            p.suggerimento = "Carica dati di base";
        // Separators leave the loop before a picture is fetched, so they take a position but no
        // image in the list.
        if (!p.chiave) {
            barra.addSeparatorButton();
            continue;
        }
        // A bar without an image list still gets its buttons, each with picture 0.
        const int figura = immagini ? immagini->add(iconaStandard(p.figura).pixmap(24, 24)) : 0;
        QString suggerimento = QString::fromUtf8(p.suggerimento);
        ui::ToolBar::Kind tipo = ui::ToolBar::Kind::Plain;
        if (variante == VarianteBarra::Contatori && posizione == barra::Elimina) {
            suggerimento = QStringLiteral("Elimina Movimento");
        } else if (variante == VarianteBarra::Contatori && posizione == barra::Configura) {
            suggerimento = QStringLiteral("Configura Griglia");
            tipo = ui::ToolBar::Kind::DropDown;
        }
        barra.addButton(QString::fromLatin1(p.chiave), tipo, suggerimento, figura);
    }
}

// Both objects are children of the form, which deletes them; the caller does not own the returned
// bar.
ui::ToolBar* creaBarraBase(QWidget* form, VarianteBarra variante) {
    auto* immagini = new ui::ImageList(form);
    immagini->setObjectName(QStringLiteral("BarraMenu"));
    auto* barra = new ui::ToolBar(form);
    barra->setObjectName(QStringLiteral("BarraBase"));
    // Set before the filling, because riempiBarraBase asks the bar for its list and would
    // otherwise add no pictures.
    barra->setImageList(immagini);
    riempiBarraBase(*barra, variante);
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
        // The entry goes in before its key is read, so a key that raises leaves this last entry in
        // the combo without a code.
        combo->addItem(sys::nullVuoto(testo));
        combo->setItemData(combo->count() - 1, codice64(recordset.Fields(campoChiave).value()));
        recordset.MoveNext();
    }
}

void AbilitaControlli(ui::ToolBar* barra, QWidget* form, ValoriEstensione& valori) {
    app::ApplicazioneInterface* app = valori.app();
    if (!app)
        throw Error::standard(91);
    // The qualifier is needed: inside this namespace the plain name finds this function first.
    toolkit::AbilitaControlli(barra, form, valori.InModifica, *app, OpzioniAbilita::modello());
}

bool VerificaDuplicato(QLineEdit* controllo, const QString& colonna, const QLabel* etiId,
                       data::Recordset* recordset, const QString& libreria) {
    if (!recordset || sys::val(etiId->text()) > 0 || recordset->RecordCount() <= 0)
        return false;
    // With no current row there is nothing to remember: riga stays invalid and no bookmark is set
    // afterwards.
    const QVariant riga = recordset->isBOF() || recordset->isEOF() ? QVariant() : recordset->Bookmark();
    const QString filtro = recordset->Filter();
    const QString campo = controllo->objectName().mid(3);
    QString testo = controllo->text();
    // Quotes are doubled so that an apostrophe does not end the literal: L'Aquila typed in
    // txtCitta gives [Citta] = 'L''Aquila'.
    recordset->setFilter(u'[' + campo + QStringLiteral("] = '") + testo.replace(u'\'', QStringLiteral("''")) +
                         u'\'');
    QString trovato;
    const bool doppio = recordset->RecordCount() > 0;
    if (doppio) {
        // The stored value is read now, while the filter still shows only the matching rows.
        recordset->MoveFirst();
        trovato = sys::nullVuoto(recordset->Fields(colonna).value());
    }
    recordset->setFilter(filtro);
    if (riga.isValid())
        recordset->setBookmark(riga);
    // Shown last, so that whatever runs while the box is open finds the recordset with its own
    // filter and row.
    if (doppio)
        ui::msgBoxFrom(libreria,
                       QStringLiteral("Attenzione campo duplicato.\rLo stesso valore è presente su -> ") +
                           trovato,
                       ui::OkOnly | ui::Exclamation, QStringLiteral("Avvertimento"));
    return doppio;
}

} // namespace tiv::toolkit::recordform
