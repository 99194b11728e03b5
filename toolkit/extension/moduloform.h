#pragma once

// The form routines of the extension libraries (module ModDichiarazioniClasse). They work on a whole form by
// the naming convention of its controls: the first three letters of a control's objectName (case ignored)
// say how it is cleared, checked and enabled; its dynamic property "Tag" says whether it must be filled.
//
// Prefixes: "lis" list; "txt", "TXC", "txe", "axt", "axe" text boxes; "cmb", "cmi", "amb", "ami" combo boxes
// cleared by selection; "cmg" combo box cleared by its text; "chk", "ahk" check boxes; "Eti", "ati" labels;
// "TDB", "ttt", "cmd", "Che", "amd", "ahe" other controls enabled while editing; "txl", "CCa" controls
// enabled while browsing. Controls are visited in the form's child order, depth first.

#include "appobject/applicazione.h"
#include "toolkit/extension/configura.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class QComboBox;
class QLineEdit;
class QToolBar;
class QWidget;

namespace tiv::data {
class Recordset;
}

namespace tiv::toolkit {

// The dynamic property that carries a control's tag.
inline constexpr char ProprietaTag[] = "Tag";

// Colours as integers (red in the low byte); the window colour is the scheme's window background.
inline constexpr qint64 ColoreFinestra = 0x80000005;
inline constexpr qint64 ColoreObbligatorio = 255;  // "Obbligatorio": red
inline constexpr qint64 ColoreImportante = 0xFFFF; // "required": yellow
inline constexpr qint64 ColoreAltroTag = 0xFFFFFF; // any other tag: white

// True when the control's name begins with the prefix, the letter case ignored.
bool haPrefisso(const QObject* controllo, QLatin1StringView prefisso);

// Paints a control's background with a colour integer: through its "BackColor" property when it has one,
// otherwise through the palette of its text area.
void impostaSfondo(QWidget* controllo, qint64 colore);

// The text read as a number once every "." is a ",": "12.5" and "12,5" give 12.5. A text that does not read
// shows the error's description (OK button, the library's title) and gives 0.
double ValoreNumerico(const QString& testo, const QString& libreria);

// When the recordset holds rows: moves to the first, empties the combo box and adds the field's value of
// every row as text, leaving the recordset after its last row. Without rows (or an unknown row count) the
// combo box keeps its items. A Null value raises error 94 with the items added so far.
void RiempiCombo(data::Recordset& recordset, const QString& campo, QComboBox* combo);

// Clears every control of the form by its prefix. A control that lacks what its prefix implies is passed
// over.
void PulisciCampi(QWidget* form);

// Paints the tagged "txt" and "cmb" controls and returns the check count: 0 when all are filled; the number
// of empty ones when no mandatory text box is empty; below zero (-999 plus the empty tagged controls after
// the last empty mandatory text box) when one is.
int ControllaCampi(QWidget* form);

// The buttons of the record-editor toolbar, by their positions 1 to 20 (separators count).
namespace barra {
inline constexpr int Nuovo = 1, Apri = 2, Salva = 4, Annulla = 5, Trova = 7, Elimina = 8, Taglia = 9,
                     Stampa = 10, Primo = 12, Indietro = 13, Avanti = 14, Ultimo = 15, Cerca = 17,
                     Configura = 18, Chiudi = 20, Posizioni = 20;
}

// What tells one library's AbilitaControlli from another's.
struct OpzioniAbilita {
    // Which right, if any, enables a button while browsing.
    enum class Diritto { Spento, Ricerca, RicerchePers };
    Diritto trova = Diritto::Ricerca;
    Diritto cerca = Diritto::Spento;
    Diritto configura = Diritto::RicerchePers;
    bool nuovoSempreSpento = false; // the synchronisation settings have no "nuovo"
    bool posizione16Spenta = false; // the separator between navigation and search
    // The record-editor set of controls: "cmg" enabled while editing, "TXC" always disabled, "TDB", "ttt",
    // "txl" and "CCa" left alone. Otherwise the toolkit's set: "txl" and "CCa" enabled while browsing.
    bool controlliModello = false;

    // The toolkit's routine.
    static OpzioniAbilita toolkit() { return {}; }
    // The record-editor template's routine (the hall registry, the maintenance and meter libraries).
    static OpzioniAbilita modello() {
        OpzioniAbilita o;
        o.trova = Diritto::Spento;
        o.cerca = Diritto::Ricerca;
        o.configura = Diritto::Spento;
        o.posizione16Spenta = true;
        o.controlliModello = true;
        return o;
    }
};

// Sets the toolbar's 20 buttons and the form's controls for browsing (inModifica false) or editing, within
// the current operator's rights, read from the application object at every call. A toolbar with fewer than
// 20 positions raises error 9 before anything is touched.
void AbilitaControlli(QToolBar* barra, QWidget* form, bool inModifica, app::ApplicazioneInterface& app,
                      const OpzioniAbilita& opzioni = OpzioniAbilita::toolkit());

// "" for Null, otherwise the value unchanged (0 stays the number 0).
QVariant NullVuoto(const QVariant& valore);
// 0 for Null, otherwise the value unchanged.
QVariant NullZero(const QVariant& valore);

// What "e" in a date box stands for.
enum class DataE {
    Competenza, // the application object's competence date Data (the toolkit's own copy)
    Oggi,       // today (the copy of the libraries whose routine reads the system date)
};

// Rewrites the date typed in the box: ":" becomes "/"; "e" puts the date of `e` into the box and gives no
// value; eight digits are ddmmyyyy, six digits ddmmyy (00-29 → 20xx, 30-99 → 19xx), anything else is read
// as the date fields and the competence date read it (tiv::sys::parseDateText, day first); a text of exactly
// 10 characters stays as typed. Gives true once the box holds the date. A text
// that is no date shows the error's description, empties the box, gives it the focus and gives no value;
// an empty box gives false. Boxes carry the library's title; the competence date comes from its
// application object.
std::optional<bool> ControllaData(QLineEdit* casella, const ValoriEstensione& estensione,
                                  DataE e = DataE::Competenza);

// How a library's date boxes read what was typed; every library keeps its own reading, from one routine.
struct RegoleData {
    // false (the toolkit's boxes): the text is trimmed first, and its leading number is read as Val reads
    // it (blanks inside skipped). true (the maintenance boxes): the length tests count the text exactly as
    // typed, the leading number stops at a blank, and blanks separate the parts of a date ("17 12 2026").
    bool comeDigitato = false;
};

// The date typed in a date box ("e" and ":" already dealt with), as the box then shows it: eight digits
// are ddmmyyyy, six characters ddmmyy (00-29 → 20xx, 30-99 → 19xx), anything else is read day first
// (tiv::sys::parseDateText); a text of exactly 10 characters stays as typed; a date after `oggi` written
// with a short year is taken a century back. A text that is no date raises tiv::Error 13.
QString NormalizzaDataDigitata(const QString& testo, QDate oggi, RegoleData regole = {});

// The normalised amount of a typed text, in the currency "L" (lire, case ignored) or any other (euro):
// a text holding "L", "E" or "€" comes back unchanged; a euro text with a decimal mark (",", or a "."
// standing second or third from the end) is the amount rounded to 2 decimals in general format ("12,5"),
// or "" when it does not read; otherwise the points are removed and the whole number gets ",00" (euro) or,
// when shorter than 6 characters, ".000.000" (lire).
QString FormattaImporto(const QString& importo, const QString& valuta);

// Makes the box an amount box of the currency: its text is normalised with FormattaImporto whenever it
// loses the focus, and NormalizzaImporti finds it.
void CollegaImporto(QLineEdit* casella, const QString& valuta = QStringLiteral("€"));

// Normalises every amount box of the form (CollegaImporto) with FormattaImporto, as losing the focus would.
// A save calls it before reading the boxes: a box still holding "1.250" while the focus is in it would
// otherwise be read by ValoreNumerico as 1,25.
void NormalizzaImporti(QWidget* form);

// Loads a saved view's layout into a grid. The view configuration dialog supplies the loaders
// (viewconfig's CaricamentoViste); the forms that show a grid take one.
class CaricamentoLayoutGriglia {
public:
    virtual ~CaricamentoLayoutGriglia() = default;
    // Loads the view `nomeVista` (a saved view's name, or a "Base:" name for a base layout) into the grid;
    // false when its layout cannot be read.
    virtual bool caricaLayout(QWidget* griglia, const QString& nomeVista) = 0;
};

} // namespace tiv::toolkit
