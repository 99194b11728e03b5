/*
 * Turns each fixed-width collection record into up to three journal headers, or none when its
 * deciding amounts are 0. importaIncassi walks the lines and opens a registration per record;
 * inside it registraRecord finds the venue, parses amounts and date, then decides from those
 * amounts which headers to write. Each header is found or added by testa, given its shared columns
 * by comuni, filled by its own function and saved by salva. The ValoriTick passed along carries
 * the database access, the posting object and the last collector code.
 */
#include "collector/import/incassi.h"

#include "collector/common/lettura.h"
#include "platform/sys/dates.h"
#include "platform/sys/money.h"
#include "platform/sys/runtime.h"
#include "toolkit/journal/giornale.h"

#include <QDateTime>

namespace tiv::collector {

namespace {

using giornale::denaro;

const QString NomeFile = QStringLiteral("incasso.S");
const QString Descrizione = QStringLiteral("Vosko");

// The venue by its number, as the terminal names it: a venue without a characteristics row is not found.
const QString QueryLocale =
    QStringLiteral("SELECT AnagraficaLocali.*, AnagraficaLocaliCaratteristiche.AttesaFatturaC7 FROM "
                   "AnagraficaLocali INNER JOIN "
                   "AnagraficaLocaliCaratteristiche ON AnagraficaLocali.CodLocale = "
                   "AnagraficaLocaliCaratteristiche.CodLocale "
                   "where AnagraficaLocali.id=");

// The values of one record, read afresh for each.
struct Record {
    QString codiceEsattore;
    QString codLocale;
    QDate data;
    Money a43, a52, a61, a70, a79, a88, a97, a106, a115, a124, a133, a142, a151, a160;
    Money a197, a206, a215, a224, a233, a242; // 0 on a record of 200 characters or fewer
    bool newSlot = false;                     // the record calls for an INC6 header
    bool conNewSlot = false;                  // A43 is not 0
    bool altri = false;                       // A70 + A97 is not 0
};

// Amount fields are nine characters wide with both ends counted, so da = 43 reads positions 43 to
// 51 and the next field starts at 52.
Money importo(const QString& riga, int da) {
    return Money::fromDouble(campoNumero(riga, da, da + 8));
}

// The array order is the file's layout: each field starts nine positions after the one before, so
// the fourteenth starts at 43 + 13 * 9 = 160 and ends at 168, just before the date at 169. A
// member moved or added here shifts the fields of those after it.
void leggiImporti(const QString& riga, Record& r) {
    Money* const campi[] = {&r.a43,  &r.a52,  &r.a61,  &r.a70,  &r.a79,  &r.a88,  &r.a97,
                            &r.a106, &r.a115, &r.a124, &r.a133, &r.a142, &r.a151, &r.a160};
    int da = 43;
    for (Money* m : campi) {
        *m = importo(riga, da);
        da += 9;
    }
    if (riga.size() > 200) {
        Money* const lunghi[] = {&r.a197, &r.a206, &r.a215, &r.a224, &r.a233, &r.a242};
        da = 197;
        for (Money* m : lunghi) {
            *m = importo(riga, da);
            da += 9;
        }
    }
}

QVariant v(Money m) {
    return QVariant::fromValue(m);
}

QDateTime giorno(QDate d) {
    return QDateTime(d, QTime(0, 0));
}

void esegui(ValoriTick& t, const QString& statement) {
    if (!t.app.Execute(statement))
        throw Error(err::Database, statement);
}

// The import's own header of the record's venue and day of that causal code, or a new one.
app::RecordsetPtr testa(ValoriTick& t, const Record& r, const QString& causale) {
    // Needs r.data and r.codLocale already set, as both are part of the search. A second record,
    // or a repeated import, of the same venue and day finds the same header and overwrites its
    // figures instead of adding another.
    app::RecordsetPtr rs = apriRiga(
        t, QStringLiteral("select * from noteteste where dataregistrazione=") + letteraleData(r.data) +
               QStringLiteral(" and codCausale='") + causale + QStringLiteral("' and codLocale='") +
               ReplaceApice(r.codLocale) + QStringLiteral("' and Descrizione='vosko'"));
    if (rs->isEOF()) {
        rs->AddNew();
        rs->setValue(QStringLiteral("descrizione"), Descrizione);
        rs->setValue(QStringLiteral("CodCausale"), causale);
    }
    return rs;
}

// The columns every header of the record carries, in their order.
void comuni(data::Recordset& h, const Record& r, data::Recordset& locale) {
    h.setValue(QStringLiteral("CodEsattore"), r.codiceEsattore);
    h.setValue(QStringLiteral("DataRegistrazione"), giorno(r.data));
    h.setValue(QStringLiteral("CodLocale"), r.codLocale);
    h.setValue(QStringLiteral("codiceAzienda"), locale.value(QStringLiteral("codiceAzienda")));
    h.setValue(QStringLiteral("iddata"), giorno(sys::Clock::today()));
    h.setValue(QStringLiteral("idOperatore"), OperatoreVosko);
    for (const char* c : {"tipologiaincasso", "gestionedenaro", "incassogettoni", "IncassoTasse"})
        h.setValue(QLatin1String(c), locale.value(QLatin1String(c)));
    for (const char* c : {"furtolocale", "furtoNoleggiatore", "ammancolocale", "ammanconoleggiatore",
                          "StileIncasso", "anticipolocale"})
        h.setValue(QLatin1String(c), 0);
    h.setValue(QStringLiteral("AttesaFatture"), locale.value(QStringLiteral("AttesaFatturaC7")));
}

// A column as the row holds it once assigned: the money type's own precision.
Money letto(data::Recordset& h, const char* colonna) {
    return denaro(h.value(QLatin1String(colonna)));
}

qint64 salva(data::Recordset& h) {
    h.Update();
    return h.value(QStringLiteral("ID")).toLongLong();
}

// The order of assignments matters: letto reads back columns set earlier in this function, so the
// three taxes must precede TotTasse, and the shares, TotTasse and Arrotondamenti must precede the
// theoretical figures.
void scriviNewSlot(data::Recordset& h, const Record& r, bool esente) {
    h.setValue(QStringLiteral("utilelocale"), v(r.a61));
    h.setValue(QStringLiteral("UtileNoleggiatore"), v(r.a52));
    h.setValue(QStringLiteral("totdadividere"), v(r.a52 + r.a61));
    h.setValue(QStringLiteral("totPreu"), v(r.a197));
    h.setValue(QStringLiteral("totAAms"), v(r.a206));
    h.setValue(QStringLiteral("totrete"), v(r.a215));
    const Money tasse = letto(h, "totPreu") + letto(h, "totAAms") + letto(h, "totrete");
    h.setValue(QStringLiteral("TotTasse"), v(tasse));
    // With other machines in the record, the INC header takes the roundings, so here they are 0
    // and riscosso is calculated instead of read from A133. With A52 60, A61 40, taxes 20, A124 15
    // and A160 5, versatoalocale is 40 - 15 + 5 = 30 and riscosso is 20 + 100 - 30 = 90.
    if (r.altri) {
        h.setValue(QStringLiteral("versatoalocale"), v(r.a61 - r.a124 + r.a160));
        h.setValue(QStringLiteral("Arrotondamenti"), v(Money()));
        h.setValue(QStringLiteral("riscosso"),
                   v(tasse + letto(h, "totdadividere") - letto(h, "versatoalocale")));
    } else {
        // This is the record's only collection header, so the roundings belong here. With A61 40,
        // A142 2, A151 1, A124 15 and A160 5 versatoalocale is 33; for a venue marked esente,
        // taxes of 20 are added and it is 53.
        Money versato = r.a61 + r.a142 + r.a151 - r.a124 + r.a160;
        if (esente)
            versato += r.a197 + r.a206 + r.a215;
        h.setValue(QStringLiteral("versatoalocale"), v(versato));
        h.setValue(QStringLiteral("Arrotondamenti"), v(r.a142 + r.a151));
        h.setValue(QStringLiteral("riscosso"), v(r.a133));
    }
    h.setValue(QStringLiteral("totintrodotto"), -1);
    h.setValue(QStringLiteral("totuscite"), -1);
    h.setValue(QStringLiteral("vardebito"), v(r.a124));
    h.setValue(QStringLiteral("rimanenza"), v(r.a160));
    h.setValue(QStringLiteral("acconto"), v(r.a233));
    // Taxes count in the share only for a venue not marked esente: 60 plus taxes of 20 gives 80,
    // against 60 when esente. With roundings of 3, Teorico is then 77 or 57.
    const Money quota =
        esente ? letto(h, "UtileNoleggiatore") : letto(h, "UtileNoleggiatore") + letto(h, "TotTasse");
    h.setValue(QStringLiteral("QuotaNolTeorica"), v(quota));
    h.setValue(QStringLiteral("DaRiscuotereTeorica"), v(letto(h, "QuotaNolTeorica")));
    h.setValue(QStringLiteral("DaRiscuotere"), v(letto(h, "QuotaNolTeorica")));
    h.setValue(QStringLiteral("Teorico"), v(letto(h, "QuotaNolTeorica") - letto(h, "Arrotondamenti")));
}

// The figures of the other machines that the INC and PRE headers share.
void scriviAltri(data::Recordset& h, const Record& r) {
    h.setValue(QStringLiteral("utilelocale"), v(r.a88 + r.a115));
    h.setValue(QStringLiteral("UtileNoleggiatore"), v(r.a79 + r.a106));
    h.setValue(QStringLiteral("totdadividere"), v(r.a88 + r.a115 + r.a79 + r.a106));
}

void scriviIncasso(data::Recordset& h, const Record& r) {
    // Case B: the new-slot header came from the new-slot takings and carries the debt and remainder.
    const bool casoB = r.conNewSlot;
    scriviAltri(h, r);
    h.setValue(
        QStringLiteral("versatoalocale"),
        v(casoB ? r.a88 + r.a115 + r.a142 + r.a151 : r.a88 + r.a115 + r.a142 + r.a151 - r.a124 + r.a160));
    // In case B the INC6 header already holds A124 and A160; writing them here too would count
    // them twice.
    h.setValue(QStringLiteral("vardebito"), v(casoB ? Money() : r.a124));
    h.setValue(QStringLiteral("rimanenza"), v(casoB ? Money() : r.a160));
    h.setValue(QStringLiteral("Arrotondamenti"), v(r.a142 + r.a151));
    if (casoB)
        h.setValue(QStringLiteral("varprestito"), v(Money()));
    // Case B subtracts two columns set above, so it must come after them: shares of 50 for the
    // venue and 75 for the other side, with roundings of 1, give 125 - 51 = 74. Otherwise A133 is
    // taken as it stands.
    h.setValue(QStringLiteral("riscosso"),
               v(casoB ? letto(h, "totdadividere") - letto(h, "versatoalocale") : r.a133));
    h.setValue(QStringLiteral("totintrodotto"), -1);
    h.setValue(QStringLiteral("totuscite"), -1);
    for (const char* c : {"totPreu", "totAAms", "totrete", "acconto"})
        h.setValue(QLatin1String(c), v(Money()));
}

void scriviPrestito(data::Recordset& h, const Record& r) {
    scriviAltri(h, r);
    h.setValue(QStringLiteral("versatoalocale"), v(r.a88 + r.a115 + r.a142 + r.a151 - r.a124 + r.a160));
    h.setValue(QStringLiteral("vardebito"), v(r.a124));
    h.setValue(QStringLiteral("rimanenza"), v(r.a160));
    h.setValue(QStringLiteral("Arrotondamenti"), v(r.a142 + r.a151));
    h.setValue(QStringLiteral("varprestito"), v(r.a224 + r.a242));
    h.setValue(QStringLiteral("riscosso"), v(r.a133));
    // 0 and not -1: this header is not handed to AggiornaConteggiPrimaNota, and its lines are
    // written by righePrestito.
    h.setValue(QStringLiteral("totintrodotto"), 0);
    h.setValue(QStringLiteral("totuscite"), 0);
    for (const char* c : {"totPreu", "totAAms", "totrete", "acconto"})
        h.setValue(QLatin1String(c), v(Money()));
}

QVariant conto(const ValoriTick& t, const char* ruolo) {
    // Without a row of account associations the result is a null value, and the line is still
    // written with no account code.
    if (!giornale::valido(t.associazioni) || t.associazioni->isEOF())
        return {};
    return t.associazioni->value(QLatin1String(ruolo));
}

// The loan header's lines, deleted and written again: the loan on one side, its two cash parts on the other.
void righePrestito(ValoriTick& t, qint64 id, const Record& r, Money varprestito) {
    const QString idTesta = QString::number(id);
    // The old lines go first, so a header found again by testa does not end up with two sets.
    esegui(t, QStringLiteral("delete * from noterighe where idtesta=") + idTesta);
    app::RecordsetPtr righe = apriRiga(t, QStringLiteral("select * from noterighe where idtesta=") + idTesta);
    const QString utente = t.app.User();
    // A positive amount on `positivo`, a negative one's absolute value on the other side.
    auto aggiungi = [&](const QString& descrizione, const char* ruolo, Money importo, bool dareSePositivo) {
        // The flag gives the side of a positive amount, and a negative one swaps it. With A224 100
        // and A242 -40 the loan is 60: dare 60 on PrestitiALocale, avere 100 on Cassa, dare 40 on
        // CassaMoneta, so both sides total 100.
        const bool dare = (importo > Money()) == dareSePositivo;
        const Money assoluto = importo > Money() ? importo : -importo;
        righe->AddNew();
        righe->setValue(QStringLiteral("idtesta"), id);
        righe->setValue(QStringLiteral("Data"), giorno(r.data));
        righe->setValue(QStringLiteral("descrizione"), descrizione);
        righe->setValue(QStringLiteral("dare"), v(dare ? assoluto : Money()));
        righe->setValue(QStringLiteral("avere"), v(dare ? Money() : assoluto));
        righe->setValue(QStringLiteral("codConto"), conto(t, ruolo));
        righe->setValue(QStringLiteral("CodLocale"), r.codLocale);
        righe->setValue(QStringLiteral("iddata"), giorno(sys::Clock::today()));
        righe->setValue(QStringLiteral("idOperatore"), utente);
        righe->setValue(QStringLiteral("Riga"), 1);
        righe->Update();
    };
    if (!varprestito.isZero())
        aggiungi(QStringLiteral("Variazione prestito al locale"), "PrestitiALocale", varprestito, true);
    if (!r.a224.isZero())
        aggiungi(QStringLiteral("Cassa Prestiti"), "Cassa", r.a224, false);
    if (!r.a242.isZero())
        aggiungi(QStringLiteral("Cassa Prestiti moneta"), "CassaMoneta", r.a242, false);
}

// Everything one record writes, inside its registration.
void registraRecord(ValoriTick& t, const QString& riga, Record r, double idLocale) {
    // The venue comes first because its CodLocale is part of each header search. An error thrown
    // from here on undoes the whole record, including headers already saved.
    app::RecordsetPtr locale = apriLocale(t, idLocale, campoTrim(riga, 29, 33));
    r.codLocale = sys::nullVuoto(locale->value(QStringLiteral("CodLocale")));
    leggiImporti(riga, r);
    const auto data = campoData(riga, 169);
    if (!data)
        throw Error(err::TypeMismatch, QStringLiteral("Data non valida: ") + campo(riga, 169, 178));
    r.data = *data;
    r.conNewSlot = !r.a43.isZero();
    r.altri = !(r.a70 + r.a97).isZero();
    const QVariant tasse = locale->value(QStringLiteral("IncassoTasse"));
    // Only a stored 0 makes the venue esente; a null IncassoTasse does not.
    const bool esente = !tasse.isNull() && denaro(tasse).isZero();

    if (t.importaZero || r.conNewSlot) {
        r.newSlot = true;
        app::RecordsetPtr h = testa(t, r, QStringLiteral("INC6"));
        comuni(*h, r, *locale);
        scriviNewSlot(*h, r, esente);
        const qint64 id = salva(*h);
        // The header is saved before this point because idOnda needs its id. Only open ACC headers
        // dated before the record's day are closed; one of the same day stays open.
        if (!r.a233.isZero())
            esegui(t, QStringLiteral("update NoteTeste set idOnda = ") + QString::number(id) +
                          QStringLiteral(", Chiuso = 1 where CodLocale = '") + ReplaceApice(r.codLocale) +
                          QStringLiteral("' and Chiuso = 0 and CodCausale = 'ACC' and DataRegistrazione < ") +
                          letteraleData(r.data));
        richiedi(t.registrazioni.AggiornaConteggiPrimaNota(id));
    }
    // When INC6 was not written, a nonzero A133 alone is enough for an INC header: A43, A70 and
    // A97 at 0 with A133 25 still records the 25. Once INC6 exists, only A70 + A97 calls for INC,
    // since without them INC6 has already taken A133.
    if (r.altri || (!r.newSlot && !r.a133.isZero())) {
        app::RecordsetPtr h = testa(t, r, QStringLiteral("INC"));
        comuni(*h, r, *locale);
        scriviIncasso(*h, r);
        richiedi(t.registrazioni.AggiornaConteggiPrimaNota(salva(*h)));
    }
    if (!(r.a224 + r.a242).isZero()) {
        app::RecordsetPtr h = testa(t, r, QStringLiteral("PRE"));
        comuni(*h, r, *locale);
        scriviPrestito(*h, r);
        const Money varprestito = letto(*h, "varprestito");
        righePrestito(t, salva(*h), r, varprestito);
    }
}

void apriDefault(ValoriTick& t) {
    t.defaultIncassi = t.app.OpenRecordSet(QStringLiteral("select * from DefaultIncassi"));
}

int importaIncassi(ValoriTick& t, QByteArrayView contenuto) {
    const FileTerminale& file = fileTerminale(NomeFile);
    int contate = 0;
    for (const QString& riga : righeFile(contenuto)) {
        // Counted before the checks, so skipped and failed records are in the total too.
        ++contate;
        Record r;
        r.codiceEsattore = campoTrim(riga, 9, 27);
        // Set even when the record is then skipped or fails; the notes import uses the last value
        // for the headers it adds.
        t.codiceEsattore = r.codiceEsattore;
        // A venue number of 0 or less skips just this line, with no log entry, and reading goes
        // on.
        const double idLocale = campoNumero(riga, 29, 33);
        if (!(idLocale > 0))
            continue;
        registraRiga(t, file, riga, [&] { registraRecord(t, riga, r, idLocale); });
    }
    return contate;
}

} // namespace

// Callers get a recordset they can use without testing it; an unusable one becomes an error that
// carries the query text.
app::RecordsetPtr apriRiga(ValoriTick& t, const QString& query) {
    app::RecordsetPtr rs = t.app.OpenRecordSet(query);
    if (!giornale::valido(rs))
        throw Error(err::Database, query);
    return rs;
}

app::RecordsetPtr apriLocale(ValoriTick& t, double numero, const QString& campo) {
    app::RecordsetPtr locale = apriRiga(t, QueryLocale + QString::number(numero, 'g', 17));
    if (locale->isEOF())
        throw Error(err::NoCurrentRecord, QStringLiteral("Locale non trovato: ") + campo);
    return locale;
}

PassoFile passoIncassi() {
    return {NomeFile, apriDefault, importaIncassi, [](ValoriTick&) {}};
}

} // namespace tiv::collector
