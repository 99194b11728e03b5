/*
 * Fills the work copy of a print's database with the data of the chosen period. A definition,
 * looked up by print code when the dialog is built, supplies the title, the causale to filter on
 * and the kind of value to total. ElaboraStampa opens the work copy, empties and refills its
 * common tables, then calls the dialog's own righeSorgente, which either totals the rows per
 * machine and day or copies the headers, and finally commits and closes. Company data comes in
 * through apriSorgente. The steps run in passo, so a failure is shown and the steps after it still
 * run.
 */
#include "extensions/hallprints/stampesala.h"

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"
#include "platform/sys/runtime.h"
#include "toolkit/extension/configura.h"
#include "toolkit/stampa/modstampaproj.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHash>
#include <array>
#include <vector>

namespace tiv::stampesala {

namespace {

// The codes are the ones the menu's buttons pass. Valore::Nessuno marks the prints that copy whole
// headers and so have no value to total.
const DefinizioneStampa Stampe[] = {
    {"StampaRefill", "Stampa Refill", "REF", Valore::RefillGestore},
    {"StampaAcconti", "Stampa Acconti", "ACC", Valore::Acconti},
    {"StampaHopper", "Stampa Hopper", "HOP", Valore::LivelloPerTipo},
    {"StampaPOS", "Stampa POS", "POS", Valore::Nessuno},
    {"StampaVersamenti", "Stampa Versamenti", "VER", Valore::Nessuno},
};

// Turns the null result of definizione() into an error, so that a dialog is never built without a
// definition.
const DefinizioneStampa& cercata(const QString& codice) {
    if (const DefinizioneStampa* d = definizione(codice))
        return *d;
    throw Error(5, QStringLiteral("Codice stampa non valido: ") + codice);
}

// An amount as the company database gives it; Null is 0.
Money denaro(const QVariant& v) {
    if (sys::isNull(v))
        return {};
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    // Text is parsed as Money first, to keep the decimal digits exact; the detour through double
    // is left for what parse rejects.
    if (const auto m = Money::parse(v.toString()))
        return *m;
    return Money::fromDouble(v.toDouble());
}

// Drops the time of day, so that daysTo() counts calendar days. From text only the first ten
// characters count: "2024-03-08 14:30:00" gives 8 March 2024.
QDate giorno(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v.toDate();
    if (v.metaType() == QMetaType::fromType<QDateTime>())
        return v.toDateTime().date();
    return QDateTime::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd")).date();
}

QString testo(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

const QString ColonneLocali = QStringLiteral(
    "id,CodLocale,CatLocale,TipoLocale,Insegna,Soprannome,CAP,TipoVia,Indirizzo,Localita,Citta,Provincia,"
    "NumCivico,Iva,CodFisc,tel,fax,cell,cell2,email,CodZona,tipologiaIncasso,incassoGettoni,IncassoTasse,"
    "GestioneDenaro,codTitolare,codGestore,codReferente,codEsattore,codAgente,dataAcquisizione,IdOperatore,"
    "idData,Sospeso,DataSosp,Descr,Rimanenza,CodiceAzienda,esTipoDitta,esCodEsercente,Cittadinanza,esDitta,"
    "esPiva,esCodf,esSedeVia,esSedeNr,esSedeCap,esSedeComune,esSedeProvincia,esCod86,esCod88,esCodTulps,"
    "CodAttivita,CodMonopolio,CodCatastale,esEmail,esMq,esNumCamere,CodiceConto,DataSinc,StatoDIA,"
    "TipoGettoni,CCIAA,DurataContratto,CodRappresentante,NotaOp,ZonaGestione,Attiva,DataSospeso");

// Serves both as the SELECT list and as the list of columns to copy in
// FrmStampaPosVer::righeSorgente, so a column added here must exist in NoteTeste of the company
// database and of the work copy.
const QString ColonneTeste = QStringLiteral(
    "id,DataRegistrazione,CodLocale,CodEsattore,CodCausale,Descrizione,Annotazioni,idOnda,Import,CodAgente,"
    "PercAgente,CodiceAzienda,ContoPercAgente,CodSubAgente,PercSubAgente,ContoPercSubAgente,Chiuso,Fatturato,"
    "idFattura,Quietanzato,idQuietanza,Bloccato,idData,IdOperatore,TipologiaIncasso,GestioneDenaro,"
    "IncassoGettoni,IncassoTasse,UtileLocale,UtileNoleggiatore,VersatoALocale,FurtoLocale,FurtoNoleggiatore,"
    "AmmancoLocale,AmmancoNoleggiatore,StileIncasso,TotIntrodotto,TotUscite,TotPreu,TotAAMS,TotRETE,"
    "TotDaDividere,VarDebito,VarPrestito,Riscosso,Rimanenza,Arrotondamenti,Acconto,AnticipoLocale,"
    "AttesaFatture,VariazioneHopper,TotTasse,RefillLocale,RefillNoleggiatore,QuotaNolTeorica,"
    "DaRiscuotereTeorica,Variazioni,DaRiscuotere,Teorico,denaroConteggiato,NumeroTerminale,Hopper,Pos");

const DefinizioneStampa* definizione(const QString& codiceStampa) {
    for (const DefinizioneStampa& d : Stampe)
        if (codiceStampa.compare(QLatin1String(d.codice), Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// An unknown print code throws while the base class is being initialised, before any window
// exists. The pointer kept in stampa_ stays valid because it points into the static table. An
// empty oggi is replaced by the system date, so oggi_ can be called without a check.
FrmStampaSala::FrmStampaSala(toolkit::ValoriEstensione& valori, Orologio oggi, QWidget* parent)
    : FrmStampa(valori, QString::fromUtf8(cercata(valori.CodiceStampa).titolo), parent)
    , stampa_(&cercata(valori.CodiceStampa))
    , oggi_(oggi ? std::move(oggi) : Orologio([] { return QDate::currentDate(); })) {}

// Both ends of the period count, so six days back makes seven: with today on 10 March it runs from
// 4 to 10 March.
void FrmStampaSala::ImpostaPeriodo() {
    const QDate al = oggi_();
    txtAData()->setDate(al);
    txtDaData()->setDate(al.addDays(-6));
}

// Shows a failure and returns false instead of letting it through, so the caller goes on with its
// next step unless it tests the result.
bool FrmStampaSala::passo(const std::function<void()>& azione) {
    try {
        azione();
        return true;
    } catch (const std::exception& e) {
        toolkit::modStampaProj(valori().libreria).mostraErrore(e);
        return false;
    }
}

// Never returns null: a missing application or recordset becomes an error, which the surrounding
// passo shows.
std::shared_ptr<data::Recordset> FrmStampaSala::apriSorgente(const QString& sql) {
    app::ApplicazioneInterface* app = valori().app();
    if (!app)
        throw Error::standard(err::ObjectNotSet);
    std::shared_ptr<data::Recordset> rs = app->OpenRecordSet(sql);
    if (!rs)
        throw Error::standard(err::ObjectNotSet);
    return rs;
}

// Year first, so that day and month cannot be swapped by regional settings: 8 March 2024 becomes
// #2024-03-08#.
QString FrmStampaSala::letterale(const QDate& giorno) {
    return u'#' + giorno.toString(QStringLiteral("yyyy-MM-dd")) + u'#';
}

// Returns the number of source rows found, not of rows written; 0 also when the work copy can't be
// opened or righeSorgente throws.
qint64 FrmStampaSala::ElaboraStampa(const QString& percorsoTemplate) {
    toolkit::ModStampaProj& modulo = toolkit::modStampaProj(valori().libreria);
    try {
        modulo.ApriDatabaseStampa(percorsoTemplate);
    } catch (const std::exception& e) {
        modulo.mostraErrore(e);
        return 0;
    }
    data::Connection& lavoro = *modulo.ConnessioneStampa();
    const QDate dal = txtDaData()->date(), al = txtAData()->date();
    // The whole preparation is one transaction on the work copy: its rows are written at the end at once.
    passo([&] { lavoro.beginTransaction(); });

    for (const char* tabella : {"AnagraficaLocali", "DateIncasso", "DatiIncassi", "Parametri"})
        passo([&] { lavoro.execute(QStringLiteral("DELETE * FROM ") + QLatin1String(tabella)); });
    // The period's ends go in as text, already formatted as day/month/year, in the single row of
    // Parametri.
    passo([&] {
        auto parametri = modulo.ApriRecordset(QStringLiteral("SELECT * FROM Parametri"));
        parametri->AddNew();
        parametri->Fields(QStringLiteral("Descr1")).setValue(testo(dal));
        parametri->Fields(QStringLiteral("Descr2")).setValue(testo(al));
        parametri->Update();
    });
    passo([&] {
        auto locali = apriSorgente(QStringLiteral("SELECT * FROM AnagraficaLocali"));
        auto copia = modulo.ApriRecordset(QStringLiteral("SELECT * FROM AnagraficaLocali"));
        modulo.CopiaRecordset(Bar1(), ColonneLocali, *locali, *copia, 0, QString());
    });
    // Writes the dates of the seven columns, counted back from the end date: with al on 10 March,
    // data1 is 10 March and data7 is 4 March. The val1 to val7 of DatiIncassi follow the same
    // numbering, so the two must change together.
    passo([&] {
        auto giorni = modulo.ApriRecordset(QStringLiteral("SELECT * FROM DateIncasso"));
        giorni->AddNew();
        for (int n = 1; n <= 7; ++n)
            giorni->Fields(QStringLiteral("data%1").arg(n))
                .setValue(QDateTime(al.addDays(1 - n), QTime(0, 0)));
        giorni->Update();
    });
    qint64 righe = 0;
    passo([&] { righe = righeSorgente(dal, al); });

    // If beginTransaction() failed, its error has been shown already and there is nothing to
    // commit; the test avoids a second message.
    passo([&] {
        if (lavoro.inTransaction())
            lavoro.commit();
    });
    passo([&] { lavoro.close(); });
    return righe;
}

FrmStampaUltimi7Giorni::FrmStampaUltimi7Giorni(toolkit::ValoriEstensione& valori, Orologio oggi,
                                               QWidget* parent)
    : FrmStampaSala(valori, std::move(oggi), parent) {
    setObjectName(QStringLiteral("FrmStampaUltimi7Giorni"));
    // The start date follows the end date, and stays within its seven days.
    const auto segui = [this](const QDate& al) {
        // The range moves before the date, otherwise the old limits would hold back the new start.
        // For an end date of 10 March the start can be 4 to 10 March, and begins at 4.
        txtDaData()->setDateRange(al.addDays(-6), al);
        txtDaData()->setDate(al.addDays(-6));
    };
    connect(txtAData(), &QDateEdit::dateChanged, this, segui);
    // The signal comes only on a change, so the range for the date already in the field is set by
    // hand.
    segui(txtAData()->date());
}

// Totals the period's rows in memory by machine and day, then writes one DatiIncassi row per
// machine. With a start date later than al - 6, the days before it stay at zero.
qint64 FrmStampaUltimi7Giorni::righeSorgente(const QDate& dal, const QDate& al) {
    toolkit::ModStampaProj& modulo = toolkit::modStampaProj(valori().libreria);
    const Valore tipo = stampa().valore;
    // These columns are read by position below: the value is field 3 and, for the level, its
    // multiplier TipoH1 is field 4.
    const QString colonne = tipo == Valore::Acconti ? QStringLiteral("NoteIncassi.Acconti")
                            : tipo == Valore::RefillGestore
                                ? QStringLiteral("NoteIncassi.RefillGestore")
                                : QStringLiteral("NoteIncassi.LivelloH1, NoteIncassi.TipoH1");
    // The upper limit is the day after al, excluded, so that rows with a time of day on the last
    // day are still taken.
    auto sorgente = apriSorgente(
        QStringLiteral(
            "SELECT NoteIncassi.LinkApparecchio, NoteIncassi.Descrizione, NoteIncassi.DataIncasso, ") +
        colonne +
        // "+ 0" keeps the engines from reaching the rows through their headers (every header of the code
        // since the hall opened): they take the period's rows by their date and look each header up by id.
        QStringLiteral(" FROM NoteIncassi INNER JOIN NoteTeste ON NoteIncassi.IdTesta + 0 = NoteTeste.id") +
        QStringLiteral(" WHERE NoteTeste.CodCausale='") + QLatin1String(stampa().causale) +
        QStringLiteral("' AND NoteIncassi.DataIncasso>=") + letterale(dal) +
        QStringLiteral(" AND NoteIncassi.DataIncasso<") + letterale(al.addDays(1)));

    // One row per machine, in the order the machines are first met.
    struct Macchina {
        QVariant link;
        QString descrizione;
        std::array<Money, 7> valori{};
    };
    std::vector<Macchina> macchine;
    // Maps the machine's link, as text, to its position in macchine. A position stays good when
    // the vector grows, while a pointer such as m may not, and so m is fetched again for each row.
    QHash<QString, size_t> indice;
    const int iLink = sorgente->Fields(QStringLiteral("LinkApparecchio")).index();
    const int iDescr = sorgente->Fields(QStringLiteral("Descrizione")).index();
    const int iData = sorgente->Fields(QStringLiteral("DataIncasso")).index();
    const int iValore = sorgente->Fields(3).index();
    const int iTipo = tipo == Valore::LivelloPerTipo ? sorgente->Fields(4).index() : -1;
    const qint64 righe = sorgente->RecordCount();
    for (; !sorgente->isEOF(); sorgente->MoveNext()) {
        const QVariant link = sorgente->Fields(iLink).value();
        const QString chiave = sys::nullVuoto(link);
        auto trovata = indice.constFind(chiave);
        Macchina* m = nullptr;
        const QString descrizione = sys::nullVuoto(sorgente->Fields(iDescr).value());
        if (trovata == indice.constEnd()) {
            indice.insert(chiave, macchine.size());
            macchine.push_back({link, descrizione, {}});
            m = &macchine.back();
        } else {
            m = &macchine[*trovata];
            // The longest description met, the first one on a tie.
            if (descrizione.trimmed().size() > m->descrizione.trimmed().size())
                m->descrizione = descrizione;
        }
        // Day number counted back from the end date, from 1 to 7: with al on 10 March, a row of 8
        // March gives n = 3 and goes to valori[2], later val3.
        const qint64 n = giorno(sorgente->Fields(iData).value()).daysTo(al) + 1;
        // A passo for each row: one that fails is shown and left out of the totals, and the loop
        // goes on to the next. Its machine is already listed and is still written.
        passo([&] {
            if (n < 1 || n > 7)
                throw Error(9, QStringLiteral("Indice non compreso nell'intervallo"));
            Money valore;
            if (iTipo >= 0) {
                const QVariant livello = sorgente->Fields(iValore).value();
                const QVariant moltiplicatore = sorgente->Fields(iTipo).value();
                // With either factor Null the row adds nothing. Otherwise a level of 3 with a
                // multiplier of 20 adds 60.
                if (!sys::isNull(livello) && !sys::isNull(moltiplicatore))
                    valore = denaro(livello) * moltiplicatore.toLongLong();
            } else {
                valore = denaro(sorgente->Fields(iValore).value());
            }
            // Adds instead of assigning, since a machine can have several rows on the same day.
            m->valori[size_t(n - 1)] += valore;
        });
    }

    auto dati = modulo.ApriRecordset(QStringLiteral("SELECT * FROM DatiIncassi"));
    for (const Macchina& m : macchine)
        passo([&] {
            dati->AddNew();
            dati->Fields(QStringLiteral("LinkApparecchio")).setValue(m.link);
            dati->Fields(QStringLiteral("Descrizione")).setValue(m.descrizione);
            for (int n = 1; n <= 7; ++n)
                dati->Fields(QStringLiteral("val%1").arg(n))
                    .setValue(QVariant::fromValue(m.valori[size_t(n - 1)]));
            dati->Update();
        });
    return righe;
}

FrmStampaPosVer::FrmStampaPosVer(toolkit::ValoriEstensione& valori, Orologio oggi, QWidget* parent)
    : FrmStampaSala(valori, std::move(oggi), parent) {
    setObjectName(QStringLiteral("FrmStampaPosVer"));
}

// Copies the headers of the period with the print's causale into the work copy, without any
// totals. The upper limit is again the day after al, excluded, to keep the whole last day.
qint64 FrmStampaPosVer::righeSorgente(const QDate& dal, const QDate& al) {
    toolkit::ModStampaProj& modulo = toolkit::modStampaProj(valori().libreria);
    auto teste = apriSorgente(
        QStringLiteral("SELECT ") + ColonneTeste + QStringLiteral(" FROM NoteTeste WHERE CodCausale='") +
        QLatin1String(stampa().causale) + QStringLiteral("' AND DataRegistrazione>=") + letterale(dal) +
        QStringLiteral(" AND DataRegistrazione<") + letterale(al.addDays(1)));
    // Taken before CopiaRecordset reads through the recordset, and returned as the count of source
    // rows.
    const qint64 righe = teste->RecordCount();
    auto copia = modulo.ApriRecordset(QStringLiteral("SELECT * FROM NoteTeste"));
    modulo.CopiaRecordset(Bar1(), ColonneTeste, *teste, *copia, 0, QString());
    return righe;
}

} // namespace tiv::stampesala
