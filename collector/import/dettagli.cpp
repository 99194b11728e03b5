/*
 * Turns fixed-width text records into database rows in two passes. In the first, importaDettagli()
 * hands each record to importaRecord(), which finds the machine, the venue and the header, fills
 * the collection row and, when no later collection exists, updates the machine itself. A header
 * with both totals at -1 is pending. The second pass, completaTestate(), selects the headers by
 * that mark, replaces it with sums over their rows and posts them, so it has to run after the
 * records. ValoriTick carries the database, the clock and the default rates through both.
 */
#include "collector/import/dettagli.h"

#include "collector/common/lettura.h"
#include "platform/sys/money.h"
#include "platform/sys/runtime.h"
#include "toolkit/journal/giornale.h"

#include <QDateTime>

#include <array>

namespace tiv::collector {

using giornale::denaro;

namespace {

const FileTerminale& fileDettagli() {
    return fileTerminale(QStringLiteral("dettagli.S"));
}

constexpr int NewSlot = 6;
constexpr int Cambiamonete = 2;

// Gives a valid recordset or throws with the query as the error's text, so callers can test
// isEOF() straight away. The two recordsets opened in importaDettagli() do not come through here,
// because their absence must not stop the file.
app::RecordsetPtr apri(ValoriTick& t, const QString& query) {
    app::RecordsetPtr rs = t.app.OpenRecordSet(query);
    if (!giornale::valido(rs))
        throw Error(err::Database, query);
    return rs;
}

Money denaroCampo(const QString& riga, int da, int a) {
    return Money::fromDouble(campoNumero(riga, da, a));
}

QVariant v(Money m) {
    return QVariant::fromValue(m);
}

// An invalid date becomes a null value for the column; a valid one is stored at midnight.
QVariant giorno(QDate d) {
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

// A number of the file as the queries write it ("9", "12.5").
QString numero(double n) {
    // Seventeen significant digits are enough to give back the same double, and QString::number()
    // ignores the locale, so the decimal sign is a point and cannot break the query.
    return QString::number(n, 'g', 17);
}

// The fields of one record.
struct Record {
    double locale = 0;
    double scheda = 0;
    Money parzialeIn, parzialeOut, contatoreIn, contatoreOut, preu, aams, rete;
    double gettoni = 0;
    Money livelloH1, livelloH2;
    QString data;
    Money refillLocale, importoAltri, movimentoHopper, incassoNs, incassoVs;
    QString tipoCalcolo;
    double percLocale = 0;
    Money ammanchi, acconto;

    // Both positions of a field are inclusive: 20 to 33 is 14 characters and 188 to 188 a single
    // one. Positions 19 and 112 to 114 are passed over. The date is kept as text here;
    // importaRecord() reads it again from position 133 as a date, and uses this text only for the
    // error message.
    explicit Record(const QString& r)
        : locale(campoNumero(r, 9, 13))
        , scheda(campoNumero(r, 14, 18))
        , parzialeIn(denaroCampo(r, 20, 33))
        , parzialeOut(denaroCampo(r, 34, 47))
        , contatoreIn(denaroCampo(r, 48, 61))
        , contatoreOut(denaroCampo(r, 62, 75))
        , preu(denaroCampo(r, 76, 84))
        , aams(denaroCampo(r, 85, 93))
        , rete(denaroCampo(r, 94, 102))
        , gettoni(campoNumero(r, 103, 111))
        , livelloH1(denaroCampo(r, 115, 123))
        , livelloH2(denaroCampo(r, 124, 132))
        , data(campo(r, 133, 142))
        , refillLocale(denaroCampo(r, 143, 151))
        , importoAltri(denaroCampo(r, 152, 160))
        , movimentoHopper(denaroCampo(r, 161, 169))
        , incassoNs(denaroCampo(r, 170, 178))
        , incassoVs(denaroCampo(r, 179, 187))
        , tipoCalcolo(campo(r, 188, 188))
        , percLocale(campoNumero(r, 189, 197))
        , ammanchi(denaroCampo(r, 198, 206))
        , acconto(denaroCampo(r, 207, 215)) {}
};

// Any code other than N or I, a blank one included, falls to "Utile"; the case of the letter does
// not matter.
QString testoTipoCalcolo(const QString& codice) {
    if (codice.compare(u"N", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Introdotto Nolegg.");
    if (codice.compare(u"I", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Introdotto Locale");
    return QStringLiteral("Utile");
}

// What the warehouse tables give of a machine: its finished product and the hopper types of its cabinet.
struct Prodotto {
    bool distinta = false; // the machine has a product row
    bool finito = false;   // the finished product was found
    QVariant codArticolo, id, catApparecchio;
    bool mobile = false; // the product has a cabinet row
    // The types stay 1 when there is no cabinet row, and are written as such to tipoh1 to tipoh3
    // if the machine has a product row.
    std::array<int, 3> tipoH{1, 1, 1};
};

// Follows up to three lookups and stops at the first missing link. A machine with a product row
// but a null IdProdottoFinito returns with distinta set and nothing else, so its hopper columns
// are still written, with the types at 1.
Prodotto leggiProdotto(ValoriTick& t, qint64 idMacchina) {
    Prodotto p;
    const app::RecordsetPtr distinta =
        apri(t, QStringLiteral("select * from MagProdottoDistinta where linkscheda=") +
                    QString::number(idMacchina));
    if (distinta->isEOF())
        return p;
    p.distinta = true;
    const QVariant idProdotto = distinta->value(QStringLiteral("IdProdottoFinito"));
    if (idProdotto.isNull())
        return p;
    const QString id = QString::number(idProdotto.toLongLong());
    const app::RecordsetPtr finito =
        apri(t, QStringLiteral(
                    "SELECT MagProdottoFinito.*, MagAnagArticoli.CatApparecchio  FROM MagProdottoFinito "
                    "INNER JOIN MagAnagArticoli ON (MagProdottoFinito.CodArticolo = "
                    "MagAnagArticoli.CodArticolo and MagAnagArticoli.TipoArticolo=4) where "
                    "magprodottofinito.id=") +
                    id);
    // The join admits only articles of type 4, so a product with another article type leaves
    // finito false. The cabinet lookup below does not depend on this result and still runs.
    if (!finito->isEOF()) {
        p.finito = true;
        p.codArticolo = finito->value(QStringLiteral("codarticolo"));
        p.id = finito->value(QStringLiteral("ID"));
        p.catApparecchio = finito->value(QStringLiteral("CatApparecchio"));
    }
    const app::RecordsetPtr mobili =
        apri(t, QStringLiteral("SELECT MagProdottoDistinta.IdProdottoFinito, MagMobili.* FROM "
                               "MagProdottoDistinta INNER JOIN MagMobili ON MagProdottoDistinta.linkMobile = "
                               "MagMobili.id WHERE MagProdottoDistinta.IdProdottoFinito=") +
                    id);
    if (!mobili->isEOF()) {
        p.mobile = true;
        for (int i = 0; i < 3; ++i)
            p.tipoH[i] = mobili->value(QStringLiteral("tipoh") + QString::number(i + 1)).toInt();
    }
    return p;
}

// The first row of a recordset the tick or the file opened once, when it has one.
bool primaRiga(const app::RecordsetPtr& rs) {
    // These recordsets are shared by all the records of the file, so the position is set again at
    // each use. A null or empty one gives false, and the caller then leaves the related columns
    // unwritten.
    if (!giornale::valido(rs) || rs->RecordCount() == 0)
        return false;
    rs->MoveFirst();
    return true;
}

// The pending header of the venue and causal code that a record dated `data` joins: the one of that date
// when the date reads, else the earliest (by date, then id). Null when the venue has none.
app::RecordsetPtr testataInAttesa(ValoriTick& t, const QString& codLocale, const QString& causale,
                                  const std::optional<QDate>& data) {
    // The order by date and id decides which header wins: among several of the same date, the one
    // with the lowest id.
    const app::RecordsetPtr teste =
        apri(t, QStringLiteral("select * from Noteteste where (codLocale='") + ReplaceApice(codLocale) +
                    QStringLiteral("' and totintrodotto=-1 and totuscite=-1 and codcausale='") + causale +
                    QStringLiteral("') order by DataRegistrazione, id"));
    if (teste->isEOF())
        return {};
    if (data) {
        // The recordset is returned standing on the matching row, which the caller reads directly.
        // With headers pending for 3 May and 10 May, a record of 10 May gets the second; one of 7
        // May matches neither.
        for (; !teste->isEOF(); teste->MoveNext())
            if (giornale::giornoDi(teste->value(QStringLiteral("DataRegistrazione"))) == *data)
                return teste;
        // The search has run past the last row; without this step the caller would get a recordset
        // with no current row. The record of 7 May thus joins the header of 3 May.
        teste->MoveFirst();
    }
    return teste;
}

// Machine, venue and, except for type 2, a pending header are required, and their absence throws.
// Product, tax and default rate rows are optional. registraRiga() runs this as one registration,
// so the row, the machine's state and the closings belong together.
void importaRecord(ValoriTick& t, const QString& testo, const Record& r, const app::RecordsetPtr& tasse) {
    const QVariant oggi = giorno(t.orologio().date());

    // The machine, by the board the terminal names, and its product.
    const app::RecordsetPtr trovata =
        apri(t, QStringLiteral("select * from Apparecchi where idscheda=") + numero(r.scheda));
    const bool esiste = !trovata->isEOF();
    const qint64 idMacchina = esiste ? trovata->value(QStringLiteral("ID")).toLongLong() : 0;
    const Prodotto prodotto = esiste ? leggiProdotto(t, idMacchina) : Prodotto();

    // The venue.
    const app::RecordsetPtr locale = apri(
        t, QStringLiteral("SELECT AnagraficaLocali.*, AnagraficaLocaliCaratteristiche.AttesaFatturaC7 FROM "
                          "AnagraficaLocali INNER JOIN AnagraficaLocaliCaratteristiche ON "
                          "AnagraficaLocali.CodLocale = AnagraficaLocaliCaratteristiche.CodLocale where "
                          "AnagraficaLocali.id=") +
               numero(r.locale));
    // The venue is checked before the machine, so a record that lacks both is reported for its
    // venue.
    if (locale->isEOF())
        throw Error(err::NoCurrentRecord, QStringLiteral("Locale non trovato: ") + numero(r.locale));
    const QString codLocale = sys::nullVuoto(locale->value(QStringLiteral("CodLocale")));
    if (!esiste)
        throw Error(err::NoCurrentRecord,
                    QStringLiteral("Apparecchio non trovato: idscheda ") + numero(r.scheda));
    const qint64 idScheda = trovata->value(QStringLiteral("idscheda")).toLongLong();
    // The terminal names the board, while the tables link by the machine's ID. A mismatch is
    // reported, and from here on idMacchina is the key for the collection rows and the machine's
    // own row.
    if (idScheda != idMacchina)
        segnalaIdDiverso(t, idMacchina, idScheda);

    // The header.
    const int tipo = trovata->value(QStringLiteral("tipologiaincasso")).toInt();
    // Type 6 looks for a header with INC6, type 2 with CAM and all the others with INC. Machines
    // of one venue can therefore end up under different headers on the same date.
    const QString causale = tipo == NewSlot        ? QStringLiteral("INC6")
                            : tipo == Cambiamonete ? QStringLiteral("CAM")
                                                   : QStringLiteral("INC");
    const std::optional<QDate> dataRecord = campoData(testo, 133);
    app::RecordsetPtr testa = testataInAttesa(t, codLocale, causale, dataRecord);
    // Only type 2 may open its own header; for the other types the header must already be waiting.
    if (!testa && tipo != Cambiamonete)
        throw Error(err::NoCurrentRecord, QStringLiteral("Nessuna testata ") + causale +
                                              QStringLiteral(" in attesa per il locale ") + codLocale);
    if (!testa) {
        // A new header needs the record's date: a text that is no date makes no header.
        if (!dataRecord)
            throw Error(err::TypeMismatch, QStringLiteral("Data non valida: ") + r.data);
        // The query on id 0 serves to obtain an editable recordset with the table's columns for
        // AddNew().
        testa = apri(t, QStringLiteral("select * from NoteTeste where id=0"));
        testa->AddNew();
        // Both totals at -1 make the new header pending: the next type 2 record of this venue can
        // join it, and completaTestate() will pick it up.
        testa->setValue(QStringLiteral("totintrodotto"), -1);
        testa->setValue(QStringLiteral("totuscite"), -1);
        testa->setValue(QStringLiteral("DataRegistrazione"), giorno(*dataRecord));
        testa->setValue(QStringLiteral("CodLocale"), codLocale);
        testa->setValue(QStringLiteral("CodEsattore"),
                        t.codiceEsattore.isEmpty() ? QVariant() : QVariant(t.codiceEsattore));
        testa->setValue(QStringLiteral("CodCausale"), causale);
        testa->setValue(QStringLiteral("descrizione"), OperatoreVosko);
        testa->setValue(QStringLiteral("iddata"), oggi);
        testa->setValue(QStringLiteral("idOperatore"), OperatoreVosko);
        testa->setValue(QStringLiteral("incassogettoni"), 1);
        testa->setValue(QStringLiteral("IncassoTasse"), 1);
        testa->setValue(QStringLiteral("bloccato"), 0);
        testa->Update();
    }
    const qint64 idTesta = testa->value(QStringLiteral("ID")).toLongLong();
    // The row takes the header's date, not the record's: a record of 7 May joined to the header of
    // 3 May is stored, and later compared with other collections, as 3 May.
    const QVariant dataTesta = testa->value(QStringLiteral("DataRegistrazione"));

    // The machine's row under the header: found again, or added.
    const app::RecordsetPtr riga =
        apri(t, QStringLiteral("Select * from NoteIncassi where (idtesta=") + QString::number(idTesta) +
                    QStringLiteral(" and linkscheda=") + QString::number(idMacchina) + QStringLiteral(" )"));
    // Header and machine together identify the row, so a second record for the same pair rewrites
    // the existing row instead of adding another. Columns skipped below then keep what they had.
    if (riga->isEOF())
        riga->AddNew();
    auto scrivi = [&](const char* colonna, const QVariant& valore) {
        riga->setValue(QLatin1String(colonna), valore);
    };
    auto daMacchina = [&](const char* colonna) { scrivi(colonna, trovata->value(QLatin1String(colonna))); };

    scrivi("tipoincasso", tipo);
    scrivi("idtesta", idTesta);
    if (prodotto.finito) {
        scrivi("codarticolo", prodotto.codArticolo);
        scrivi("linkapparecchio", prodotto.id);
        scrivi("catapparecchio", prodotto.catApparecchio);
    }
    scrivi("LinkScheda", idMacchina);
    scrivi("CodLocale", codLocale);
    scrivi("DataIncasso", dataTesta);
    scrivi("parzialeIn", v(r.parzialeIn));
    scrivi("ParzialeOut", v(r.parzialeOut));
    scrivi("ContatoreIn", v(r.contatoreIn));
    scrivi("ContatoreOut", v(r.contatoreOut));
    scrivi("PercLocale", r.percLocale);
    scrivi("incassons", v(r.incassoNs));
    scrivi("IncassoVs", v(r.incassoVs));
    if (primaRiga(tasse)) {
        scrivi("percpreu", tasse->value(QStringLiteral("PercentualePREU")));
        scrivi("percaams", tasse->value(QStringLiteral("PercentualeAAMS")));
    }
    for (const char* c :
         {"CODcONCESSIONARIO", "Contratto", "codiceAzienda", "Moltiplicatorein", "moltiplicatoreout"})
        daMacchina(c);
    scrivi("tipoCalcolo", testoTipoCalcolo(r.tipoCalcolo));
    scrivi("TotaleTasse", v(r.preu + r.aams + r.rete));
    scrivi("PREU", v(r.preu));
    scrivi("aams", v(r.aams));
    scrivi("rete", v(r.rete));
    // The terminal writes a shortage as a positive amount; the company keeps counted minus expected.
    scrivi("Ammanchi", v(-r.ammanchi));
    if (prodotto.distinta) {
        scrivi("tipoh1", prodotto.tipoH[0]);
        scrivi("tipoh2", prodotto.tipoH[1]);
        scrivi("tipoh3", prodotto.tipoH[2]);
    }
    scrivi("LivelloH1", v(r.livelloH1));
    scrivi("LivelloH2", v(r.livelloH2));
    scrivi("LivelloH3", v(Money()));
    // The sign is turned for the row, while the Cassetto formula below adds the movement as read.
    // With 100 in, 40 out and a movement of 10, variazionehopper is -10 and Cassetto is 70.
    scrivi("variazionehopper", v(-r.movimentoHopper));
    scrivi("idOperatore", OperatoreVosko);
    scrivi("iddata", oggi);
    scrivi("Cassetto", v(r.parzialeIn - r.parzialeOut + r.movimentoHopper));

    // The columns of the machine's type.
    if (tipo == NewSlot) {
        const app::RecordsetPtr& difetto = t.defaultIncassi;
        // Used both when the machine names no concessionaire and when the venue has no row for it.
        // If there is no default row either, percrete and tiporete are left alone.
        auto reteDiDifetto = [&] {
            if (!primaRiga(difetto))
                return;
            scrivi("percrete", difetto->value(QStringLiteral("valorerete")));
            scrivi("tiporete", difetto->value(QStringLiteral("TipoCostoRete")));
        };
        const QVariant concessionario = trovata->value(QStringLiteral("CODcONCESSIONARIO"));
        if (concessionario.isNull()) {
            reteDiDifetto();
        } else {
            const app::RecordsetPtr conc =
                apri(t, QStringLiteral("select * from LocaliConcessionari where codicelocale='") +
                            ReplaceApice(codLocale) + QStringLiteral("' and CodiceConcessionario='") +
                            ReplaceApice(concessionario.toString()) + u'\'');
            if (conc->isEOF()) {
                reteDiDifetto();
            } else {
                scrivi("percrete", denaro(conc->value(QStringLiteral("Valore"))).toDouble());
                scrivi("tiporete", conc->value(QStringLiteral("Tipo")));
            }
        }
        // Only a positive refill is kept; a negative one is stored as zero.
        scrivi("Refilllocale", v(r.refillLocale > Money() ? r.refillLocale : Money()));
    } else if (tipo == Cambiamonete) {
        // Here the difference between in and out is itself the hopper variation, and the advance
        // field holds an amount that goes to LivelloH3. With 100 in, 80 out and 50 in that field,
        // variazionehopper is 20 and Cassetto is 70.
        const Money variazione = r.parzialeIn - r.parzialeOut;
        scrivi("LivelloH3", v(r.acconto));
        scrivi("tipoh1", 1);
        scrivi("tipoh2", 1);
        scrivi("tipoh3", 1);
        scrivi("variazionehopper", v(variazione));
        scrivi("monetaaggiunta", v(r.parzialeIn));
        scrivi("banconoteRitirate", v(r.parzialeOut));
        scrivi("Cassetto", v(r.acconto + variazione));
    } else {
        const Money gettoni = Money::fromDouble(r.gettoni);
        // The token count is taken as an amount, one unit each, less the advance. A positive
        // importoAltri takes the place of the tokens: 30 tokens and an advance of 10 give 20, but
        // with importoAltri at 50 the result is 40.
        Money importo = r.acconto.isZero() ? gettoni : gettoni - r.acconto;
        if (r.importoAltri > Money())
            importo = r.acconto.isZero() ? r.importoAltri : r.importoAltri - r.acconto;
        scrivi("gettoni", r.gettoni);
        scrivi("importo", v(importo));
        scrivi("In", v(Money()));
        scrivi("percrete", 0.0);
    }

    // The advance or the operator's refill.
    scrivi("refillgestore", v(Money()));
    // One signed field feeds two columns: 25 goes to acconti, -25 becomes a refillgestore of 25.
    // Rounding comes first, so a remainder below half a cent counts as zero and sets neither.
    // refillgestore has already been cleared, so a rewritten row does not keep an old refill.
    const Money acconto = r.acconto.rounded(2);
    if (acconto > Money())
        scrivi("acconti", v(acconto));
    else if (acconto < Money())
        scrivi("refillgestore", v(-acconto));

    scrivi("descrizione",
           sys::nullVuoto(trovata->value(QStringLiteral("NomeGioco"))) + QStringLiteral(" - ") +
               sys::nullVuoto(trovata->value(QStringLiteral("codiceInterno"))) + QStringLiteral(" - ") +
               sys::nullVuoto(trovata->value(QStringLiteral("CodiceAAMS"))));

    // The machine's old and new state, only at its latest collection: the machine found above, read again
    // by its ID inside the registration.
    const app::RecordsetPtr macchina =
        apri(t, QStringLiteral("select * from Apparecchi where ID=") + QString::number(idMacchina));
    if (!macchina->isEOF()) {
        const QDate giornoTesta = giornale::giornoDi(dataTesta);
        // A later row of this machine means the record is a late arrival, and its older meters
        // must not overwrite the current ones. The comparison is strict, so rows of the same date
        // do not count as later. A header without a valid date is treated as the latest.
        const bool ultimo = !giornoTesta.isValid() ||
                            apri(t, QStringLiteral("select * from NoteIncassi where linkscheda=") +
                                        QString::number(idMacchina) + QStringLiteral(" and dataincasso>") +
                                        letteraleData(giornoTesta))
                                ->isEOF();
        if (ultimo) {
            // The previous meters and date have to be copied into the row before the machine is
            // overwritten further down, as they are read from the same recordset.
            scrivi("vecchiocontatorein", macchina->value(QStringLiteral("cntotin")));
            scrivi("vecchiocontatoreout", macchina->value(QStringLiteral("cntotout")));
            scrivi("Datavecchiocontatore", macchina->value(QStringLiteral("ultimoincasso")));
            const std::array<Money, 2> livelli{r.livelloH1, r.livelloH2};
            if (prodotto.distinta) {
                for (int i = 0; i < 3; ++i) {
                    const QString n = QString::number(i + 1);
                    const Money attuale = denaro(macchina->value(QStringLiteral("Attualeh") + n));
                    const int tipoH = prodotto.tipoH[i];
                    // With a cabinet the machine holds level times hopper type, and the division
                    // turns it back into a level: a level of 40 with type 2 is stored as 80 and
                    // read at the next collection as 40. Type 0 is kept out of the division.
                    riga->setValue(QStringLiteral("Hopperold") + n,
                                   v(prodotto.mobile && tipoH != 0 ? attuale.divided(Money::fromDouble(tipoH))
                                                                   : attuale));
                }
            }
            macchina->setValue(QStringLiteral("ultimoincasso"), dataTesta);
            macchina->setValue(QStringLiteral("cntotin"), v(r.contatoreIn));
            macchina->setValue(QStringLiteral("cntotout"), v(r.contatoreOut));
            // The record carries two levels, so only the first two hoppers move on; the third
            // keeps its stored value although its old level was copied above.
            if (prodotto.distinta)
                for (int i = 0; i < 2; ++i)
                    macchina->setValue(QStringLiteral("Attualeh") + QString::number(i + 1),
                                       v(prodotto.mobile ? livelli[i] * prodotto.tipoH[i] : livelli[i]));
            macchina->Update();
        }
    }
    // The row is saved only now because the old meters and levels were still being added to it.
    riga->Update();

    // The machine's older advances and refills, closed by this header.
    const QVariant scheda = riga->value(QStringLiteral("LinkScheda"));
    const QVariant dataIncasso = riga->value(QStringLiteral("DataIncasso"));
    const QVariant chiusura = riga->value(QStringLiteral("idtesta"));
    // Older advances are closed only when this row has one of its own, and the same holds for
    // refills. The saved row supplies the machine, the date and the closing header.
    if (!denaro(riga->value(QStringLiteral("acconti"))).isZero())
        richiedi(t.registrazioni.ChiudiAcconti(scheda, dataIncasso, chiusura));
    if (!denaro(riga->value(QStringLiteral("refillgestore"))).isZero())
        richiedi(t.registrazioni.ChiudiRefill(scheda, dataIncasso, chiusura));
}

// The totals of one pending header from its machine rows, saved and posted.
void completaTestata(ValoriTick& t, qint64 id) {
    const QString idTesto = QString::number(id);
    const app::RecordsetPtr testa = apri(t, QStringLiteral("select * from NoteTeste where id=") + idTesto);
    // Another workstation may have completed it since it was listed.
    if (testa->isEOF() || denaro(testa->value(QStringLiteral("totintrodotto"))) != Money::fromDouble(-1) ||
        denaro(testa->value(QStringLiteral("totuscite"))) != Money::fromDouble(-1))
        return;
    const app::RecordsetPtr somme =
        apri(t, QStringLiteral(
                    "select Sum(ParzialeIn) as SommaDiParzialeIn, Sum(ParzialeOut) as SommaDiParzialeOut, "
                    "Sum(refillgestore) as SommaDiRefill, Sum(refilllocale) as SommaDiRefillloc, "
                    "Sum(Acconti) as SommaDiAcconti, Sum(VariazioneHopper) as SommaDiHopper from "
                    "NoteIncassi where idtesta=") +
                    idTesto);
    // The sums are read through somma(), which gives null when there is no row. totale() keeps a
    // null sum null, whereas the other columns pass it through denaro().
    auto somma = [&](const char* nome) {
        return somme->isEOF() ? QVariant() : somme->value(QLatin1String(nome));
    };
    auto totale = [&](const char* nome) {
        const QVariant s = somma(nome);
        return s.isNull() ? QVariant() : v(denaro(s));
    };
    auto importo = [&](const char* colonna) { return denaro(testa->value(QLatin1String(colonna))); };
    auto scrivi = [&](const char* colonna, Money m) { testa->setValue(QLatin1String(colonna), v(m)); };

    // Writing the totals removes the pending mark, even for a header without machine rows: its
    // sums are null, which no longer matches -1.
    testa->setValue(QStringLiteral("totintrodotto"), totale("SommaDiParzialeIn"));
    testa->setValue(QStringLiteral("totuscite"), totale("SommaDiParzialeOut"));
    // When the rows hold no advances the header's own acconto stays, and it still enters the
    // amount due below.
    if (const Money acconti = denaro(somma("SommaDiAcconti")); !acconti.isZero())
        scrivi("acconto", acconti);
    scrivi("Refilllocale", denaro(somma("SommaDiRefillloc")));
    scrivi("refillNoleggiatore", denaro(somma("SommaDiRefill")));
    scrivi("variazionehopper", denaro(somma("SommaDiHopper")));
    // From here each formula reads back columns set just before, so the order matters. With a
    // refill of 50, a hopper variation of 20, a QuotaNolTeorica of 100 and an acconto of 10,
    // variazioni is 30 and DaRiscuotereTeorica 120; an Arrotondamenti of 0.50 then makes Teorico
    // 119.50.
    scrivi("variazioni", importo("refillNoleggiatore") - importo("variazionehopper"));
    // The venue collects the taxes unless the header says 0.
    const QVariant tasse = testa->value(QStringLiteral("IncassoTasse"));
    const bool conTasse = tasse.isNull() || !denaro(tasse).isZero();
    // With UtileNoleggiatore at 100 and taxes of 20, 5 and 3 the share is 128, or 100 when the
    // venue does not collect them. These four amounts are taken from the header as they stand, not
    // summed from the rows.
    scrivi("QuotaNolTeorica", conTasse ? importo("UtileNoleggiatore") + importo("totPreu") +
                                             importo("totAAms") + importo("totrete")
                                       : importo("UtileNoleggiatore"));
    scrivi("DaRiscuotereTeorica", importo("refillNoleggiatore") + importo("QuotaNolTeorica") -
                                      importo("acconto") - importo("variazionehopper"));
    scrivi("DaRiscuotere", importo("DaRiscuotereTeorica"));
    scrivi("Teorico", importo("DaRiscuotereTeorica") - importo("Arrotondamenti"));
    testa->Update();

    const QString causale = sys::nullVuoto(testa->value(QStringLiteral("CodCausale")));
    // The posting receives only the header's id, so the totals have to be saved before it is
    // called.
    richiedi(causale.compare(u"CAM", Qt::CaseInsensitive) == 0
                 ? t.registrazioni.AggConteggiPrimaNotaCAM(id)
                 : t.registrazioni.AggiornaConteggiPrimaNota(id));
}

} // namespace

int importaDettagli(ValoriTick& t, QByteArrayView contenuto) {
    const FileTerminale& file = fileDettagli();
    app::RecordsetPtr tasse =
        t.app.OpenRecordSet(QStringLiteral("select * from anagraficaTasse where attiva<>0"));
    // The default rates are kept in the tick's values and opened only if nothing has done so yet;
    // the tax rates are opened once for each file.
    if (!t.defaultIncassi)
        t.defaultIncassi = t.app.OpenRecordSet(QStringLiteral("select * from DefaultIncassi"));
    int contate = 0;
    for (const QString& testo : righeFile(contenuto)) {
        // Counted before any check, so records without a venue number and records that fail are
        // part of the result.
        ++contate;
        const Record r(testo);
        if (r.locale <= 0)
            continue;
        registraRiga(t, file, testo, [&] { importaRecord(t, testo, r, tasse); });
    }
    return contate;
}

void completaTestate(ValoriTick& t) {
    const QString query =
        QStringLiteral("select * from Noteteste where (totintrodotto=-1 and totuscite=-1) order by id");
    const app::RecordsetPtr teste = t.app.OpenRecordSet(query);
    // A list that cannot be opened is logged and ends the pass without throwing.
    if (!giornale::valido(teste)) {
        scriviErroreFile(t, fileDettagli(), query, {});
        return;
    }
    // The ids are collected before any header is touched, because each completed header stops
    // matching the query being walked.
    QList<qint64> ids;
    for (; !teste->isEOF(); teste->MoveNext())
        ids << teste->value(QStringLiteral("ID")).toLongLong();
    for (const qint64 id : ids)
        registraPasso(
            t, [&] { completaTestata(t, id); },
            [&](const Error& e) {
                // The detail joins the error number and the header's id, such as "13->NoteTeste
                // 52", so the header left pending can be found.
                scriviErroreFile(t, fileDettagli(), e.description(),
                                 QString::number(e.number()) + QStringLiteral("->NoteTeste ") +
                                     QString::number(id));
            });
}

PassoFile passoDettagli() {
    return {QStringLiteral("dettagli.S"), [](ValoriTick&) {}, importaDettagli, completaTestate};
}

} // namespace tiv::collector
