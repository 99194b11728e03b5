#pragma once

// What a cash book is, without widgets: the book's captions, codes, account roles and list columns; the
// filling of a list from the journal headers of one code; the balances of the book's accounts from the
// journal lines; and the reading of the amount boxes. The bar, tobacco and scratch-card windows are one
// window class configured by a Libro.

#include "appobject/applicazione.h"
#include "platform/sys/dates.h"
#include "platform/sys/money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace tiv::librocassa {

// What a list column shows of a header row.
enum class Contenuto {
    Data,          // the item text: the registration date and one blank
    Campo,         // a column of the header, as text
    Sincronizzato, // "Si" when the header was sent to the head office
    Id,            // the header's id
    Ordine,        // the row's place in the list, "00001" ...
};

struct Colonna {
    QString intestazione;
    int larghezza = 0; // twips; a width of 1 keeps the column out of sight
    bool destra = false;
    Contenuto contenuto = Contenuto::Campo;
    QString campo; // the header column of a Campo
};

// One list view of a book: its control, the code of the headers it lists and its columns in order.
struct Lista {
    QString nome;
    QString causale;
    QList<Colonna> colonne;
    bool chiusure = false; // a closing list: a negative difference shows the date bold and red
};

// A new-registration button of the closing pane and the amount fields it opens.
struct PulsanteNuovo {
    QString nome;
    QString testo;
    QStringList campi; // of txtCassa, txtPagati, txtPresenti
};

// A book pane (deposits, purchases): the names of its controls and its texts.
struct PannelloLibro {
    QString pannello, titolo, striscia, strisciaBassa, lista, entrata, calcolatrice;
    QString elimina, esporta, nuovo;
    QString testoElimina, testoEsporta, testoNuovo;
    QString data, testoData;
    QString nota, testoNota;
    QString intestazione; // the title strip's caption
    Lista colonne;
    // The caption label's name (empty: the strip's name and "Titolo") and the index of an icon on the strip
    // (-1: none; clicking it does nothing).
    QString nomeIntestazione;
    int iconaTitolo = -1;
};

// An export of a list to a workbook: the button that starts it, the list, the title written in D1, the
// target under the installation folder and the columns taken from the list (N). A closing export writes
// every column after the date with the amount format, shows the bold columns in bold and the difference
// column (-1: none) on red when below 0; a list export gives the amount format to column C only.
struct Esportazione {
    QString pulsante, lista, titolo, file;
    int colonne = 4;
    bool chiusure = false;
    QList<int> grassetto; // 0 is column A
    int differenza = -1;
};

struct Libro {
    QString finestra; // "FrmBar"
    QString titolo;   // the window caption
    // The closing pane.
    QString titoloCassa;
    QList<PulsanteNuovo> nuove;
    QString etichettaPagati, etichettaDifferenza;
    bool presenti = false; // txtPresenti and its icon
    bool acquisti = false; // LabAcquisti
    Lista chiusure;
    // The book panes, deposits first.
    QList<PannelloLibro> pannelli;
    // The toolbar: caption and key of every button.
    QList<std::pair<QString, QString>> pulsanti;
    // The order in which the load fills the lists (list control names).
    QStringList ordineCarica;
    // The order in which the columns are set (list control names).
    QStringList ordineColonne;
    // The balances: the cash role (tested for Null), the goods role (empty: none) and the message shown when
    // the cash role is Null (empty: none).
    QString ruoloCassa, ruoloMerce, messaggioConti;
    QStringList causali; // every code of the book, for the latest registration
    QString nomeConti;   // the book's accounts in the refusal of a posting without them ("bar")
    QList<Esportazione> esportazioni;

    // The scratch-card book's closing pane and balances.
    QString etichettaPresenti = QStringLiteral("Tabacchi Presenti :");
    QString etichettaMerce = QStringLiteral("Saldo Tabacchi");
    bool cassaPrima = false;       // txtCassa stands above txtPagati
    bool venduti = false;          // LabVenduti, with Image2(5), under the amount fields
    bool notaSempre = false;       // the note enabled at open; Annulla keeps its text
    bool annullaDopoSalva = false; // a confirmed save leaves CmdAnnulla enabled
    bool chiusuraVuota = false;    // a closing of typed zeros is saved like any other
    bool guardiaCassa = true;      // a Null cash role leaves the balances as they are
};

// The refusal of a posting whose account roles are not all set.
QString messaggioContoMancante(const Libro& libro, const QString& ruolo);

Libro libroBar();
Libro libroTabacchi();
Libro libroGrattaVinci();

// The list of that control name among the book's lists; nullptr when there is none.
const Lista* lista(const Libro& libro, const QString& nome);

// The query of a list.
QString queryLista(const Lista& lista);

// A list row as shown: the item text and the sub-items in column order, and whether its date is bold and red.
struct RigaLista {
    QStringList testi;
    bool evidenziata = false;
};

// At most this many rows are listed.
inline constexpr int MassimoRighe = 501;

// The rows of the list from the company database, newest first. A query that gives no recordset raises
// error 91 (the application object has shown its own message).
QList<RigaLista> righeLista(app::ApplicazioneInterface& app, const Lista& lista);

// A date as the lists and the latest-registration label show it: dd/MM/yyyy, followed by its time of day
// when it has one; "" for Null or a value that is no date.
QString testoData(const QVariant& valore);
QString testoData(const std::optional<sys::DateParts>& data);

// A column value as an amount: Null as 0, texts with "." or "," as the mark, numbers to four decimals.
Money comeImporto(const QVariant& valore);

// The balances of the book as the frame shows them; a value left empty keeps its label.
struct Saldi {
    bool fermo = false; // the cash role is Null: no label changes
    std::optional<QString> cassa, merce, totale;
    Money valoreCassa; // the cash balance shown
    std::optional<QString> ultimaData;
};

// The balance query of an account code.
QString querySaldo(const QString& conto);
// The query of the account's running total (Dopo = 0, in querySaldo's columns) and of the count of the
// totals' mark (Dopo = 2, in SommaDiDare).
QString queryTotale(const QString& conto);
// The debit and credit sums of all the account's lines: the running total where the company keeps one
// (dalTotale: not on SQL Server; the mark found), else querySaldo's sums. `apri` opens a query; a query
// without recordset raises error 91.
Money saldoConto(const std::function<app::RecordsetPtr(const QString&)>& apri, const QString& conto,
                 bool dalTotale);
// The latest-registration query of the book.
QString queryUltimaData(const Libro& libro);

// Works the balances out from the account association `conti` on its current row. Without a current row it
// raises error 3021; a query without recordset raises error 91.
Saldi calcolaSaldi(app::ApplicazioneInterface& app, data::Recordset& conti, const Libro& libro);

// An amount box's text once it has lost the focus: FormattaImporto in euro, and "0" with ok false when that
// gives a text that does not read as an amount within the money type's range.
struct TestoImporto {
    QString testo;
    bool ok = true;
};
TestoImporto normalizzaImporto(const QString& digitato);
// The message of an amount that cannot be taken.
QString messaggioImporto(const QString& digitato);

// True when the box's text is no amount at all: empty, blanks, or an amount of 0 ("0", "0,00").
bool importoVuoto(const QString& testo);

// The value the pop-up calculator opens at: commas as points, then read as Val reads.
double valoreCalcolatrice(const QString& testo);

} // namespace tiv::librocassa
