/*
 * Imports a terminal's file of machine placings and withdrawals into the warehouse, meter and
 * journal tables. importaFurgoni goes through the lines, leggiRecordFurgone cuts each into a
 * record and registraFurgone posts it. Posting has a fixed order, because later steps need the IDs
 * of earlier ones: lookups, the day's header, the line with the machine's update and reading, the
 * change of location, then the closing of the open placing and the hopper entries. A record found
 * already imported stops after the change of location, so its money is not posted twice. Failures
 * are raised as Error up to the line loop.
 */
#include "collector/import/furgoni.h"

#include "collector/common/lettura.h"
#include "collector/import/articoli.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/runtime.h"
#include "toolkit/contatori/letture.h"
#include "toolkit/journal/giornale.h"

#include <QDateTime>

namespace tiv::collector {

namespace {

const QString NomeFile = QStringLiteral("FURGONES.S");
// Serves both as the deposit code of the warehouse header and as the warehouse given to
// SpostaArticolo.
const QString Magazzino = QStringLiteral("Magazzino");
// A line of up to this many characters is read without meters and hoppers, which then keep the
// initial values of RecordFurgone; from 55 characters on they are read.
constexpr int LunghezzaSenzaContatori = 54;
constexpr int MovimentoRitiro = 1;

// What differs between a placing and a withdrawal.
struct Movimento {
    QString causale;     // of the warehouse header and line
    QString causaleNota; // of the journal header
    QString annotazioni;
    int tipoMovimento; // of the location
    toolkit::contatori::Tipo lettura;
};

// chiudiCollocazione has the causal NOLE written out in its query, so a change to the placing's
// causal here must be made there too, or withdrawals would find no placing to close. The returned
// reference stays valid because both values are static.
const Movimento& movimentoDi(bool ritiro) {
    static const Movimento collocazione{QStringLiteral("NOLE"), QStringLiteral("CH"),
                                        QStringLiteral("Colloca apparecchio"), MovimentoInstallazione,
                                        toolkit::contatori::Tipo::InstallaFurgone};
    static const Movimento ritirata{QStringLiteral("RNOLE"), QStringLiteral("RH"),
                                    QStringLiteral("Ritiro apparecchio"), MovimentoRitiro,
                                    toolkit::contatori::Tipo::RitiroFurgone};
    return ritiro ? ritirata : collocazione;
}

// Midnight matters: testaDelGiorno looks for its header by equality on the date, and a stored time
// of day would keep the header from being found again.
QDateTime giorno(QDate data) {
    return QDateTime(data, QTime(0, 0));
}

QVariant denaro(Money m) {
    return QVariant::fromValue(m);
}

// A meter as the terminal writes it: a decimal comma or point.
Money contatore(const QString& riga, int da, int a) {
    // Text that does not parse throws, and importaFurgoni logs the line and skips it. A zero in
    // its place would overwrite the meters of the machine.
    const auto m = Money::parse(campoTrim(riga, da, a));
    if (!m)
        throw Error::standard(err::TypeMismatch);
    return *m;
}

// A hopper amount as the regional settings read it: the decimal comma.
Money hopper(const QString& riga, int da, int a) {
    const auto n = sys::italianNumber(campo(riga, da, a));
    if (!n)
        throw Error::standard(err::TypeMismatch);
    return Money::fromDouble(*n);
}

// An empty result is not an error here: callers that may find no row test isEOF themselves, while
// apriRiga is for lookups without which the record cannot be posted.
app::RecordsetPtr apri(ValoriTick& t, const QString& query) {
    app::RecordsetPtr rs = t.app.OpenRecordSet(query);
    if (!giornale::valido(rs))
        throw Error(err::Database, query);
    return rs;
}

// A recordset positioned on the row a step needs.
app::RecordsetPtr apriRiga(ValoriTick& t, const QString& query) {
    app::RecordsetPtr rs = apri(t, query);
    if (rs->isEOF())
        throw Error::standard(err::NoCurrentRecord);
    return rs;
}

QString testo(const app::RecordsetPtr& rs, const char* colonna) {
    return sys::nullVuoto(rs->value(QString::fromLatin1(colonna)));
}

// A Null column comes out as 0, because QVariant::toLongLong gives 0 for what it cannot convert.
qint64 numero(const app::RecordsetPtr& rs, const char* colonna) {
    return rs->value(QString::fromLatin1(colonna)).toLongLong();
}

// What a record finds of its venue, machine and product.
struct Trovati {
    QString codLocale;
    QString insegna;
    qint64 apparecchio = 0; // the machine's ID
    QString nomeGioco;
    QString codiceAams;
    QString concessionario;
    QString descrizione;
    qint64 prodotto = 0;
    QString codArticolo;
    QString codiceAzienda;
};

// Follows a chain in which each query needs the one before: the machine by its board id, its
// MagProdottoDistinta row by the machine's ID, the product by that row's IdProdottoFinito. The
// venue is looked up on its own. A missing row throws here, before registraFurgone has added a
// header or a line.
Trovati trova(ValoriTick& t, const RecordFurgone& r) {
    Trovati f;
    // With the inner join, a venue that has no row in AnagraficaLocaliCaratteristiche counts as
    // not found.
    const app::RecordsetPtr locale = apriRiga(
        t, QStringLiteral("SELECT AnagraficaLocali.*, AnagraficaLocaliCaratteristiche.AttesaFatturaC7 FROM "
                          "AnagraficaLocali INNER JOIN AnagraficaLocaliCaratteristiche ON "
                          "AnagraficaLocali.CodLocale = AnagraficaLocaliCaratteristiche.CodLocale where "
                          "AnagraficaLocali.id=%1")
               .arg(r.locale));
    f.codLocale = testo(locale, "CodLocale");
    f.insegna = testo(locale, "insegna");

    const app::RecordsetPtr macchina =
        apriRiga(t, QStringLiteral("select * from Apparecchi where idscheda=%1").arg(r.scheda));
    f.apparecchio = numero(macchina, "ID");
    const qint64 idscheda = numero(macchina, "idscheda");
    // A difference is reported but does not stop the record. From here on the machine's own ID is
    // used: if board 120 is found on the row with ID 118, the next query looks for linkscheda=118.
    if (f.apparecchio != idscheda)
        segnalaIdDiverso(t, f.apparecchio, idscheda);
    f.nomeGioco = testo(macchina, "NomeGioco");
    f.codiceAams = testo(macchina, "CodiceAAMS");
    f.concessionario = testo(macchina, "CODcONCESSIONARIO");
    // Used for the warehouse line and for the journal's noteincassi row alike, cut to 80
    // characters for both.
    f.descrizione = (f.nomeGioco + QStringLiteral(" - ") + testo(macchina, "codiceInterno") +
                     QStringLiteral(" - ") + f.codiceAams)
                        .left(80);

    const app::RecordsetPtr distinta = apriRiga(
        t, QStringLiteral("select * from MagProdottoDistinta where linkscheda=%1").arg(f.apparecchio));
    // The join also asks for TipoArticolo=1, so a product whose article is of another type ends in
    // the same error as a missing one.
    const app::RecordsetPtr prodotto =
        apriRiga(t, QStringLiteral(
                        "SELECT MagProdottoFinito.*, MagAnagArticoli.CatApparecchio  FROM MagProdottoFinito "
                        "INNER JOIN MagAnagArticoli ON (MagProdottoFinito.CodArticolo = "
                        "MagAnagArticoli.CodArticolo and MagAnagArticoli.TipoArticolo=1) where "
                        "magprodottofinito.id=%1")
                        .arg(numero(distinta, "IdProdottoFinito")));
    f.prodotto = numero(prodotto, "ID");
    f.codArticolo = testo(prodotto, "CodArticolo");
    f.codiceAzienda = testo(prodotto, "codiceAzienda");
    return f;
}

// The day's header of the causal and venue, found or added; gives its ID.
qint64 testaDelGiorno(ValoriTick& t, const RecordFurgone& r, const Trovati& f, const Movimento& m) {
    // Records of the same causal, venue and day share a header: two machines placed in one venue
    // on one day give one header with two lines. A record sent again finds the header it made the
    // first time. The venue code goes through ReplaceApice because it stands inside a quoted
    // literal.
    const app::RecordsetPtr testa =
        apri(t, QStringLiteral("select * from MagMovTeste where codiceCausale='%1' and codiceLocale='%2' and "
                               "dataMovimento=%3")
                    .arg(m.causale, ReplaceApice(f.codLocale), letteraleData(*r.data)));
    if (!testa->isEOF())
        return numero(testa, "ID");
    testa->AddNew();
    testa->setValue(QStringLiteral("CodiceCausale"), m.causale);
    testa->setValue(QStringLiteral("DataMovimento"), giorno(*r.data));
    testa->setValue(QStringLiteral("CodiceLocale"), f.codLocale);
    testa->setValue(QStringLiteral("tipolocale"), 0);
    testa->setValue(QStringLiteral("CodiceDeposito"), Magazzino);
    testa->setValue(QStringLiteral("TipoDocumento"), -1);
    testa->setValue(QStringLiteral("idOperatore"), t.app.User());
    testa->setValue(QStringLiteral("iddata"), giorno(sys::Clock::today()));
    testa->Update();
    // Read from the same recordset after Update, so the added row must still be the current one,
    // with its key filled in.
    return numero(testa, "ID");
}

// The machine found by its board id, read again by its own ID: its meters and hoppers as the record leaves
// them. Gives its concessionaire.
QString aggiornaApparecchio(ValoriTick& t, const RecordFurgone& r, const Trovati& f) {
    const app::RecordsetPtr macchina =
        apriRiga(t, QStringLiteral("select * from Apparecchi where ID=%1").arg(f.apparecchio));
    macchina->setValue(QStringLiteral("ultimoincasso"), giorno(*r.data));
    macchina->setValue(QStringLiteral("cntotin"), denaro(r.in));
    macchina->setValue(QStringLiteral("cntotout"), denaro(r.out));
    // A placing loads the hoppers; a withdrawal finds them holding what the record says and clears the load.
    const Money carico1 = r.ritiro ? Money() : r.hopper1;
    const Money carico2 = r.ritiro ? Money() : r.hopper2;
    // With 100 in hopper 1, a placing writes 100 to both ChHopper1 and Attualeh1; a withdrawal
    // writes 0 to ChHopper1 and 100 to Attualeh1. Hopper 3 is set to zero in both cases, as the
    // record has no field for it.
    macchina->setValue(QStringLiteral("ChHopper1"), denaro(carico1));
    macchina->setValue(QStringLiteral("ChHopper2"), denaro(carico2));
    macchina->setValue(QStringLiteral("ChHopper3"), denaro(Money()));
    macchina->setValue(QStringLiteral("Attualeh1"), denaro(r.hopper1));
    macchina->setValue(QStringLiteral("Attualeh2"), denaro(r.hopper2));
    macchina->setValue(QStringLiteral("Attualeh3"), denaro(Money()));
    macchina->Update();
    return testo(macchina, "CODcONCESSIONARIO");
}

void aggiungiLettura(ValoriTick& t, const RecordFurgone& r, const Trovati& f, const Movimento& m,
                     const QString& concessionario) {
    namespace cnt = toolkit::contatori;
    const app::RecordsetPtr contatori = cnt::ApriContatori(t.app);
    if (!contatori)
        throw Error(err::Database, QStringLiteral("Contatori"));
    cnt::Lettura l;
    l.codiceAams = f.codiceAams;
    l.dataContatore = *r.data;
    l.in = r.in;
    l.out = r.out;
    l.codLocale = f.codLocale;
    // The link names do not say which ID they take: linkApparecchio gets the ID of the finished
    // product, linkScheda the ID of the machine. The noteincassi row in registraHopper follows the
    // same pairing, so swapping them in one place would make the two tables disagree.
    l.linkApparecchio = f.prodotto;
    l.linkScheda = f.apparecchio;
    l.modello = f.nomeGioco;
    l.denominazione = f.insegna;
    l.codConcessionario = concessionario;
    cnt::AggiungiLettura(*contatori, t.app, m.lettura, l);
}

// The product's new line of the header, with the machine's update and its reading; gives the line's ID.
qint64 aggiungiRiga(ValoriTick& t, const RecordFurgone& r, const Trovati& f, const Movimento& m,
                    qint64 idTesta, const app::RecordsetPtr& righe) {
    // The machine comes first because the reading needs the concessionaire it returns. The
    // warehouse line comes last: if either step throws, no line is left for a later import to take
    // as a sign that the record was done.
    const QString concessionario = aggiornaApparecchio(t, r, f);
    aggiungiLettura(t, r, f, m, concessionario);
    righe->AddNew();
    righe->setValue(QStringLiteral("idtesta"), idTesta);
    righe->setValue(QStringLiteral("codarticolo"), f.codArticolo);
    righe->setValue(QStringLiteral("CodCausale"), m.causale);
    righe->setValue(QStringLiteral("descrizione"), f.descrizione);
    righe->setValue(QStringLiteral("unitamisura"), QStringLiteral("PZ"));
    righe->setValue(QStringLiteral("quantita"), 1);
    righe->setValue(QStringLiteral("codprodottofinito"), f.prodotto);
    righe->setValue(QStringLiteral("valh1"), denaro(r.hopper1));
    righe->setValue(QStringLiteral("valh2"), denaro(r.hopper2));
    righe->setValue(QStringLiteral("valh3"), denaro(Money()));
    righe->setValue(QStringLiteral("ContatoreIn"), denaro(r.in));
    righe->setValue(QStringLiteral("ContatoreOut"), denaro(r.out));
    righe->setValue(QStringLiteral("CODcONCESSIONARIO"), f.concessionario);
    righe->setValue(QStringLiteral("TipoArticolo"), ArticoloProdottoFinito);
    righe->setValue(QStringLiteral("DataMovimento"), giorno(*r.data));
    righe->setValue(QStringLiteral("iddata"), giorno(sys::Clock::today()));
    righe->setValue(QStringLiteral("idOperatore"), t.app.User());
    righe->Update();
    return numero(righe, "ID");
}

// The first open placing line of the product, lowest id first, closed by the withdrawal's line.
void chiudiCollocazione(ValoriTick& t, const Trovati& f, qint64 idRiga) {
    const app::RecordsetPtr aperta =
        apri(t, QStringLiteral("select * from magmovrighe where codprodottofinito=%1 and (idrigaritiro=0 or "
                               "idrigaritiro is null) and codCausale='NOLE' order by ID")
                    .arg(f.prodotto));
    if (aperta->isEOF())
        return;
    aperta->setValue(QStringLiteral("idrigaritiro"), idRiga);
    aperta->Update();
}

// The hopper load moved between the cash and the hoppers: a placing posts the signed sum, a withdrawal its
// absolute value the other way.
void registraHopper(ValoriTick& t, const RecordFurgone& r, const Trovati& f, const Movimento& m) {
    const Money somma = r.hopper1 + r.hopper2;
    // No money moved means no journal entry at all, and the accounts checked below are then not
    // needed.
    if (somma.isZero())
        return;
    // With 100 and 50 in the hoppers, a placing gives importo 150 and variazione 150; a withdrawal
    // gives importo 150 and variazione -150. The direction of a withdrawal lies in the swapped
    // debit and credit further down, so its amount must not carry a sign as well.
    const Money importo = r.ritiro ? (somma < Money() ? -somma : somma) : somma;
    const Money variazione = r.ritiro ? -somma : somma;
    // The cash accounts come from the current row of t.associazioni. Checking it before the first
    // AddNew keeps a journal header from being written without its entries.
    if (!giornale::valido(t.associazioni) || t.associazioni->isEOF())
        throw Error::standard(err::NoCurrentRecord);
    const QString cassa = sys::nullVuoto(t.associazioni->value(QStringLiteral("Cassa")));
    const QString cassaHopper = sys::nullVuoto(t.associazioni->value(QStringLiteral("CassaHopper")));
    const QDateTime data = giorno(*r.data);
    const QDateTime oggi = giorno(sys::Clock::today());
    const QString utente = t.app.User();

    // The query only provides a recordset to add to; no existing row is read from it.
    const app::RecordsetPtr testa = apri(t, QStringLiteral("select * from noteteste where id=-1"));
    testa->AddNew();
    const std::pair<const char*, QVariant> colonneTesta[] = {
        {"DataRegistrazione", data},
        {"CodLocale", f.codLocale},
        {"CodCausale", m.causaleNota},
        {"Annotazioni", m.annotazioni},
        {"codiceAzienda", f.codiceAzienda},
        {"iddata", oggi},
        {"idOperatore", utente},
        {"tipologiaincasso", 4},
        {"gestionedenaro", 1},
        {"incassogettoni", 1},
        {"IncassoTasse", 1},
        {"utilelocale", 0},
        {"UtileNoleggiatore", 0},
        {"ammanconoleggiatore", 0},
        {"TotTasse", 0},
        {"variazionehopper", denaro(variazione)},
    };
    for (const auto& [colonna, valore] : colonneTesta)
        testa->setValue(QString::fromLatin1(colonna), valore);
    testa->Update();
    // The journal header has to be saved first: its ID ties both the noteincassi row and the two
    // entries below to it.
    const qint64 idTesta = numero(testa, "ID");

    const app::RecordsetPtr riga =
        apri(t, QStringLiteral("select * from noteincassi where idtesta=%1").arg(idTesta));
    riga->AddNew();
    const Money zero;
    // The record's meters and date go into the old-reading columns, the same values that
    // aggiungiLettura stores as the machine's reading.
    const std::pair<const char*, QVariant> colonneRiga[] = {
        {"idtesta", idTesta},
        {"codarticolo", f.codArticolo},
        {"linkapparecchio", f.prodotto},
        {"LinkScheda", f.apparecchio},
        {"CodLocale", f.codLocale},
        {"DataIncasso", data},
        {"tipoincasso", 6},
        {"tipoh1", 1},
        {"tipoh2", 1},
        {"tipoh3", 1},
        {"percpreu", 0},
        {"percaams", 0},
        {"percrete", 0},
        {"tiporete", 0},
        {"descrizione", f.descrizione},
        {"idOperatore", utente},
        {"iddata", oggi},
        {"Ammanchi", 0},
        {"Cassetto", 0},
        {"tipoCalcolo", QStringLiteral("Utile")},
        {"numgiorniincasso", 0},
        {"Datavecchiocontatore", data},
        {"vecchiocontatorein", denaro(r.in)},
        {"vecchiocontatoreout", denaro(r.out)},
        {"Riga", 1},
        {"catapparecchio", QStringLiteral("newslot")},
        {"CODcONCESSIONARIO", f.concessionario},
        {"variazionehopper", denaro(variazione)},
        {"Moltiplicatorein", 1},
        {"moltiplicatoreout", 1},
        // a placing finds the hoppers empty and leaves them loaded; a withdrawal the other way round
        {"Hopperold1", denaro(r.ritiro ? r.hopper1 : zero)},
        {"Hopperold2", denaro(r.ritiro ? r.hopper2 : zero)},
        {"Hopperold3", denaro(zero)},
        {"LivelloH1", denaro(r.ritiro ? zero : r.hopper1)},
        {"LivelloH2", denaro(r.ritiro ? zero : r.hopper2)},
        {"LivelloH3", denaro(zero)},
    };
    for (const auto& [colonna, valore] : colonneRiga)
        riga->setValue(QString::fromLatin1(colonna), valore);
    riga->Update();

    const app::RecordsetPtr righe =
        apri(t, QStringLiteral("select * from noterighe where idtesta=%1").arg(idTesta));
    // One side of the double entry. Of dare and avere one holds the amount and the other zero.
    struct Scrittura {
        const char* descrizione;
        QString conto;
        Money dare;
        Money avere;
    };
    // The cash gives the load to the hoppers on a placing and takes it back on a withdrawal.
    const Scrittura scritture[] = {
        {"Modifica livelli Hopper", cassa, r.ritiro ? importo : zero, r.ritiro ? zero : importo},
        {"Carico Hopper", cassaHopper, r.ritiro ? zero : importo, r.ritiro ? importo : zero},
    };
    // For 150, a placing credits 150 to the cash and debits 150 to the hopper cash; a withdrawal
    // debits the cash and credits the hopper cash. Debits and credits of the pair are equal either
    // way, which a change to one row alone would break.
    for (const Scrittura& s : scritture) {
        righe->AddNew();
        righe->setValue(QStringLiteral("idtesta"), idTesta);
        righe->setValue(QStringLiteral("Data"), data);
        righe->setValue(QStringLiteral("CodLocale"), f.codLocale);
        righe->setValue(QStringLiteral("iddata"), oggi);
        righe->setValue(QStringLiteral("idOperatore"), utente);
        righe->setValue(QStringLiteral("Riga"), 1);
        righe->setValue(QStringLiteral("Descrizione"), QString::fromLatin1(s.descrizione));
        righe->setValue(QStringLiteral("dare"), denaro(s.dare));
        righe->setValue(QStringLiteral("avere"), denaro(s.avere));
        righe->setValue(QStringLiteral("codConto"), s.conto);
        righe->Update();
    }
}

// The non-blank lines from `da` on, counted, and the first of them.
std::pair<int, QString> righeNonVuote(const QStringList& righe, qsizetype da) {
    int quante = 0;
    QString prima;
    for (qsizetype i = da; i < righe.size(); ++i) {
        if (righe.at(i).trimmed().isEmpty())
            continue;
        // The old count is compared, so only the first non-blank line is kept, and untrimmed, to
        // be logged as it stands in the file.
        if (quante++ == 0)
            prima = righe.at(i);
    }
    return {quante, prima};
}

} // namespace

// Fields lie at fixed columns, counted from 1 with both ends included: a line starting 00120R00045
// gives board 120, a withdrawal, venue 45. Only R or r in column 6 makes a withdrawal; whatever
// else stands there makes a placing. The date may stay empty, and callers must test it before use.
// Meter and hopper text that cannot be read throws.
RecordFurgone leggiRecordFurgone(const QString& riga) {
    RecordFurgone r;
    r.scheda = static_cast<qint64>(campoNumero(riga, 1, 5));
    r.ritiro = campoTrim(riga, 6, 6).compare(u"R", Qt::CaseInsensitive) == 0;
    r.locale = static_cast<qint64>(campoNumero(riga, 7, 11));
    r.data = campoData(riga, 12);
    if (riga.size() > LunghezzaSenzaContatori) {
        r.in = contatore(riga, 50, 63);
        r.out = contatore(riga, 64, 77);
        r.hopper1 = hopper(riga, 78, 82);
        r.hopper2 = hopper(riga, 83, 87);
    }
    return r;
}

void registraFurgone(ValoriTick& t, const RecordFurgone& r) {
    // The steps below dereference the date without a test of their own, so an undated record has
    // to stop here.
    if (!r.data)
        return;
    const Movimento& m = movimentoDi(r.ritiro);
    const Trovati f = trova(t, r);
    const qint64 idTesta = testaDelGiorno(t, r, f, m);

    const app::RecordsetPtr righe =
        apri(t, QStringLiteral("select * from MagMovrighe where idtesta=%1 and codprodottofinito=%2")
                    .arg(idTesta)
                    .arg(f.prodotto));
    qint64 idRiga = 0;
    bool importatoPrima = false;
    // The header is shared, so the line is searched by product too. When there is none,
    // aggiungiRiga also updates the machine and adds its reading; a line already there leaves both
    // as they are.
    if (righe->isEOF()) {
        idRiga = aggiungiRiga(t, r, f, m, idTesta, righe);
    } else {
        idRiga = numero(righe, "ID");
        // Both hopper amounts and both meters must match the stored line for the record to count
        // as a repeat.
        importatoPrima = giornale::denaro(righe->value(QStringLiteral("valh1"))) == r.hopper1 &&
                         giornale::denaro(righe->value(QStringLiteral("valh2"))) == r.hopper2 &&
                         giornale::denaro(righe->value(QStringLiteral("ContatoreIn"))) == r.in &&
                         giornale::denaro(righe->value(QStringLiteral("ContatoreOut"))) == r.out;
    }

    SpostaArticolo(t.app, ArticoloProdottoFinito, f.prodotto, f.codLocale, Magazzino, m.tipoMovimento);
    // On a repeat the journal would get the hopper money twice, and a withdrawal, whose own
    // placing is already closed, would close the next open one of the product.
    if (importatoPrima)
        return;
    if (r.ritiro)
        chiudiCollocazione(t, f, idRiga);
    registraHopper(t, r, f, m);
}

// Gives the number of lines that carry a board number, which includes those that then fail or have
// no date: five such lines with one unreadable still give 5.
int importaFurgoni(ValoriTick& t, QByteArrayView contenuto) {
    const FileTerminale& file = fileTerminale(NomeFile);
    const QStringList righe = righeFile(contenuto);
    int contate = 0;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const QString& riga = righe.at(i);
        if (campoNumero(riga, 1, 5) <= 0) {
            const auto [quante, prima] = righeNonVuote(righe, i + 1);
            if (quante > 0)
                scriviErroreFile(t, file,
                                 QStringLiteral("Righe non importate dopo una riga senza apparecchio: ") +
                                     QString::number(quante),
                                 prima);
            break;
        }
        ++contate;
        RecordFurgone r;
        // A line that cannot be read is logged and costs only itself; the loop goes on with the
        // next.
        try {
            r = leggiRecordFurgone(riga);
        } catch (const Error& e) {
            scriviErroreRiga(t, file, e, riga);
            continue;
        }
        // The lambda captures the record by reference, so registraRiga has to run it before this
        // pass of the loop ends. An undated line is counted but not posted.
        if (r.data)
            registraRiga(t, file, riga, [&] { registraFurgone(t, r); });
    }
    return contate;
}

// The two empty functions fill the step's other slots, as this file has no work to do there.
PassoFile passoFurgoni() {
    return {NomeFile, [](ValoriTick&) {}, importaFurgoni, [](ValoriTick&) {}};
}

} // namespace tiv::collector
