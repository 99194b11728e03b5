/*
 * Sets up the bar, tobacco and scratch-card cash books as plain data, then reads their lists and
 * balances from the company database. The three factories fill a Libro from shared builders for
 * columns, panes and exports. Each Lista in it drives both queryLista, which writes the select,
 * and righeLista, which reads the same fields back, so the two must agree on field names.
 * calcolaSaldi follows the book's role names to account codes and gets each balance through
 * saldoConto. Amounts from the database pass through comeImporto, typed ones through
 * normalizzaImporto. No state is kept between calls.
 */
#include "toolkit/librocassa/libro.h"

#include "platform/data/connection.h"
#include "platform/data/fieldtypes.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "toolkit/extension/moduloform.h"

#include <QDateTime>

#include <vector>

namespace tiv::librocassa {

namespace {

// The field name stays empty here and in the other special columns: righeLista picks the header
// column from the Contenuto, and only a Campo is read by name.
Colonna data() {
    return {QStringLiteral("Data"), 1500, false, Contenuto::Data, {}};
}
// The name must be a column of noteTeste: queryLista puts it into the select as it stands and
// righeLista looks the field up by it.
Colonna campo(const char* intestazione, int larghezza, bool destra, const char* nome) {
    return {QString::fromUtf8(intestazione), larghezza, destra, Contenuto::Campo, QString::fromLatin1(nome)};
}
Colonna sincronizzato() {
    return {QStringLiteral("Sincronizzato"), 1500, false, Contenuto::Sincronizzato, {}};
}
// Width 1 hides the column, but righeLista still fills it, so the id of a row can be read back
// from its texts.
Colonna id(const char* intestazione) {
    return {QString::fromLatin1(intestazione), 1, false, Contenuto::Id, {}};
}
Colonna ordine() {
    return {QStringLiteral("Ordine"), 1, false, Contenuto::Ordine, {}};
}

// The deposit and purchase lists share one layout; the amount is Pos or totintrodotto.
Lista listaMovimenti(const char* nome, const char* causale, const char* importo) {
    // The first four columns are the ones esportaLista takes; a column inserted before "Operatore"
    // would shift what ends up in the workbook.
    return {QString::fromLatin1(nome),
            QString::fromLatin1(causale),
            {data(), campo("Descrizione", 4500, false, "Annotazioni"), campo("Importo", 1500, true, importo),
             campo("Operatore", 1500, false, "idoperatore"), sincronizzato(), id("id"), ordine()},
            false};
}

// The control names are the same for all three books; only the strip caption, the note text and
// the code differ. The list name appears both in p.lista and in p.colonne.nome, and lista() finds
// the pane's list by the latter, so the two must stay equal.
PannelloLibro versamenti(const char* intestazione, const char* nota, const char* causale) {
    PannelloLibro p;
    p.pannello = QStringLiteral("FrmVersamenti");
    p.titolo = QStringLiteral("Picture2");
    p.striscia = QStringLiteral("Picture3");
    p.strisciaBassa = QStringLiteral("Picture4");
    p.lista = QStringLiteral("ListaVersamenti");
    p.entrata = QStringLiteral("PicVersamenti");
    p.calcolatrice = QStringLiteral("TivCalc1");
    p.elimina = QStringLiteral("CmdEliminaVersamento");
    p.esporta = QStringLiteral("CmdEsportaXls");
    p.nuovo = QStringLiteral("CmdNuovoVersamento");
    p.testoElimina = QStringLiteral("Elimina Versamento");
    p.testoEsporta = QStringLiteral("Esporta Lista");
    p.testoNuovo = QStringLiteral("Nuovo Versamento");
    p.data = QStringLiteral("txtData");
    p.testoData = QStringLiteral("Data Registrazione versamento");
    p.nota = QStringLiteral("txtDescrizione");
    p.testoNota = QString::fromUtf8(nota);
    p.intestazione = QString::fromUtf8(intestazione);
    p.colonne = listaMovimenti("ListaVersamenti", causale, "Pos");
    return p;
}

// Same shape as versamenti, but the amount is read from totintrodotto instead of Pos. Only the
// tobacco and scratch-card books have this pane.
PannelloLibro acquisti(const char* intestazione, const char* nota, const char* causale) {
    PannelloLibro p;
    p.pannello = QStringLiteral("FrmAcquisti");
    p.titolo = QStringLiteral("Picture9");
    p.striscia = QStringLiteral("Picture10");
    p.strisciaBassa = QStringLiteral("Picture8");
    p.lista = QStringLiteral("ListaAcquisti");
    p.entrata = QStringLiteral("PicAcquisti");
    p.calcolatrice = QStringLiteral("TivCalc3");
    p.elimina = QStringLiteral("CmdEliminaAcquisto");
    p.esporta = QStringLiteral("CmdExportAcq");
    p.nuovo = QStringLiteral("CmdNuovoAcquisto");
    p.testoElimina = QStringLiteral("Elimina Acquisto");
    p.testoEsporta = QStringLiteral("Esporta Lista");
    p.testoNuovo = QStringLiteral("Registra Acquisto");
    p.data = QStringLiteral("txtDataAcquisto");
    p.testoData = QStringLiteral("Data registrazione acquisti");
    p.nota = QStringLiteral("txtDescrizione3");
    p.testoNota = QString::fromUtf8(nota);
    p.intestazione = QString::fromUtf8(intestazione);
    p.colonne = listaMovimenti("ListaAcquisti", causale, "totintrodotto");
    return p;
}

// Takes no arguments because only the scratch-card book has it. The amount comes from TotUscite
// and the rows are the headers of code GV5.
PannelloLibro vinti() {
    PannelloLibro p;
    p.pannello = QStringLiteral("FrmVinti");
    p.titolo = QStringLiteral("Picture6");
    p.striscia = QStringLiteral("Picture5");
    p.strisciaBassa = QStringLiteral("Picture7");
    p.lista = QStringLiteral("ListaVinti");
    p.entrata = QStringLiteral("PicVinti");
    p.calcolatrice = QStringLiteral("TivCalc2");
    p.elimina = QStringLiteral("CmdEliminaVincita");
    p.esporta = QStringLiteral("Command2");
    p.nuovo = QStringLiteral("CmdVincita");
    p.testoElimina = QStringLiteral("Elimina Vincita");
    p.testoEsporta = QStringLiteral("Esporta Lista");
    p.testoNuovo = QStringLiteral("Nuova Vincita");
    p.data = QStringLiteral("txtDataVincita");
    p.testoData = QStringLiteral("Data registrazione vincite");
    p.nota = QStringLiteral("Text1");
    p.testoNota = QStringLiteral("Vincita Gratta e Vinci");
    p.intestazione = QStringLiteral("Tagliandi vinti nella giornata");
    // The other two panes leave this name and the icon index at their defaults, so their caption
    // label takes its name from the strip and carries no icon.
    p.nomeIntestazione = QStringLiteral("LabVinti");
    p.iconaTitolo = 0;
    p.colonne = listaMovimenti("ListaVinti", "GV5", "TotUscite");
    return p;
}

// The last five characters of "00000" and the number.
QString ordineDi(int n) {
    // 7 gives "000007" and so "00007"; 501 gives "00501". The fixed width makes the order of the
    // texts the same as the order of the numbers.
    return (QStringLiteral("00000") + QString::number(n)).right(5);
}

// Null as "", numbers in the general format with the decimal comma, texts as stored.
QString testoCampo(const QVariant& v) {
    return sys::nullVuoto(v);
}

// The export of a deposit, purchase or wins list: four columns, the amount in C.
Esportazione esportaLista(const char* pulsante, const char* lista, const char* titolo, const char* file) {
    // The values are matched to the fields of Esportazione by position, and the first four are all
    // strings, so a swapped pair would still compile. The 4 takes date, description, amount and
    // operator, and leaves out the sent mark, the id and the row number.
    return {QString::fromLatin1(pulsante),
            QString::fromLatin1(lista),
            QString::fromUtf8(titolo),
            QStringLiteral("documenti\\") + QString::fromLatin1(file),
            4,
            false,
            {},
            -1};
}

// `colonne` counts from the date and stops before the sent mark, the id and the row number.
// `grassetto` and `differenza` count from 0 for column A, so they must be moved whenever a closing
// column is added or removed. In the bar book 7 columns run from A to G, and Differenza, the
// sixth, is index 5.
Esportazione esportaChiusure(const char* titolo, int colonne, QList<int> grassetto, int differenza) {
    return {QStringLiteral("CmdExportCassa"),
            QStringLiteral("ListaCassa"),
            QString::fromUtf8(titolo),
            QStringLiteral("documenti\\EsportazioneCassa.xlsx"),
            colonne,
            true,
            std::move(grassetto),
            differenza};
}

Esportazione esportaVersamenti(const char* titolo) {
    return esportaLista("CmdEsportaXls", "ListaVersamenti", titolo, "EsportazioneVer.xlsx");
}

Esportazione esportaAcquisti(const char* titolo) {
    return esportaLista("CmdExportAcq", "ListaAcquisti", titolo, "EsportazioneAcq.xlsx");
}

} // namespace

// The bar book has no goods: ruoloMerce stays empty, so calcolaSaldi gives neither a goods balance
// nor a total, and presenti and acquisti keep their default of false.
Libro libroBar() {
    Libro l;
    l.finestra = QStringLiteral("FrmBar");
    l.titolo = QStringLiteral("..:: Gestione cassa Bar ::.. ");
    l.titoloCassa = QStringLiteral("Riepilogo chiusura di cassa giornaliera bar");
    l.nuove = {{QStringLiteral("CmdNuovoConteggio"),
                QStringLiteral("Nuova Registrazione"),
                {QStringLiteral("txtCassa"), QStringLiteral("txtPagati")}}};
    l.etichettaPagati = QStringLiteral("Corrispettivi :");
    l.etichettaDifferenza = QStringLiteral("Differenze di cassa :");
    l.chiusuraVuota = true;
    // The header columns are shared between the books but do not hold the same thing in each: here
    // the balance is in totintrodotto, while the other two books keep it in riscosso and use
    // totintrodotto for the cash.
    l.chiusure = {QStringLiteral("ListaCassa"),
                  QStringLiteral("BA3"),
                  {data(), campo("Corrispettivi", 1100, true, "TotUscite"),
                   campo("Versamenti", 1100, true, "Pos"), campo("Saldo", 1100, true, "totintrodotto"),
                   campo("Verifica", 1100, true, "daRiscuotereTeorica"),
                   campo("Differenza", 1100, true, "AmmancoNoleggiatore"),
                   campo("Annotazioni", 4100, false, "Annotazioni"), sincronizzato(), id("Id"), ordine()},
                  true};
    l.pannelli = {versamenti("Versamenti bancari cassa Bar", "Versamento Cassa BAR", "BA2")};
    l.pulsanti = {{QStringLiteral("Chiusure Cassa Bar"), QStringLiteral("Cassa")},
                  {QStringLiteral("Versamenti"), QStringLiteral("Versamenti")},
                  {QStringLiteral("Chiudi"), QStringLiteral("Chiudi")}};
    // These names must match the `nome` of a Lista in the book, since lista() compares them
    // exactly and returns nullptr for a name it does not find.
    l.ordineCarica = {QStringLiteral("ListaVersamenti"), QStringLiteral("ListaCassa")};
    l.ordineColonne = {QStringLiteral("ListaCassa"), QStringLiteral("ListaVersamenti")};
    l.ruoloCassa = QStringLiteral("CassaBar");
    l.nomeConti = QStringLiteral("bar");
    l.causali = {QStringLiteral("BA1"), QStringLiteral("BA2"), QStringLiteral("BA3"), QStringLiteral("BA4")};
    // Columns D and B bold, F the difference.
    l.esportazioni = {esportaVersamenti("Esportazione Versamenti BAR"),
                      esportaChiusure("Esportazione Chiusure Bar", 7, {3, 1}, 5)};
    return l;
}

// The tobacco book has a goods role beside the cash role, so its balances include a total of the
// two. It keeps guardiaCassa at true: a Null cash role stops calcolaSaldi.
Libro libroTabacchi() {
    Libro l;
    l.finestra = QStringLiteral("FrmTabacchi");
    l.titolo = QStringLiteral("..:: Gestione cassa Tabacchi ::..");
    l.titoloCassa = QStringLiteral("Riepilogo chiusura di cassa giornaliera");
    // Each button opens the cash box and one more: the first the goods present, the second the
    // goods sold. Neither opens all three.
    l.nuove = {{QStringLiteral("CmdNuovoConteggio"),
                QStringLiteral("Chiusura con verifica Tabacchi"),
                {QStringLiteral("txtCassa"), QStringLiteral("txtPresenti")}},
               {QStringLiteral("CmdNuovoConteggioCassa"),
                QStringLiteral("Chiusura con verifica Cassa"),
                {QStringLiteral("txtCassa"), QStringLiteral("txtPagati")}}};
    l.etichettaPagati = QStringLiteral("Venduti :");
    l.etichettaDifferenza = QStringLiteral("Differenze di cassa:");
    l.presenti = true;
    l.acquisti = true;
    l.chiusure = {
        QStringLiteral("ListaCassa"),
        QStringLiteral("TB3"),
        {data(), campo("Acquisti", 1100, true, "Variazioni"), campo("Cassa", 1100, true, "totintrodotto"),
         campo("Tabacchi", 1100, true, "hopper"), campo("Venduti", 1100, true, "TotUscite"),
         campo("Versamenti", 1100, true, "Pos"), campo("Saldo", 1100, true, "riscosso"),
         campo("Verifica", 1100, true, "daRiscuotereTeorica"),
         campo("Differenza", 1100, true, "AmmancoNoleggiatore"), sincronizzato(), id("Id"), ordine()},
        true};
    l.pannelli = {versamenti("Versamenti bancari cassa tabacchi", "Versamento Cassa Tabacchi", "TB2"),
                  acquisti("Cronologia Acquisti generi di monopolio", "Acquisti generi di monopolio", "TB1")};
    l.pulsanti = {{QStringLiteral("  Cassa Tabacchi  "), QStringLiteral("Cassa")},
                  {QStringLiteral("Acquisti"), QStringLiteral("Acquisti")},
                  {QStringLiteral("Versamenti"), QStringLiteral("Versamenti")},
                  {QStringLiteral("Chiudi"), QStringLiteral("Chiudi")}};
    l.ordineCarica = {QStringLiteral("ListaVersamenti"), QStringLiteral("ListaAcquisti"),
                      QStringLiteral("ListaCassa")};
    // A copy, so ordineCarica must be filled before this line.
    l.ordineColonne = l.ordineCarica;
    l.ruoloCassa = QStringLiteral("CassaTabacchi");
    l.ruoloMerce = QStringLiteral("CassaGeneriMonopolio");
    l.messaggioConti = QStringLiteral(
        "Attenzione i conti tabacchi non sono settati correttamente richiedere assistenza per proseguire "
        "segnalando il problema.");
    l.nomeConti = QStringLiteral("tabacchi");
    l.causali = {QStringLiteral("TB1"), QStringLiteral("TB2"), QStringLiteral("TB3"), QStringLiteral("TB4")};
    // Column G bold, I the difference.
    l.esportazioni = {esportaAcquisti("Esportazione Acquisti Tabacchi"),
                      esportaVersamenti("Esportazione Versamenti Tabacchi"),
                      esportaChiusure("Esportazione Chiusure Tabacchi", 9, {6}, 8)};
    return l;
}

// The scratch-card book is the only one with a wins pane, and it turns on most of the optional
// switches of Libro.
Libro libroGrattaVinci() {
    Libro l;
    l.finestra = QStringLiteral("FrmGrattaVinci");
    l.titolo = QStringLiteral("..:: Gratta e Vinci ::..");
    l.titoloCassa = QStringLiteral("Riepilogo chiusura di cassa giornaliera");
    l.nuove = {{QStringLiteral("CmdNuovoConteggio"),
                QStringLiteral("Nuova Registrazione"),
                {QStringLiteral("txtCassa"), QStringLiteral("txtPagati"), QStringLiteral("txtPresenti")}}};
    l.etichettaPagati = QStringLiteral("Pagati :");
    l.etichettaDifferenza = QStringLiteral("Differenze di cassa:");
    l.etichettaPresenti = QStringLiteral("Tagliandi Presenti :");
    l.etichettaMerce = QStringLiteral("Saldo Tagliandi");
    l.presenti = true;
    l.acquisti = true;
    l.cassaPrima = true;
    l.venduti = true;
    l.notaSempre = true;
    l.annullaDopoSalva = true;
    l.chiusuraVuota = true;
    // With the guard off, calcolaSaldi does not stop on a Null cash role but goes on with an empty
    // account code.
    l.guardiaCassa = false;
    // The same header columns as in the tobacco closing, under other captions: Variazioni holds
    // the orders, hopper the tickets and TotUscite the wins. The tickets sold have their own
    // column, variazioneHopper, whereas tobacco shows TotUscite as sold.
    l.chiusure = {QStringLiteral("ListaCassa"),
                  QStringLiteral("GV3"),
                  {data(), campo("Ordini", 1100, true, "Variazioni"),
                   campo("Cassa", 1100, true, "totIntrodotto"), campo("Tagliandi GeV", 1100, true, "hopper"),
                   campo("Vinti", 1100, true, "TotUscite"), campo("Versamenti", 1100, true, "pos"),
                   campo("Saldo", 1100, true, "riscosso"), campo("Venduti", 1100, true, "variazioneHopper"),
                   campo("Verifica", 1100, true, "daRiscuotereTeorica"),
                   campo("Differenza", 1100, true, "AmmancoNoleggiatore"), sincronizzato(), id("Id"),
                   ordine()},
                  true};
    l.pannelli = {versamenti("Versamenti bancari Gratta e Vinci", "Versamento Gratta e Vinci", "GV2"),
                  acquisti("Cronologia Acquisti Gratta e Vinci", "Acquisti Gratta e Vinci", "GV1"), vinti()};
    l.pulsanti = {{QStringLiteral("Vinti nella giornata"), QStringLiteral("Vinti")},
                  {QStringLiteral("Venduti"), QStringLiteral("Venduti")},
                  {QStringLiteral("Cassa Finale"), QStringLiteral("Cassa")},
                  {QStringLiteral("Tagliandi Rimanenti"), QStringLiteral("Rimanenti")},
                  {QStringLiteral("Acquisti"), QStringLiteral("Acquisti")},
                  {QStringLiteral("Versamenti"), QStringLiteral("Versamenti")},
                  {QStringLiteral("Chiudi"), QStringLiteral("Chiudi")}};
    l.ordineCarica = {QStringLiteral("ListaVersamenti"), QStringLiteral("ListaVinti"),
                      QStringLiteral("ListaAcquisti"), QStringLiteral("ListaCassa")};
    l.ordineColonne = l.ordineCarica;
    l.ruoloCassa = QStringLiteral("CassaGV");
    l.ruoloMerce = QStringLiteral("TagliandiGV");
    l.nomeConti = QStringLiteral("gratta e vinci");
    l.causali = {QStringLiteral("GV1"), QStringLiteral("GV2"), QStringLiteral("GV3"), QStringLiteral("GV4")};
    // Column G bold, J the difference; the wins pane's "Esporta Lista" exports the wins as a list.
    l.esportazioni = {
        esportaAcquisti("Esportazione acquisti "), esportaVersamenti("Esportazione Versamenti "),
        esportaChiusure("Esportazione Chiusure Gratta e Vinci", 10, {6}, 9),
        esportaLista("Command2", "ListaVinti", "Esportazione Vincite ", "EsportazioneVin.xlsx")};
    return l;
}

// For the bar book and the role CassaBar the text speaks of "i conti bar" and ends with "Conto
// mancante: CassaBar" on a new line.
QString messaggioContoMancante(const Libro& libro, const QString& ruolo) {
    return QStringLiteral("Attenzione i conti ") + libro.nomeConti +
           QStringLiteral(
               " non sono settati correttamente richiedere assistenza per proseguire segnalando il "
               "problema.\rConto mancante: ") +
           ruolo;
}

// The pointer leads into the Libro passed in, so it holds only as long as that object lives and
// its panes are not changed. Asking the bar book for "ListaAcquisti" gives nullptr.
const Lista* lista(const Libro& libro, const QString& nome) {
    if (libro.chiusure.nome == nome)
        return &libro.chiusure;
    // The loop must go by reference: the address returned is that of the pane's own list, and a
    // copy would be gone after the return.
    for (const PannelloLibro& p : libro.pannelli)
        if (p.colonne.nome == nome)
            return &p.colonne;
    return nullptr;
}

// For the bar deposits the select reads id, DataRegistrazione, sincronizzato, Annotazioni, Pos and
// idoperatore where codCausale is 'BA2'. The three fixed names are those righeLista asks for by
// name.
QString queryLista(const Lista& lista) {
    // The columns the list shows and nothing more: a header has some ninety.
    QStringList colonne{QStringLiteral("id"), QStringLiteral("DataRegistrazione"),
                        QStringLiteral("sincronizzato")};
    // righeLista reads this field to decide the highlight, even if a closing list did not show it
    // as a column.
    if (lista.chiusure)
        colonne << QStringLiteral("AmmancoNoleggiatore");
    // Compared without case, so a field already in the select is not asked for twice; Differenza
    // in the closings is the AmmancoNoleggiatore added above.
    for (const Colonna& c : lista.colonne)
        if (c.contenuto == Contenuto::Campo && !colonne.contains(c.campo, Qt::CaseInsensitive))
            colonne << c.campo;
    // The id breaks ties between headers of the same date, so the later entry comes first and the
    // row limit cuts at a fixed place.
    return QStringLiteral(
               "select %1 from noteTeste where codCausale='%2' order by dataRegistrazione desc,id desc")
        .arg(colonne.join(u','), lista.causale);
}

QString testoData(const std::optional<sys::DateParts>& data) {
    if (!data)
        return QString();
    // Midnight stands for a date without a time, so a registration made exactly at 00:00 shows the
    // date alone.
    return data->time == QTime(0, 0) ? sys::shortDate(data->date) : sys::dateTimeText(*data);
}

QString testoData(const QVariant& valore) {
    return testoData(data::dateParts(valore));
}

// The type of the variant decides the path, from exact to approximate: an amount is taken as it
// is, a text is parsed, an integer is scaled, and the rest goes through double.
Money comeImporto(const QVariant& valore) {
    if (sys::isNull(valore))
        return {};
    if (valore.metaType() == QMetaType::fromType<Money>())
        return valore.value<Money>();
    // A text that does not parse raises a type mismatch instead of counting as 0. In righeLista
    // this ends the whole list, in saldoConto the whole balance.
    if (valore.metaType() == QMetaType::fromType<QString>()) {
        if (const auto m = Money::parse(valore.toString()))
            return *m;
        throw Error::standard(err::TypeMismatch);
    }
    // fromUnits(Scale) is an amount of exactly 1, so 25 becomes 25 times 1 without passing through
    // double.
    if (valore.metaType().id() == QMetaType::LongLong || valore.metaType().id() == QMetaType::Int)
        return Money::fromUnits(Money::Scale) * valore.toLongLong();
    return Money::fromDouble(valore.toDouble());
}

// Reads the rows in two steps: it first binds one field to each column, then walks the recordset
// and turns the bound fields into texts. The texts keep the order of lista.colonne.
QList<RigaLista> righeLista(app::ApplicazioneInterface& app, const Lista& lista) {
    QList<RigaLista> righe;
    // Only the newest rows are shown: the rows after them are not read.
    const app::RecordsetPtr rs = app.OpenRecordSetAsync(queryLista(lista), MassimoRighe);
    // Checked before any use: a missing recordset is an error, while an empty one is just an empty
    // list.
    if (!rs)
        throw Error::standard(err::ObjectNotSet);
    if (rs->RecordCount() == 0)
        return righe;
    // Each column found once: the loop reads the fields of the current row.
    std::vector<data::Field> campi;
    campi.reserve(std::size_t(lista.colonne.size()));
    for (const Colonna& c : lista.colonne) {
        switch (c.contenuto) {
        case Contenuto::Data:
            campi.push_back(rs->Fields(QStringLiteral("DataRegistrazione")));
            break;
        case Contenuto::Campo:
            campi.push_back(rs->Fields(c.campo));
            break;
        case Contenuto::Sincronizzato:
            campi.push_back(rs->Fields(QStringLiteral("sincronizzato")));
            break;
        case Contenuto::Id:
            campi.push_back(rs->Fields(QStringLiteral("id")));
            break;
        case Contenuto::Ordine:
            // The row number has no field. The empty placeholder keeps campi in step with
            // lista.colonne, which the loop below reads with the same index.
            campi.emplace_back();
            break;
        }
    }
    // Bound only for closings, as queryLista selects the field only for them; the default Field of
    // the other lists is not read.
    const data::Field ammanco =
        lista.chiusure ? rs->Fields(QStringLiteral("AmmancoNoleggiatore")) : data::Field();
    int contatore = 0;
    while (!rs->isEOF()) {
        ++contatore;
        RigaLista riga;
        riga.testi.reserve(lista.colonne.size());
        for (qsizetype i = 0; i < lista.colonne.size(); ++i) {
            const data::Field& campo = campi[std::size_t(i)];
            switch (lista.colonne.at(i).contenuto) {
            case Contenuto::Data:
                // The date read from the row as it is stored: no local date-time is made for it.
                riga.testi << testoData(campo.dateParts()) + u' ';
                break;
            case Contenuto::Campo:
            case Contenuto::Id:
                riga.testi << testoCampo(campo.value());
                break;
            // A header not yet sent shows an empty text, not "No".
            case Contenuto::Sincronizzato:
                riga.testi << (sys::truth(campo.value()) ? QStringLiteral("Si") : QString());
                break;
            // The counter is raised before the row is built, so the first and newest row is
            // "00001".
            case Contenuto::Ordine:
                riga.testi << ordineDi(contatore);
                break;
            }
        }
        // Strictly below zero: -0.01 is highlighted, while 0 and Null, which comeImporto turns
        // into 0, are not.
        if (lista.chiusure)
            riga.evidenziata = comeImporto(ammanco.value()) < Money();
        righe << riga;
        rs->MoveNext();
        // Caps the list here as well, so it cannot pass MassimoRighe even if the recordset holds
        // more rows than were asked for.
        if (contatore >= MassimoRighe)
            break;
    }
    return righe;
}

// Because of the GROUP BY, an account without lines gives no row at all rather than a row of
// Nulls; saldoConto answers that case with 0.
QString querySaldo(const QString& conto) {
    return QStringLiteral("SELECT Sum(NoteRighe.Dare) AS SommaDiDare, Sum(NoteRighe.Avere) AS SommaDiAvere, "
                          "NoteRighe.CodConto") +
           QStringLiteral(" From NoteRighe") + QStringLiteral(" where NoteRighe.codConto='") +
           sys::quoteSql(conto) + QStringLiteral("'") + QStringLiteral(" GROUP BY NoteRighe.CodConto");
}

QString queryTotale(const QString& conto) {
    // The second select is a count without grouping, so it gives one row even when the account has
    // no total. The mark is a row of SaldiConti whose CodConto is Null: with one such row the
    // result holds 2, 1, 0.
    return QStringLiteral(
               "select 0 as Dopo, Dare as SommaDiDare, Avere as SommaDiAvere from SaldiConti where "
               "CodConto='") +
           sys::quoteSql(conto) +
           QStringLiteral("' union all select 2, count(*), 0 from SaldiConti where CodConto is null");
}

// The balance is debit less credit: 150.00 and 40.00 give 110.00. `apri` is passed in so that the
// choice between total and lines does not depend on how a query is opened.
Money saldoConto(const std::function<app::RecordsetPtr(const QString&)>& apri, const QString& conto,
                 bool dalTotale) {
    if (dalTotale) {
        const app::RecordsetPtr rs = apri(queryTotale(conto));
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        // Starts at 0, which is the answer for an account that has no row in a company whose
        // totals are marked.
        Money saldo;
        bool segnato = false;
        for (; !rs->isEOF(); rs->MoveNext()) {
            const QVariant dare = rs->Fields(QStringLiteral("SommaDiDare")).value();
            // The rows are told apart by Dopo and not by their order, which a union all does not
            // promise. In the mark's row SommaDiDare is a count, not money.
            if (rs->Fields(QStringLiteral("Dopo")).value().toInt() == 2)
                segnato = !comeImporto(dare).isZero();
            else
                saldo = comeImporto(dare) - comeImporto(rs->Fields(QStringLiteral("SommaDiAvere")).value());
        }
        // The total counts only if the mark was found. Without it the figure just read is dropped
        // and the lines are summed below.
        if (segnato)
            return saldo;
    }
    // No running total kept: the account's lines summed.
    const app::RecordsetPtr rs = apri(querySaldo(conto));
    if (!rs)
        throw Error::standard(err::ObjectNotSet);
    if (rs->isEOF())
        return {};
    return comeImporto(rs->Fields(QStringLiteral("SommaDiDare")).value()) -
           comeImporto(rs->Fields(QStringLiteral("SommaDiAvere")).value());
}

// For the bar book the list in brackets is 'BA1','BA2','BA3','BA4'. The codes go in without
// escaping because they come from the factories above, not from input.
QString queryUltimaData(const Libro& libro) {
    QStringList codici;
    for (const QString& c : libro.causali)
        codici << u'\'' + c + u'\'';
    return QStringLiteral("select max(dataregistrazione)AS MAXdATA from noteteste where codCausale in (%1)")
        .arg(codici.join(u','));
}

namespace {

// Without a connection, or on SQL Server, the running total is not tried and the lines are summed
// directly.
Money saldo(app::ApplicazioneInterface& app, const QString& conto) {
    const app::ConnectionPtr cn = app.prConn();
    return saldoConto([&](const QString& query) { return app.OpenRecordSet(query); }, conto,
                      cn && cn->dialect() != data::Dialect::SqlServer);
}

} // namespace

// Reads the role columns of `conti` on its current row and does not move it. The amounts are added
// as Money and turned into text only at the end, so the total does not come from rounded texts.
Saldi calcolaSaldi(app::ApplicazioneInterface& app, data::Recordset& conti, const Libro& libro) {
    if (conti.isEOF() || conti.isBOF())
        throw Error::standard(err::NoCurrentRecord);
    Saldi s;
    const QVariant cassa = conti.Fields(libro.ruoloCassa).value();
    // Returns before any query: fermo is set and the other values stay without content, so the
    // caller has nothing to write over its labels.
    if (libro.guardiaCassa && sys::isNull(cassa)) {
        s.fermo = true;
        return s;
    }
    const Money saldoCassa = saldo(app, sys::nullVuoto(cassa));
    s.cassa = saldoCassa.toText();
    s.valoreCassa = saldoCassa;
    // In a book without a goods role, merce and totale stay unset, which is different from a
    // balance of 0.
    if (!libro.ruoloMerce.isEmpty()) {
        const Money saldoMerce = saldo(app, sys::nullVuoto(conti.Fields(libro.ruoloMerce).value()));
        s.merce = saldoMerce.toText();
        s.totale = (saldoCassa + saldoMerce).toText();
    }
    const app::RecordsetPtr rs = app.OpenRecordSet(queryUltimaData(libro));
    if (!rs)
        throw Error::standard(err::ObjectNotSet);
    // A max without grouping gives a row even when no header matches. Its value is then Null, and
    // ultimaData is set to an empty text rather than left unset.
    if (!rs->isEOF())
        s.ultimaData = testoData(rs->Fields(QStringLiteral("MAXdATA")).value());
    return s;
}

// The formatted text is tested again with Money::parse because a text can be formatted and still
// not fit the money type. On failure the box gets "0", so the caller needs ok to tell this from a
// typed 0.
TestoImporto normalizzaImporto(const QString& digitato) {
    const QString testo = toolkit::FormattaImporto(digitato, QStringLiteral("E"));
    if (testo.isEmpty() || !Money::parse(testo))
        return {QStringLiteral("0"), false};
    return {testo, true};
}

// Takes the text as typed, since normalizzaImporto has already replaced it with "0" in its result.
QString messaggioImporto(const QString& digitato) {
    return QStringLiteral("Importo non valido: ") + digitato;
}

bool importoVuoto(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty())
        return true;
    const auto m = Money::parse(t);
    // A text that does not parse counts as empty too, so false means a readable amount other than
    // 0; a negative one also gives false.
    return !m || m->isZero();
}

// Works on a copy, so the box's text is not changed. "12,50" becomes "12.50" and gives 12.5;
// without the replacement the reading would stop at the comma and give 12.
double valoreCalcolatrice(const QString& testo) {
    QString t = testo;
    t.replace(u',', u'.');
    return sys::val(t);
}

} // namespace tiv::librocassa
