/*
 * Books the lines of an advances file as machine rows under day headers, then turns those rows
 * into header totals and journal entries. Each line is parsed by leggi and written by
 * registraAcconto within one registraRiga call. The two phases are joined only through the
 * database: booking puts -1 in acconto and anticipolocale of the header, and ricalcola selects
 * headers by that mark and overwrites it with the totals. The recompute must therefore follow the
 * import.
 */
#include "collector/import/acconti.h"

#include "collector/common/lettura.h"
#include "collector/import/articoli.h"
#include "toolkit/journal/giornale.h"

#include "platform/sys/dates.h"

#include <optional>

namespace tiv::collector {

namespace {

const QString Acconto = QStringLiteral("ACC");
const QString Refill = QStringLiteral("REF");
constexpr int TipologiaAnticipoLocale = 10; // a venue that takes its advances as a loan
constexpr int ArticoloProdottoFinito = 4;   // the article type of a machine's finished product

const QString AccontoGiaRegistrato =
    QStringLiteral("Acconto già registrato per l'apparecchio nella data: importo non registrato");

const FileTerminale& fileAcconti() {
    return fileTerminale(QStringLiteral("acconti.S"));
}

// A number of the line as it stands in a query.
QString numeroSql(double n) {
    // A whole number is printed without a decimal point, so 113.0 enters the query as 113.
    return QString::number(n, 'g', 15);
}

// The operator field: a whole number, or no operator.
std::optional<qint64> operatore(const QString& campo) {
    // A blank field or one such as "12a" fails the conversion and gives no operator, which stays
    // distinct from operator 0.
    bool ok = false;
    const qint64 n = campo.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Midnight keeps the stored date equal to the plain date literal by which later lines look for
// their header.
QDateTime giorno(QDate d) {
    return QDateTime(d, QTime(0, 0));
}

// What one line carries, read.
struct RigaAcconto {
    std::optional<qint64> operatore;
    double locale = 0;
    double scheda = 0;
    Money importo;
    QDate data;
};

// Positions used: 9-13 operator, 14-18 venue, 19-23 board, 24-32 amount, 33-42 date. Number fields
// that are blank or not numeric read as 0 without complaint; the date is the one field this
// function itself refuses, so a line shorter than 42 characters ends in the error below.
RigaAcconto leggi(const QString& riga) {
    RigaAcconto r;
    r.operatore = operatore(campoTrim(riga, 9, 13));
    r.locale = campoNumero(riga, 14, 18);
    r.scheda = campoNumero(riga, 19, 23);
    r.importo = Money::fromDouble(campoNumero(riga, 24, 32));
    const auto data = campoData(riga, 33);
    if (!data)
        throw Error(err::TypeMismatch, QStringLiteral("Data non valida: ") + campo(riga, 33, 42));
    r.data = *data;
    return r;
}

// The machine's finished product: the bill row of its board, then the product with its article.
struct Prodotto {
    QVariant codArticolo, id, catApparecchio;
};

// Follows the machine to its bill, the bill to the finished product, and the product to its
// article. A gap in that chain is no error: the caller then books the row without the product
// columns.
std::optional<Prodotto> prodottoDi(app::ApplicazioneInterface& app, const QVariant& idMacchina) {
    const app::RecordsetPtr distinta = apriOSolleva(
        app, QStringLiteral("select * from MagProdottoDistinta where linkscheda=") + idMacchina.toString());
    // The end is tested before the value is read, and a Null link is stopped here because
    // toLongLong would turn it into product 0.
    if (distinta->isEOF() || distinta->value(QStringLiteral("IdProdottoFinito")).isNull())
        return std::nullopt;
    const app::RecordsetPtr p = apriOSolleva(
        app,
        QStringLiteral("SELECT MagProdottoFinito.ID, MagProdottoFinito.CodArticolo, "
                       "MagAnagArticoli.CatApparecchio FROM MagProdottoFinito INNER JOIN MagAnagArticoli ON "
                       "MagProdottoFinito.CodArticolo = MagAnagArticoli.CodArticolo WHERE "
                       "MagProdottoFinito.ID=%1 AND MagAnagArticoli.TipoArticolo=%2")
            .arg(distinta->value(QStringLiteral("IdProdottoFinito")).toLongLong())
            .arg(ArticoloProdottoFinito));
    if (p->isEOF())
        return std::nullopt;
    return Prodotto{p->value(QStringLiteral("CodArticolo")), p->value(QStringLiteral("ID")),
                    p->value(QStringLiteral("CatApparecchio"))};
}

// One line written: gives true when the machine already had its row under the day header with another
// amount (the line's amount is then not booked).
bool registraAcconto(ValoriTick& t, const RigaAcconto& r) {
    app::ApplicazioneInterface& app = t.app;
    // Because of the inner join, a venue with no row in AnagraficaLocaliCaratteristiche counts as
    // not found. Venue and machine are both looked up before the header is touched.
    const app::RecordsetPtr locale = apriOSolleva(
        app, QStringLiteral("SELECT AnagraficaLocali.*, AnagraficaLocaliCaratteristiche.AttesaFatturaC7 FROM "
                            "AnagraficaLocali INNER JOIN AnagraficaLocaliCaratteristiche ON "
                            "AnagraficaLocali.CodLocale = AnagraficaLocaliCaratteristiche.CodLocale where "
                            "AnagraficaLocali.id=") +
                 numeroSql(r.locale));
    if (locale->isEOF())
        throw Error(err::NoCurrentRecord, QStringLiteral("Locale %1 non trovato").arg(numeroSql(r.locale)));
    const app::RecordsetPtr macchina =
        apriOSolleva(app, QStringLiteral("select * from Apparecchi where idscheda=") + numeroSql(r.scheda));
    if (macchina->isEOF())
        throw Error(err::NoCurrentRecord,
                    QStringLiteral("Apparecchio %1 non trovato").arg(numeroSql(r.scheda)));
    // The line names the machine by idscheda, but the bill lookup and the row's linkscheda use ID.
    // Mixing them up could attach the amount to another machine, so a difference is reported.
    const QVariant idMacchina = macchina->value(QStringLiteral("ID"));
    if (idMacchina.toLongLong() != macchina->value(QStringLiteral("idscheda")).toLongLong())
        segnalaIdDiverso(t, idMacchina.toLongLong(),
                         macchina->value(QStringLiteral("idscheda")).toLongLong());
    const std::optional<Prodotto> prodotto = prodottoDi(app, idMacchina);

    // The sign alone picks the kind: -50 is a refill, while 0 is still an advance.
    const bool refill = r.importo < Money();
    const QString causale = refill ? Refill : Acconto;
    const QVariant codLocale = locale->value(QStringLiteral("CodLocale"));
    const QVariant oggi = giorno(sys::Clock::today());

    // The day header: the open one of the venue, date and kind, the lowest id first; a closed one is never
    // written again.
    const app::RecordsetPtr testa =
        apriOSolleva(app, QStringLiteral("Select * from noteteste where (codlocale='") +
                              ReplaceApice(codLocale.toString()) + QStringLiteral("' and codcausale='") +
                              causale + QStringLiteral("' and DataRegistrazione=") + letteraleData(r.data) +
                              QStringLiteral(" and Chiuso=0 ) order by id"));
    std::optional<QVariant> esattore; // an operator number that names no operator leaves the header's
    if (r.operatore) {
        const app::RecordsetPtr op =
            apriOSolleva(app, QStringLiteral("select * from anagraficaOperatori where id =") +
                                  QString::number(*r.operatore));
        if (!op->isEOF())
            esattore = op->value(QStringLiteral("codiceOperatore"));
    }
    // The writes below serve a new header and a found one alike, so a second machine on the same
    // day refreshes the existing header.
    if (testa->isEOF())
        testa->AddNew();
    auto scrivi = [](data::Recordset& rs, const char* colonna, const QVariant& v) {
        rs.setValue(QLatin1String(colonna), v);
    };
    scrivi(*testa, "DataRegistrazione", giorno(r.data));
    scrivi(*testa, "CodLocale", codLocale);
    if (esattore)
        scrivi(*testa, "CodEsattore", *esattore);
    scrivi(*testa, "CodCausale", causale);
    scrivi(*testa, "iddata", oggi);
    scrivi(*testa, "idOperatore", OperatoreVosko);
    scrivi(*testa, "codiceAzienda", macchina->value(QStringLiteral("codiceAzienda")));
    for (const char* c : {"tipologiaincasso", "gestionedenaro", "incassogettoni", "IncassoTasse"})
        scrivi(*testa, c, locale->value(QLatin1String(c)));
    // Zeroed on each pass, also on a header that already existed.
    for (const char* c :
         {"utilelocale", "UtileNoleggiatore", "versatoalocale", "furtolocale", "furtoNoleggiatore",
          "ammancolocale", "ammanconoleggiatore", "totPreu", "totAAms", "totrete", "totdadividere",
          "vardebito", "varprestito", "riscosso", "rimanenza", "Arrotondamenti"})
        scrivi(*testa, c, QVariant::fromValue(Money()));
    // The mark for ricalcola: -10000 units are the -1 its query asks for. Both columns must carry
    // it, since the query tests both.
    scrivi(*testa, "acconto", QVariant::fromValue(Money::fromUnits(-10000)));
    scrivi(*testa, "anticipolocale", QVariant::fromValue(Money::fromUnits(-10000)));
    // Saved before the ID is read, as the machine's row needs the ID of a header that may be new.
    testa->Update();
    const QVariant idTesta = testa->value(QStringLiteral("ID"));

    // The machine's row of the header: added only when missing.
    const app::RecordsetPtr riga =
        apriOSolleva(app, QStringLiteral("Select * from noteincassi where (idtesta=%1 and linkscheda=%2 )")
                              .arg(idTesta.toLongLong())
                              .arg(idMacchina.toLongLong()));
    // Refills are stored as positive amounts, so the sign is turned before comparing and writing.
    const Money importo = refill ? -r.importo : r.importo;
    // An existing row is never changed. Sending -50 twice compares 50 with 50 and gives false, a
    // silent repeat; a later -60 gives true. The header has been marked again by then, so its
    // totals are recomputed from the rows as they stand.
    if (!riga->isEOF())
        return giornale::denaro(riga->value(QLatin1String(refill ? "refillgestore" : "acconti"))) != importo;
    riga->AddNew();
    scrivi(*riga, "idtesta", idTesta);
    scrivi(*riga, "DataIncasso", giorno(r.data));
    scrivi(*riga, "LinkScheda", idMacchina);
    if (prodotto) {
        scrivi(*riga, "codarticolo", prodotto->codArticolo);
        scrivi(*riga, "linkapparecchio", prodotto->id);
    }
    scrivi(*riga, "descrizione",
           macchina->value(QStringLiteral("NomeGioco")).toString() + QStringLiteral(" - ") +
               macchina->value(QStringLiteral("codiceInterno")).toString() + QStringLiteral(" - ") +
               macchina->value(QStringLiteral("CodiceAAMS")).toString());
    // An advance of 50 writes acconti 50 and Cassetto -50. A refill of -50 writes 0 in both, then
    // 50 in refillgestore and variazionehopper.
    scrivi(*riga, "acconti", QVariant::fromValue(refill ? Money() : r.importo));
    scrivi(*riga, "Cassetto", QVariant::fromValue(refill ? Money() : -r.importo));
    if (refill) {
        scrivi(*riga, "refillgestore", QVariant::fromValue(importo));
        scrivi(*riga, "variazionehopper", QVariant::fromValue(importo));
    }
    scrivi(*riga, "CodLocale", codLocale);
    scrivi(*riga, "iddata", oggi);
    scrivi(*riga, "idOperatore", OperatoreVosko);
    if (prodotto)
        scrivi(*riga, "catapparecchio", prodotto->catApparecchio);
    for (const char* c :
         {"CODcONCESSIONARIO", "Contratto", "codiceAzienda", "Moltiplicatorein", "moltiplicatoreout"})
        scrivi(*riga, c, macchina->value(QLatin1String(c)));
    riga->Update();
    return false;
}

// The marked headers of a kind, recomputed one by one.
void ricalcola(ValoriTick& t, const QString& causale) {
    // The closing bracket must stay the last character: the second read below chops it off to add
    // the id condition.
    const QString marcate = QStringLiteral("select * from noteteste where (codcausale='") + causale +
                            QStringLiteral("' and acconto=-1 and anticipolocale=-1)");
    // The ids are gathered first because each recompute removes its header from the set this query
    // selects.
    QList<qint64> ids;
    try {
        for (const app::RecordsetPtr rs = apriOSolleva(t.app, marcate); !rs->isEOF(); rs->MoveNext())
            ids << rs->value(QStringLiteral("ID")).toLongLong();
    } catch (const Error& e) {
        // Only this kind is given up; the caller still goes on to the next.
        scriviVoce(t, QStringLiteral("Errore ricalcolo testate ") + causale, e.description());
        return;
    }
    for (const qint64 id : ids) {
        registraPasso(
            t,
            [&] {
                // Read again under the lock: another workstation may have recomputed it meanwhile.
                const app::RecordsetPtr testa = apriOSolleva(
                    t.app, marcate.chopped(1) + QStringLiteral(" and id=") + QString::number(id) + u')');
                if (testa->isEOF())
                    return;
                const bool refill = causale == Refill;
                const app::RecordsetPtr somma = apriOSolleva(
                    t.app, QStringLiteral("SELECT Sum(NoteIncassi.%1) AS Somma From NoteIncassi where "
                                          "NoteIncassi.idtesta=%2")
                               .arg(refill ? QStringLiteral("refillgestore") : QStringLiteral("Acconti"))
                               .arg(id));
                const Money totale =
                    somma->isEOF() ? Money() : giornale::denaro(somma->value(QStringLiteral("Somma")));
                // Refills total into refillNoleggiatore, yet acconto and anticipolocale are
                // written as well, because the 0 is what clears the mark.
                if (refill) {
                    testa->setValue(QStringLiteral("acconto"), QVariant::fromValue(Money()));
                    testa->setValue(QStringLiteral("anticipolocale"), QVariant::fromValue(Money()));
                    testa->setValue(QStringLiteral("refillNoleggiatore"), QVariant::fromValue(totale));
                } else {
                    // With rows of 30 and 20, a venue of kind 10 gets 50 in both columns; another
                    // venue gets acconto 50 and anticipolocale 0. The mark goes either way.
                    const bool anticipo =
                        testa->value(QStringLiteral("tipologiaincasso")).toInt() == TipologiaAnticipoLocale;
                    testa->setValue(QStringLiteral("acconto"), QVariant::fromValue(totale));
                    testa->setValue(QStringLiteral("anticipolocale"),
                                    QVariant::fromValue(anticipo ? totale : Money()));
                }
                // The journal update receives only the id, so the totals are saved before it is
                // called, within the same step.
                testa->Update();
                richiedi(t.registrazioni.AggiornaConteggiPrimaNota(id));
            },
            [&](const Error& e) {
                // Logged per header, so the loop carries on with the remaining ids.
                scriviVoce(t, QStringLiteral("Errore ricalcolo testata ") + QString::number(id),
                           e.description());
            });
    }
}

} // namespace

// The count goes up before the line is tried, so blank and failed lines are included in the
// result.
int importaAcconti(ValoriTick& t, QByteArrayView contenuto) {
    const FileTerminale& file = fileAcconti();
    int contate = 0;
    for (const QString& riga : righeFile(contenuto)) {
        ++contate;
        // Declared inside the loop, so that one line's outcome cannot carry over to the next.
        bool giaRegistrato = false;
        const bool registrata =
            registraRiga(t, file, riga, [&] { giaRegistrato = registraAcconto(t, leggi(riga)); });
        // Written after registraRiga has returned, and only for a line that went through: a failed
        // one has its own error entry.
        if (registrata && giaRegistrato)
            scriviErroreFile(t, file, AccontoGiaRegistrato, riga);
    }
    return contate;
}

void ricalcolaAcconti(ValoriTick& t) {
    ricalcola(t, Acconto);
    ricalcola(t, Refill);
}

// The empty function fills a slot of the step for which this file has no work.
PassoFile passoAcconti() {
    return {fileAcconti().nome, [](ValoriTick&) {}, importaAcconti, ricalcolaAcconti};
}

} // namespace tiv::collector
