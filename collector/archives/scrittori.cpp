/*
 * Turns the database tables into the fixed-width archive files, with one writer for each group of
 * rows. A writer opens its query first and its file after it, so a failing query leaves the older
 * file untouched; then it chains the fields of each row, closes the file and returns the number of
 * records. Small helpers read columns, turn Null into a chosen value and map types to letters. The
 * order of fields and their widths are the file format, so a change there shifts what follows in
 * the record.
 */
#include "collector/archives/scrittori.h"

#include "collector/archives/filearchivio.h"
#include "platform/sys/money.h"
#include "platform/sys/runtime.h"
#include "platform/sys/settings.h"
#include "toolkit/journal/giornale.h"

#include <QHash>

#include <optional>

namespace tiv::collector {

namespace {

// The place of the stored export options; with another name here the choices already saved would
// no longer be found and the defaults would apply.
const QString Applicazione = QStringLiteral("Tivora III");
const QString Sezione = QStringLiteral("Esporta");

// The window repaints its row bar every `passo` rows.
void avanza(Esportazione& e, int massimo, int fatti, int passo) {
    // With a passo of 33 the bar moves at rows 33, 66, 99; the writers that use it set the last
    // count themselves after their loop.
    if (fatti % passo == 0)
        e.display.Bar2(massimo, fatti);
}

// The recordset must stand on a row, so callers test isEOF before they ask.
QVariant campo(const app::RecordsetPtr& rs, const char* nome) {
    return rs->Fields(QString::fromLatin1(nome)).value();
}

QString testoDi(const app::RecordsetPtr& rs, const char* nome) {
    return FileArchivio::testo(campo(rs, nome));
}

// Matters in an R field, where Null would give blanks and 0 gives "0". N2 and N4 write the same
// zeros for both.
QVariant nz(const QVariant& v) {
    return sys::isNull(v) ? QVariant(0) : v;
}

// A value that does not convert to a number counts as 0, as QVariant does it.
qint64 intero(const app::RecordsetPtr& rs, const char* nome) {
    return campo(rs, nome).toLongLong();
}

// A collection type as a number; Null is none.
std::optional<qint64> tipo(const app::RecordsetPtr& rs, const char* nome) {
    const QVariant v = campo(rs, nome);
    // Null must stay apart from 0, because 0 is a type of its own with the letter S in
    // LocDati.dxx.
    if (sys::isNull(v))
        return std::nullopt;
    return v.toLongLong();
}

// The letter of a collection type among `lettere`; a blank for any other type and for Null.
QString letteraDi(std::optional<qint64> t, std::initializer_list<std::pair<qint64, char>> lettere) {
    for (const auto& [valore, lettera] : lettere)
        if (t && *t == valore)
            return QString(QLatin1Char(lettera));
    return QStringLiteral(" ");
}

bool uguale(const QString& testo, const char* altro) {
    return testo.compare(QLatin1String(altro), Qt::CaseInsensitive) == 0;
}

bool contiene(const QString& testo, const char* altro) {
    return testo.contains(QLatin1String(altro), Qt::CaseInsensitive);
}

// A column of the collection defaults: their first row, Null without one.
QVariant predefinito(const Esportazione& e, const char* nome) {
    // Both a query that failed and a table without rows end here. The writers read this shared
    // recordset without moving it, so it still stands on its first row for the next one.
    if (!e.defaultIncassi || e.defaultIncassi->isEOF())
        return {};
    return campo(e.defaultIncassi, nome);
}

// The text with its blanks (only blanks) trimmed at both ends.
QString senzaBlank(const QString& t) {
    // QString::trimmed would also take tabs and line breaks, which must stay for the callers to
    // treat.
    qsizetype inizio = 0;
    qsizetype fine = t.size();
    while (inizio < fine && t[inizio] == u' ')
        ++inizio;
    while (fine > inizio && t[fine - 1] == u' ')
        --fine;
    return t.mid(inizio, fine - inizio);
}

// The machine's internal code: blanks trimmed at both ends, every CR LF pair removed.
QString codiceInterno(const app::RecordsetPtr& rs) {
    // The blanks go first, so one that stood before a closing CR LF remains: "A1 " followed by CR
    // LF gives "A1 ". A lone CR or LF is kept.
    return senzaBlank(testoDi(rs, "CodiceInterno")).remove(QStringLiteral("\r\n"));
}

// The rows' count for the row bar, with the margin each file has.
int massimoDi(const app::RecordsetPtr& rs, int margine) {
    // The margin leaves the bar a little short of full, 100 of 102 for 100 rows and a margin of 2.
    // For no rows it also avoids the range 0 to 0, which Qt shows as a busy bar.
    return static_cast<int>(rs->RecordCount()) + margine;
}

// The venue's profit basis when the percentage row says nothing: the defaults' basis.
QString basePredefinita(const Esportazione& e) {
    const QString x = FileArchivio::testo(predefinito(e, "tipoincasso"));
    // "Introdotto n" is looked for anywhere in the text, "Utile" must be the whole of it. Without
    // defaults the text is empty and the basis is I.
    if (uguale(x, "Utile"))
        return QStringLiteral("U");
    return contiene(x, "Introdotto n") ? QStringLiteral("N") : QStringLiteral("I");
}

// The money figures of the active machines, by machine ID, from two grouped queries: a change machine's
// drawer of its last collection at its venue, any other machine's open advances less its open refills.
QHash<qint64, Money> cifreGiochi(Esportazione& e) {
    // The first query takes machines of types other than 2 and the second those of type 2, so
    // neither loop replaces a figure of the other. A machine without matching rows has no entry.
    QHash<qint64, Money> cifre;
    // The open advance and refill rows of each machine, found through the machine's own rows (by its ID).
    app::RecordsetPtr rs = e.applicazione->OpenRecordSet(QStringLiteral(
        "select a.id as Macchina, sum(n.Acconti) as Acconti, sum(n.RefillLocale) as RefillLocale, "
        "sum(n.RefillGestore) as RefillGestore from (Apparecchi as a inner join NoteIncassi as n on "
        "n.LinkScheda = a.id and n.Chiuso = 0) inner join NoteTeste as t on t.id = n.IdTesta "
        "where a.attiva <> 0 and a.TipologiaIncasso <> 2 and (t.CodCausale = 'ACC' or t.CodCausale = 'REF') "
        "group by a.id"));
    while (!rs->isEOF()) {
        // Advances of 100 with refills of 30 and 20 give 50; larger refills give a negative
        // figure.
        cifre.insert(intero(rs, "Macchina"),
                     giornale::denaro(campo(rs, "Acconti")) - (giornale::denaro(campo(rs, "RefillLocale")) +
                                                               giornale::denaro(campo(rs, "RefillGestore"))));
        rs->MoveNext();
    }
    // The rows of a change machine's last collection date at its venue; of several that day the last written.
    rs = e.applicazione->OpenRecordSet(QStringLiteral(
        "select a.id as Macchina, n.id as Riga, n.Cassetto from Apparecchi as a inner join NoteIncassi as n "
        "on n.LinkScheda = a.id and n.CodLocale = a.CodLocale where a.attiva <> 0 and a.TipologiaIncasso = 2 "
        "and n.DataIncasso = (select max(x.DataIncasso) from NoteIncassi as x where x.LinkScheda = a.id and "
        "x.CodLocale = a.CodLocale) order by a.id, n.id"));
    while (!rs->isEOF()) {
        // insert replaces the earlier value of the same machine. The rows come by n.id, so of rows
        // 7 and 9 on the same date the drawer of row 9 remains; without that order the result
        // would depend on the engine.
        cifre.insert(intero(rs, "Macchina"), giornale::denaro(campo(rs, "Cassetto")));
        rs->MoveNext();
    }
    return cifre;
}

} // namespace

OpzioniEsporta OpzioniEsporta::lette() {
    // A default-constructed object supplies the value for each option that is not stored, so the
    // defaults stand in one place.
    const OpzioniEsporta d;
    return {sys::UserSettings::get(Applicazione, Sezione, QStringLiteral("Locali"), d.locali),
            sys::UserSettings::get(Applicazione, Sezione, QStringLiteral("Apparecchi"), d.apparecchi),
            sys::UserSettings::get(Applicazione, Sezione, QStringLiteral("Attrezzatura"), d.attrezzatura)};
}

bool OpzioniEsporta::perInsegna() const {
    return uguale(locali, "Nome");
}

bool OpzioniEsporta::conAttrezzatura() const {
    return uguale(attrezzatura, "Si");
}

// Writes two files from one pass: a record for each venue, suspended ones included, and a record
// for each city. The order by Citta serves both, since the city file relies on equal cities
// standing together.
int scriviLocali(Esportazione& e, const OpzioniEsporta& opzioni) {
    const app::RecordsetPtr rs =
        e.applicazione->OpenRecordSet(QStringLiteral("select * from AnagraficaLocali order by Citta, id"));
    FileArchivio locali(e, QStringLiteral("Locali.dxx"));
    FileArchivio citta(e, QStringLiteral("LoCitta.dxx"));
    const int massimo = static_cast<int>(rs->RecordCount()) + 2;
    if (!rs->isEOF()) {
        e.display.LabStato(QStringLiteral("Locali.dxx - LoCitta.dxx"));
        e.display.Bar1(1);
    }
    const QVariant zero(0);
    QString ultima;
    while (!rs->isEOF()) {
        const QString c = testoDi(rs, "Citta");
        // The fixed texts and zero amounts hold the place of fields that take nothing from the
        // table; they must stay, or the fields after them would move.
        locali.T(c, 20)
            .T(campo(rs, opzioni.perInsegna() ? "Insegna" : "Soprannome"), 40)
            .R(campo(rs, "id"), 5)
            .C(QStringLiteral("    0"))
            .T(testoDi(rs, "Indirizzo") + u' ' + testoDi(rs, "NumCivico"), 40)
            .T(campo(rs, "Iva"), 16)
            .T(campo(rs, "Cap"), 5)
            .T(campo(rs, "Provincia"), 2)
            .C(QStringLiteral("0     "))
            .C(QStringLiteral("R"))
            .N2(zero, 14)
            .N2(zero, 14)
            .T(campo(rs, "tel"), 20)
            .T(campo(rs, "cell"), 20)
            .N2(zero, 14)
            .fineRecord();
        // Compared only with the last city written, regardless of case: Bari, BARI, Roma give Bari
        // and Roma. Venues without a city add nothing and leave the last one in place.
        if (!c.isEmpty() && c.compare(ultima, Qt::CaseInsensitive) != 0) {
            citta.T(c, 20).fineRecord();
            ultima = c;
        }
        avanza(e, massimo, locali.record(), 33);
        rs->MoveNext();
    }
    // Closed by hand, because the destructor of QFile would close it too but could not report a
    // failed flush.
    locali.chiudi();
    citta.chiudi();
    e.display.Bar2(massimo, locali.record());
    return locali.record();
}

int scriviLocNome(Esportazione& e, const OpzioniEsporta& opzioni) {
    const char* nome = opzioni.perInsegna() ? "Insegna" : "Soprannome";
    // Sorted by the same column that is written, so the file reads alphabetically by the name it
    // shows. The column name put into the SQL is one of the two constants above, not text from the
    // settings.
    const app::RecordsetPtr rs = e.applicazione->OpenRecordSet(
        QStringLiteral("select * from AnagraficaLocali where Sospeso = 0 order by %1, id")
            .arg(QLatin1String(nome)));
    FileArchivio f(e, QStringLiteral("LocNome.dxx"));
    e.display.LabStato(QStringLiteral("LocNome.dxx"));
    const int massimo = static_cast<int>(rs->RecordCount()) + 2;
    if (!rs->isEOF())
        e.display.Bar1(2);
    while (!rs->isEOF()) {
        // 20 + 5 + 5 bytes, so 30 before the end mark.
        f.T(campo(rs, nome), 20).R(campo(rs, "id"), 5).C(QStringLiteral("    0")).fineRecord();
        avanza(e, massimo, f.record(), 33);
        rs->MoveNext();
    }
    f.chiudi();
    e.display.Bar2(massimo, f.record());
    return f.record();
}

// Fetches the money figures for all machines beforehand, so the loop over the machines needs just
// a lookup for each row and no further query. Active machines only, in the order of their board
// numbers.
int scriviGiochi(Esportazione& e) {
    e.display.LabStato(QStringLiteral("Giochi.dxx"));
    e.display.Bar1(3);
    const QHash<qint64, Money> cifre = cifreGiochi(e);
    const app::RecordsetPtr rs = e.applicazione->OpenRecordSet(QStringLiteral(
        "select a.*, c.Tipo as TipoConcessione, c.Valore as ValoreConcessione from Apparecchi as a left join "
        "LocaliConcessionari as c on c.CodiceConcessionario = a.CodConcessionario and c.CodiceLocale = "
        "a.CodLocale where a.attiva <> 0 order by a.idscheda, a.id, c.id"));
    FileArchivio f(e, QStringLiteral("Giochi.dxx"));
    const int massimo = massimoDi(rs, 2);
    const QVariant uno(1);
    while (!rs->isEOF()) {
        const qint64 id = intero(rs, "id");
        e.controllaId(id, intero(rs, "idscheda"));
        const std::optional<qint64> t = tipo(rs, "TipologiaIncasso");
        // Types outside this list, 0 and 1 among them, and Null give a blank, so the field keeps
        // its one byte.
        const QString lettera = letteraDi(t, {{2, 'M'}, {6, '6'}, {7, 'C'}, {8, 'D'}, {9, 'G'}});
        // For type 6 both multipliers are written as 1.00, whatever the row holds.
        const bool newSlot = t && *t == 6;
        const QString concessione = testoDi(rs, "TipoConcessione");
        const QString codice = codiceInterno(rs);
        // The second name field joins name and code and is cut at 21 bytes: a name of 15 and a
        // code of 6 make 22 with the blank, so the code loses its last character there. The field
        // before still has it whole, up to 10 bytes. The figure is looked up by ID, not by board
        // number, and a machine without one gets the value of a default Money.
        f.R(campo(rs, "idscheda"), 5)
            .T(codice, 10)
            .T(testoDi(rs, "NomeScheda") + u' ' + codice, 21)
            .C(lettera)
            // The first multiplier also for token machines: the machine holds no token value of its own.
            .N2(newSlot ? uno : campo(rs, "MoltiplicatoreIN"), 7)
            .N2(newSlot ? uno : campo(rs, "MoltiplicatoreOut"), 7)
            .T(campo(rs, "CodiceAAMS"), 11)
            .C(QStringLiteral("    0"))
            .C(uguale(concessione, "Percentuale") ? QStringLiteral("%")
               : uguale(concessione, "Fisso")     ? QStringLiteral("F")
                                                  : QStringLiteral(" "))
            .N4(campo(rs, "ValoreConcessione"), 9)
            .N2(QVariant::fromValue(cifre.value(id)), 9)
            .C(QStringLiteral("    0"))
            .fineRecord();
        avanza(e, massimo, f.record(), 33);
        rs->MoveNext();
    }
    f.chiudi();
    e.display.Bar2(massimo, f.record());
    e.display.Bar1(4);
    return f.record();
}

// Writes one record for each venue that is not suspended, from its first joined row. The joins can
// give a venue several rows, one for each pairing of concession and percentage rows, and the order
// by l.id keeps them together.
int scriviLocDati(Esportazione& e) {
    e.display.LabStato(QStringLiteral("LocDati.dxx"));
    e.display.Bar1(4);
    // The joined rows in a fixed order, so that a venue's first row is the same on every engine.
    const app::RecordsetPtr rs = e.applicazione->OpenRecordSet(QStringLiteral(
        "select l.id, l.CodLocale, l.IncassoTasse, l.tipologiaIncasso, l.GestioneDenaro, p.Tipo as tipoPerc, "
        "p.PercentualeLoc from (AnagraficaLocali as l left join LocaliConcessionari as c on c.CodiceLocale = "
        "l.CodLocale) left join LocaliPercentuali as p on p.CodiceLocale = l.CodLocale where l.Sospeso = 0 "
        "order by l.id, c.id, p.id"));
    FileArchivio f(e, QStringLiteral("LocDati.dxx"));
    const int massimo = massimoDi(rs, 3);
    QString precedente;
    int righe = 0;
    while (!rs->isEOF()) {
        const QString codLocale = testoDi(rs, "CodLocale");
        // Only a change of code starts a record; the rows that follow with the same code are
        // counted for the bar and passed over.
        if (codLocale.compare(precedente, Qt::CaseInsensitive) != 0) {
            const QString tipoPerc = testoDi(rs, "tipoPerc");
            // The order of the tests matters: without IncassoTasse, 0 or Null, the basis is L
            // whatever the percentage row says. Otherwise its type decides, and a missing or
            // unknown type gives I.
            const QString base = nz(campo(rs, "IncassoTasse")).toLongLong() == 0 ? QStringLiteral("L")
                                 : contiene(tipoPerc, "Utile")                   ? QStringLiteral("U")
                                 : contiene(tipoPerc, "Introdotto n")            ? QStringLiteral("N")
                                                                                 : QStringLiteral("I");
            const std::optional<qint64> t = tipo(rs, "tipologiaIncasso");
            const QString lettera =
                letteraDi(t, {{0, 'S'}, {1, 'P'}, {2, 'C'}, {3, 'H'}, {4, 'F'}, {5, 'R'}, {10, 'Z'}});
            // The two percentages differ when the venue has no percentage type: with a default of
            // 50 the first is "50.0000" after two blanks, while the second comes from the Null
            // column and is "0.0000" after three.
            f.R(campo(rs, "id"), 5)
                .N4(tipoPerc.isEmpty() ? predefinito(e, "ValorePerc") : campo(rs, "PercentualeLoc"), 9)
                .N2(QVariant(0), 9)
                .C(base)
                .N4(campo(rs, "PercentualeLoc"), 9)
                .C(lettera)
                // A yes/no column: any value but 0 is yes.
                .C(nz(campo(rs, "GestioneDenaro")).toLongLong() != 0 ? QStringLiteral("G")
                                                                     : QStringLiteral("L"))
                .fineRecord();
        }
        precedente = codLocale;
        avanza(e, massimo, ++righe, 33);
        rs->MoveNext();
    }
    f.chiudi();
    // Query rows, not records, because the maximum counts query rows too; a venue with three
    // joined rows moves the bar by three and gives one record.
    e.display.Bar2(massimo, righe);
    e.display.Bar1(6);
    return f.record();
}

// Writes the last meter readings of the machines that have a code and stand at a venue. The left
// join takes the levels from the collection row with the machine's last collection date, and a
// machine without such a row stays in the file with zeros for them.
int scriviCodici(Esportazione& e) {
    e.display.LabStato(QStringLiteral("codici.dxx"));
    // The machine's own rows: linked by its ID.
    const app::RecordsetPtr rs = e.applicazione->OpenRecordSet(QStringLiteral(
        "select a.id, a.idscheda, a.CodiceAAMS, a.CnTotIn, a.CnTotOut, a.UltimoIncasso, n.LivelloH1, "
        "n.LivelloH2, n.TipoH1, n.TipoH2 from Apparecchi as a left join NoteIncassi as n on n.LinkScheda = "
        "a.id "
        "and n.DataIncasso = a.UltimoIncasso where a.CodLocale is not null and a.CodLocale <> '0' and "
        "a.CodiceAAMS is not null order by a.CodiceAAMS, a.idscheda, a.id, n.id"));
    FileArchivio f(e, QStringLiteral("codici.dxx"));
    const int massimo = massimoDi(rs, 5);
    while (!rs->isEOF()) {
        e.controllaId(intero(rs, "id"), intero(rs, "idscheda"));
        // The code is right-aligned here and left-aligned in Giochi.dxx. A longer one keeps its
        // last 11 bytes and is listed as cut.
        f.R(campo(rs, "CodiceAAMS"), 11)
            .R(campo(rs, "idscheda"), 5)
            .N2(campo(rs, "CnTotIn"), 14)
            .N2(campo(rs, "CnTotOut"), 14)
            .T(campo(rs, "UltimoIncasso"), 10)
            .R(nz(campo(rs, "LivelloH1")), 5)
            .R(nz(campo(rs, "LivelloH2")), 5)
            .N2(nz(campo(rs, "TipoH1")), 7)
            .N2(nz(campo(rs, "TipoH2")), 7)
            .fineRecord();
        avanza(e, massimo, f.record(), 50);
        rs->MoveNext();
    }
    f.chiudi();
    e.display.Bar2(massimo, f.record());
    e.display.Bar1(7);
    return f.record();
}

// Takes the machines by type and multiplier alone, so inactive ones and those without a venue are
// in the file too. It leaves the row bar as it is and moves just the overall one.
int scriviAltriGiochi(Esportazione& e) {
    // A Null type or multiplier is none of the values left out.
    const app::RecordsetPtr rs = e.applicazione->OpenRecordSet(QStringLiteral(
        "select * from Apparecchi where (TipologiaIncasso is null or (TipologiaIncasso <> 0 and "
        "TipologiaIncasso <> 6)) and (MoltiplicatoreIN is null or MoltiplicatoreIN <> 0) order by idscheda, "
        "id"));
    FileArchivio f(e, QStringLiteral("ALTRIGio.dxx"));
    while (!rs->isEOF()) {
        e.controllaId(intero(rs, "id"), intero(rs, "idscheda"));
        // A date as dd/MM/yyyy fills the 10 bytes exactly; the text for a machine without one has
        // 9 characters and gets one blank.
        const QVariant ultimo = campo(rs, "UltimoIncasso");
        f.R(campo(rs, "idscheda"), 5)
            .N2(campo(rs, "CnTotIn"), 14)
            .N2(campo(rs, "CnTotOut"), 14)
            .C(QStringLiteral(" "))
            .N2(nz(campo(rs, "AttualeH1")), 14)
            .N2(nz(campo(rs, "AttualeH2")), 14)
            .T(sys::isNull(ultimo) ? QVariant(QStringLiteral("Mai letto")) : ultimo, 10)
            .N4(nz(campo(rs, "MoltiplicatoreIN")), 9)
            .N4(nz(campo(rs, "MoltiplicatoreOut")), 9)
            .fineRecord();
        rs->MoveNext();
    }
    f.chiudi();
    e.display.Bar1(8);
    return f.record();
}

int scriviNoteLoc(Esportazione& e) {
    const app::RecordsetPtr rs = e.applicazione->OpenRecordSet(
        QStringLiteral("select id, Descr from AnagraficaLocali where Sospeso = 0 order by id"));
    FileArchivio f(e, QStringLiteral("NoteLoc.dxx"));
    // The limit counts the records written, so venues without a note do not use it up. The step to
    // the next row stands in the loop head, where continue still reaches it.
    for (; !rs->isEOF() && f.record() < 449; rs->MoveNext()) {
        QString nota = testoDi(rs, "Descr");
        if (senzaBlank(nota).isEmpty())
            continue;
        // A line break inside the note would split the record over two lines of the file. Each
        // character becomes one blank, so a CR LF pair leaves two and the length stays the same.
        nota.replace(u'\n', u' ').replace(u'\r', u' ');
        f.R(campo(rs, "id"), 5).T(nota, 140).fineRecord();
    }
    f.chiudi();
    e.display.Bar1(9);
    return f.record();
}

// Lists the machines of each venue in the order the user chose, each with its percentage and
// profit basis. The subquery picks the lowest percentage id for each venue and category, so a
// machine gets one percentage row at most.
int scriviPosGioco(Esportazione& e, const OpzioniEsporta& opzioni) {
    e.display.LabStato(QStringLiteral("PosGioco.dxx"));
    // An unknown or empty setting falls back to the collection order. Only these four column names
    // can enter the SQL, never the text of the setting.
    const QString ordine = uguale(opzioni.apparecchi, "Alfabetico")      ? QStringLiteral("a.NomeScheda")
                           : uguale(opzioni.apparecchi, "AAMS")          ? QStringLiteral("a.CodiceAAMS")
                           : uguale(opzioni.apparecchi, "CodiceInterno") ? QStringLiteral("a.CodiceInterno")
                                                                         : QStringLiteral("a.OrdineIncasso");
    // Each machine's percentage row: of its venue's rows for its category, the first (lowest id), from one
    // grouped query.
    const app::RecordsetPtr rs = e.applicazione->OpenRecordSet(
        QStringLiteral(
            "select l.id as Locale, a.id, a.idscheda, a.Categoria, p.id as Percentuale, p.Tipo, "
            "p.PercentualeLoc "
            "from ((Apparecchi as a inner join AnagraficaLocali as l on l.CodLocale = a.CodLocale) left join "
            "(select CodiceLocale, Categoria, min(id) as Prima from LocaliPercentuali group by CodiceLocale, "
            "Categoria) as q on q.CodiceLocale = a.CodLocale and q.Categoria = a.Categoria) left join "
            "LocaliPercentuali as p on p.id = q.Prima where a.CodLocale is not null and a.CodLocale <> '0' "
            "order by l.id, %1, a.id")
            .arg(ordine));
    FileArchivio f(e, QStringLiteral("PosGioco.dxx"));
    const int massimo = massimoDi(rs, 10);
    // The same for all machines, so it is worked out once before the loop.
    const QString predefinita = basePredefinita(e);
    int righe = 0;
    for (; !rs->isEOF(); rs->MoveNext()) {
        // Counted before the test below, so the bar also moves for equipment that is left out and
        // ends at the number of query rows.
        avanza(e, massimo, ++righe, 50);
        // Equipment is written only when the option says so; skipped here, its IDs are not checked
        // or logged either.
        if (!opzioni.conAttrezzatura() && uguale(testoDi(rs, "Categoria"), "Attrezzatura"))
            continue;
        e.controllaId(intero(rs, "id"), intero(rs, "idscheda"));
        // Told by the row's id and not by its type, since a row that exists may have a Null type.
        const bool conRiga = !sys::isNull(campo(rs, "Percentuale"));
        const QString t = testoDi(rs, "Tipo");
        // A row whose type is neither "Utile" nor contains "intro" takes the default basis, just
        // as a missing row does. "Introdotto n" must be tested before the plain case: "Introdotto
        // netto" gives N, "Introdotto" alone gives I.
        const QString base = !conRiga                      ? predefinita
                             : uguale(t, "Utile")          ? QStringLiteral("U")
                             : !contiene(t, "intro")       ? predefinita
                             : contiene(t, "Introdotto n") ? QStringLiteral("N")
                                                           : QStringLiteral("I");
        f.R(campo(rs, "Locale"), 5)
            .N4(conRiga ? nz(campo(rs, "PercentualeLoc")) : nz(predefinito(e, "ValorePerc")), 9)
            .R(campo(rs, "idscheda"), 5)
            .C(base)
            .C(QStringLiteral(" "))
            .fineRecord();
    }
    f.chiudi();
    e.display.Bar2(massimo, righe);
    e.display.Bar1(10);
    return f.record();
}

// Writes a single record from the active tax row with the lowest id; further active rows are not
// read.
int scriviTasse(Esportazione& e) {
    e.display.LabStato(QStringLiteral("tasse.dxx"));
    const app::RecordsetPtr rs = e.applicazione->OpenRecordSet(
        QStringLiteral("select * from AnagraficaTasse where attiva <> 0 order by id"));
    FileArchivio f(e, QStringLiteral("Tasse.dxx"));
    if (rs->isEOF()) {
        // A warning and not an error: the file stays empty, the entry goes to the error list and
        // the export runs on.
        e.avviso(QStringLiteral("Nessuna riga attiva in AnagraficaTasse: Tasse.dxx scritto vuoto"));
    } else {
        // Only the two rates come from the table. The blank fields keep their widths, so the
        // record has 130 bytes before the end mark.
        f.N4(campo(rs, "PercentualePREU"), 9)
            .N4(campo(rs, "PercentualeAAMS"), 9)
            .T(QStringLiteral("Ludora"), 24)
            .C(QString(40, u' '))
            .C(QString(20, u' '))
            .C(QString(5, u' '))
            .C(QString(16, u' '))
            .C(QString(2, u' '))
            .C(QStringLiteral("    0"))
            .fineRecord();
    }
    f.chiudi();
    e.display.Bar1(11);
    return f.record();
}

// Writes one record for each operator, ordered by ID. Without operators the file is still created,
// empty, and the label keeps its former text.
int scriviOperatori(Esportazione& e) {
    e.display.Bar1(14);
    const app::RecordsetPtr rs =
        e.applicazione->OpenRecordSet(QStringLiteral("select * from LudoraOperatori order by ID"));
    FileArchivio f(e, QStringLiteral("OPERAT.dxx"));
    if (!rs->isEOF())
        e.display.LabStato(QStringLiteral("operat.dxx"));
    for (; !rs->isEOF(); rs->MoveNext()) {
        // The terminal password as stored: a credential of the terminals, not of this system's users.
        f.T(campo(rs, "Operatore"), 19)
            .C(QStringLiteral(" "))
            .T(campo(rs, "pwdOperatore"), 15)
            .R(campo(rs, "ID"), 5)
            .C(QStringLiteral(" "))
            .fineRecord();
    }
    f.chiudi();
    e.display.Bar1(15);
    return f.record();
}

} // namespace tiv::collector
