/*
 * Builds the select statements that fetch master data from the head office and applies the fetched
 * rows to the company database. queryScarico gives the text to run for a kind, and ElaboraRisposta
 * takes the resulting recordset with the same kind name. Five kinds go through one generic update
 * driven by the table in registri(), while Password replaces its table and PianoConti overwrites a
 * single row. A query must select each column the apply asks for, since Scaricato raises on an
 * absent one. Each apply runs inside one registraOSolleva call, so a failing row undoes the rows
 * before it.
 */
#include "extensions/sync/core/elabora.h"

#include "extensions/sync/core/ditta.h"

#include "appobject/translator/traducisql.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/data/sqltext.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "toolkit/journal/giornale.h"

#include <QHash>

namespace tiv::clientsala {

namespace {

// A local column and the downloaded column it is written from.
struct Campo {
    const char* locale;
    const char* scaricato;
};

// A registry kind: its table as its statements name it, its key, and what is written on new rows only and
// on every row (besides `attiva`, `iddata` and `idoperatore`).
struct Registro {
    const char* tipo;
    const char* tabella;
    // The local column searched for an existing row; chiaveScaricata is the downloaded column that
    // supplies the value. They differ for Apparecchi, where a row with linkscheda 57 is looked up
    // as idscheda=57.
    const char* chiave;
    const char* chiaveScaricata;
    // True converts the key to an integer and writes it bare in the condition, false writes it as
    // a quoted literal. It has to agree with the type of the local key column.
    bool chiaveNumerica;
    // Has to contain the key column, or the next run would not find the added row. It also holds
    // values that a later download must not overwrite: for Apparecchi, CnTotIN, CnTotOut and
    // UltimoIncasso are taken from the head office once, when the row is created.
    QList<Campo> soloNuovi;
    QList<Campo> ogniRiga;
    // The rows found inactive get the run's date in `datasospeso`.
    bool timbra;
};

// The list is static, so ElaboraRisposta can hold a pointer to an entry. A new kind needs an entry
// here, a query in queryScarico that selects its downloaded columns, and a local table with
// attiva, iddata and idoperatore, plus datasospeso when timbra is true.
const QList<Registro>& registri() {
    static const QList<Registro> r{{"Apparecchi",
                                    "apparecchi",
                                    "idscheda",
                                    "linkscheda",
                                    true,
                                    {{"idscheda", "linkscheda"},
                                     {"idapparecchio", "IdProdottoFinito"},
                                     {"CnTotIN", "CnTotIN"},
                                     {"CnTotOut", "CnTotOut"},
                                     {"UltimoIncasso", "UltimoIncasso"}},
                                    {{"codlocale", "codlocale"},
                                     {"nomescheda", "NomeGioco"},
                                     {"codiceabarre", "codiceabarre"},
                                     {"CodiceAAMS", "CodiceAAMS"},
                                     {"CodiceInterno", "CodiceInterno"},
                                     {"Categoria", "CatApparecchio"},
                                     {"TipologiaIncasso", "TipologiaIncasso"},
                                     {"PercScatti", "PercScatti"},
                                     {"PercRange", "PercRange"},
                                     {"percEuro", "percEuro"},
                                     {"ChHopper1", "ChHopper1"},
                                     {"ChHopper2", "ChHopper2"},
                                     {"ChHopper3", "ChHopper3"},
                                     {"CodConcessionario", "CodConcessionario"}},
                                    true},
                                   {"Locale",
                                    "anagraficalocali",
                                    "codlocale",
                                    "codlocale",
                                    false,
                                    {{"codlocale", "codlocale"}},
                                    {{"codlocale", "codlocale"},
                                     {"tipolocale", "tipolocale"},
                                     {"insegna", "insegna"},
                                     {"citta", "citta"},
                                     {"indirizzo", "indirizzo"},
                                     {"soprannome", "soprannome"},
                                     {"cap", "cap"},
                                     {"provincia", "provincia"},
                                     {"numcivico", "numcivico"},
                                     {"iva", "iva"},
                                     {"codfisc", "codfisc"}},
                                    false},
                                   {"Categorie",
                                    "anagCategorieApparecchi",
                                    "Categoria",
                                    "Categoria",
                                    false,
                                    {{"Categoria", "Categoria"}},
                                    {{"Categoria", "Categoria"},
                                     {"CatMinisteriale", "CatMinisteriale"},
                                     {"newslot", "newslot"},
                                     {"Caratteristiche", "Caratteristiche"},
                                     {"Attrezzatura", "Attrezzatura"},
                                     {"Distributori", "Distributori"},
                                     {"PDA", "PDA"},
                                     {"idIcona", "idIcona"},
                                     {"Ordine", "Ordine"}},
                                    true},
                                   {"Concessionari",
                                    "LocaliConcessionari",
                                    "CodiceConcessionario",
                                    "CodiceConcessionario",
                                    false,
                                    {{"CodiceConcessionario", "CodiceConcessionario"}},
                                    {{"CodiceLocale", "CodiceLocale"},
                                     {"Tipo", "Tipo"},
                                     {"Valore", "Valore"},
                                     {"Contratto", "Contratto"}},
                                    true},
                                   {"Percentuali",
                                    "LocaliPercentuali",
                                    "Categoria",
                                    "Categoria",
                                    false,
                                    {{"Categoria", "Categoria"}},
                                    {{"CodiceLocale", "CodiceLocale"},
                                     {"Tipo", "Tipo"},
                                     {"PercentualeLoc", "PercentualeLoc"},
                                     {"PercentualeNol", "PercentualeNol"}},
                                    true}};
    return r;
}

bool uguale(const QString& a, const char* b) {
    return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0;
}

// The downloaded rows, each column read from its first occurrence.
class Scaricato {
public:
    explicit Scaricato(data::Recordset& rs)
        : rs_(rs) {
        const QStringList nomi = rs.fieldNames();
        for (int i = 0; i < nomi.size(); ++i) {
            const QString nome = nomi.at(i).trimmed().toLower();
            // The Apparecchi query selects both MagSchede.codlocale and MagSchede.CodLocale. If
            // both come back under that name, they are equal in lower case: position 0 is kept and
            // the later one ignored.
            if (!colonne_.contains(nome))
                colonne_.insert(nome, i);
        }
    }
    // Reads the row the recordset stands on at the moment of the call, so one object serves the
    // whole loop. Reading by position avoids any ambiguity between repeated names.
    QVariant operator()(const QString& nome) const {
        const auto it = colonne_.constFind(nome.toLower());
        // Returning null here instead of raising would blank the local column on each row applied.
        if (it == colonne_.constEnd())
            throw Error(err::ItemNotFound,
                        QStringLiteral("Colonna %1 assente nei dati ricevuti dalla sede").arg(nome));
        return rs_.value(QVariant(*it));
    }
    data::Recordset& rs() { return rs_; }

private:
    data::Recordset& rs_;
    QHash<QString, int> colonne_;
};

// Writes a value into a column of the local row; a text longer than its column is refused, whatever the
// engine would do with it.
void scrivi(data::Recordset& riga, const QString& colonna, const QVariant& valore) {
    data::Field f = riga.Fields(colonna);
    constexpr int Char = 129, WChar = 130, VarChar = 200, VarWChar = 202;
    const int tipo = f.type();
    // Only the four character types with a positive size are checked, and only when the value is
    // itself a string. With a column of 5 characters, a text of 5 passes and one of 6 raises; a
    // null or a number goes straight to setValue.
    if ((tipo == Char || tipo == WChar || tipo == VarChar || tipo == VarWChar) && f.definedSize() > 0 &&
        valore.typeId() == QMetaType::QString && valore.toString().size() > f.definedSize())
        throw Error(err::InvalidCall,
                    QStringLiteral("Il valore ricevuto per %1 supera i %2 caratteri del campo")
                        .arg(colonna)
                        .arg(f.definedSize()));
    f.setValue(valore);
}

// Month first, between hash signs: 5 March 2024 becomes #03-05-2024#. The text is meant for
// Ditta::esegui, which passes it through TraduciSql before execution.
QString dataAccess(const QDate& d) {
    return u'#' + d.toString(QStringLiteral("MM-dd-yyyy")) + u'#';
}

// Works by exclusion: all local rows are switched off, each downloaded row switches its own back
// on, and what stays off is not in the download. With local keys A, B, C and downloaded keys B, C,
// D, the result is B and C updated, D added and A left with attiva=0.
void applicaRegistro(app::ApplicazioneInterface& app, Ditta& ditta, const Registro& r, Scaricato& dati,
                     const Avanzamento& av) {
    const QString tabella = QString::fromLatin1(r.tabella);
    ditta.esegui(QStringLiteral("update ") + tabella + QStringLiteral(" set attiva=0 "));
    data::Recordset& rs = dati.rs();
    if (av.massimo)
        av.massimo(int(rs.RecordCount()) + 1);
    // Read once, so that the added rows and the final stamp carry the same day even when the run
    // crosses midnight.
    const QDate oggi = sys::Clock::today();
    const QString utente = app.User();
    int contatore = 0;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        ++contatore;
        if (av.valore)
            av.valore(contatore);
        const QString nomeChiave = QString::fromLatin1(r.chiaveScaricata);
        const QVariant chiave = dati(nomeChiave);
        // A row without a key cannot be matched to a local one. Raising abandons the whole kind,
        // so the table is not left with its rows switched off and only some switched back on.
        if (chiave.isNull())
            throw Error(err::InvalidCall,
                        QStringLiteral("Dati ricevuti dalla sede senza %1").arg(nomeChiave));
        QString condizione;
        if (r.chiaveNumerica) {
            bool numero = false;
            const qint64 n = chiave.toLongLong(&numero);
            if (!numero)
                throw Error(err::TypeMismatch, QStringLiteral("%1 ricevuto dalla sede non è un numero: %2")
                                                   .arg(nomeChiave, chiave.toString()));
            // The condition is rebuilt from the converted number, so only digits and a possible
            // minus sign reach the statement.
            condizione = QString::number(n);
        } else {
            condizione = letterale(chiave.toString());
        }
        // Opened after the earlier rows have been written, so a key that occurs twice in the
        // download finds the row written the first time. The second occurrence then rewrites the
        // ogniRiga columns but not those found only in soloNuovi.
        auto riga = ditta.apri(QStringLiteral("select * from ") + tabella + QStringLiteral(" where ") +
                               QString::fromLatin1(r.chiave) + u'=' + condizione);
        if (riga->isEOF()) {
            riga->AddNew();
            for (const Campo& c : r.soloNuovi)
                scrivi(*riga, QString::fromLatin1(c.locale), dati(QString::fromLatin1(c.scaricato)));
            scrivi(*riga, QStringLiteral("iddata"), oggi);
            scrivi(*riga, QStringLiteral("idoperatore"), utente);
        }
        scrivi(*riga, QStringLiteral("attiva"), 1);
        for (const Campo& c : r.ogniRiga)
            scrivi(*riga, QString::fromLatin1(c.locale), dati(QString::fromLatin1(c.scaricato)));
        riga->Update();
    }
    // Has to follow the loop: before it, attiva=0 holds for the whole table.
    if (r.timbra)
        ditta.esegui(QStringLiteral("update ") + tabella + QStringLiteral(" set datasospeso=") +
                     dataAccess(oggi) + QStringLiteral(" where attiva=0 "));
}

// Replaces the table instead of matching keys. The delete is reached only when there are rows to
// put in its place, because ElaboraRisposta returns early on an empty download, and a later
// failure brings the old rows back with the rollback.
void applicaAccount(Ditta& ditta, Scaricato& dati, const Avanzamento& av) {
    ditta.esegui(QStringLiteral("delete * from AnagraficaAziendeConcessionari"));
    data::Recordset& rs = dati.rs();
    if (av.massimo)
        av.massimo(int(rs.RecordCount()) + 1);
    // The condition id=-1 is there to match no row: it opens an empty recordset that still has the
    // table's columns, and the new rows are added through it.
    auto nuove = ditta.apri(QStringLiteral("select * from AnagraficaAziendeConcessionari where id=-1"));
    int contatore = 0;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        ++contatore;
        if (av.valore)
            av.valore(contatore);
        nuove->AddNew();
        for (const char* c : {"CodiceConcessionario", "CodiceAzienda", "Utente", "Pswd"})
            scrivi(*nuove, QString::fromLatin1(c), dati(QString::fromLatin1(c)));
        nuove->Update();
    }
}

// Treats the local table as holding a single row: the row is overwritten if there is one and
// created otherwise. The table is opened again on each pass, so a second downloaded row finds the
// one just created instead of adding another.
void applicaPianoConti(Ditta& ditta, Scaricato& dati, const Avanzamento& av) {
    data::Recordset& rs = dati.rs();
    if (av.massimo)
        av.massimo(int(rs.RecordCount()) + 1);
    int contatore = 0;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        ++contatore;
        if (av.valore)
            av.valore(contatore);
        auto conti = ditta.apri(QStringLiteral("select * from tabAssociazioneConti"));
        if (conti->isEOF())
            conti->AddNew();
        else
            conti->MoveFirst();
        // idData and idOperatore are downloaded with the rest but left out here: an existing row
        // keeps its own values, and a new one is written without them.
        for (const QString& c : colonneAssociazioneConti())
            if (!uguale(c, "idData") && !uguale(c, "idOperatore"))
                scrivi(*conti, c, dati(c));
        conti->Update();
    }
}

} // namespace

// The list serves both directions: queryScarico joins it into the select and applicaPianoConti
// writes the same names. A name added here must exist in the head office table and in the local
// one, with no blanks around the commas.
const QStringList& colonneAssociazioneConti() {
    static const QStringList c =
        QStringLiteral("Ammanchi,Apertura,ArrotondamentiAttivi,ArrotondamentiPassivi,Cassa,"
                       "CassaAcconti,CassaAssegni,CassaBanconote,CassaDebitiCrediti,CassaHopper,"
                       "CassaHopperCambiam,CassaMoneta,CassaRefill,CassaRemota,Chiusura,"
                       "ClientiAbituali,ClientiContoFatture,Codice,ConcessionariAAMS,"
                       "ConcessionariPREU,ConcessionariRETE,Costi,Eccedenza,ErarioAAMS,ErarioIVA,"
                       "ErarioIVACredito,ErarioPreu,FornitoriAbituali,Furti,idData,idOperatore,"
                       "OmaggiRegali,PrestitiALocale,ProvvigioniClienti,ResiduiIncassi,Rete,"
                       "txtDefault,UtiliAltriApparecchi,UtiliNewSlot,CassaLudora,CassaCaveau,"
                       "banca,CassaGV,CassaVLT,ConcessionariVLT,LottomaticaGV,TagliandiGV,"
                       "UtileVLT,CassaBar,CassaGeneriMonopolio,CassaTabacchi,CorrispettiviBar")
            .split(u',');
    return c;
}

// Works on a copy because replace changes the string in place. The text L'Angolo becomes
// 'L''Angolo'.
QString letterale(const QString& testo) {
    QString t = testo;
    return u'\'' + t.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The hall code enters through letterale, so an apostrophe in it cannot end the literal early.
// Categorie, Password and PianoConti ignore codicesala and fetch their tables unfiltered.
QString queryScarico(const QString& tipo, const QString& codicesala) {
    const QString sala = letterale(codicesala);
    // Through the join linkScheda equals MagSchede.id, and it becomes the local idscheda. Both
    // joins are inner: a record without a match in either table is not fetched, and the apply then
    // leaves its local row inactive. TipoArticolo only serves the filter and is not written
    // locally.
    if (uguale(tipo, "Apparecchi"))
        return QStringLiteral(
                   "SELECT MagSchede.codlocale, MagProdottoDistinta.linkScheda, "
                   "MagProdottoDistinta.IdProdottoFinito, MagSchede.NomeGioco,MagSchede.codiceabarre "
                   ",MagSchede.CodiceInterno, MagSchede.CodiceAAMS, MagSchede.TipologiaIncasso, "
                   "MagAnagArticoli.CatApparecchio, MagAnagArticoli.TipoArticolo, "
                   "MagSchede.CodLocale,MagSchede.ChHopper1,MagSchede.ChHopper2,MagSchede.ChHopper3,"
                   "MagSchede.percEuro,MagSchede.PercRange,MagSchede.PercScatti,MagSchede.CodConcessionario,"
                   "MagSchede.CnTotIN,MagSchede.CnTotOut,MagSchede.UltimoIncasso ") +
               QStringLiteral(" FROM (MagSchede INNER JOIN MagProdottoDistinta ON MagSchede.id = "
                              "MagProdottoDistinta.linkScheda) INNER JOIN MagAnagArticoli ON "
                              "MagSchede.CodArticolo = MagAnagArticoli.CodArticolo") +
               QStringLiteral(" WHERE (((MagAnagArticoli.TipoArticolo)=1) AND ((MagSchede.CodLocale)=") +
               sala + QStringLiteral("));");
    if (uguale(tipo, "Locale"))
        return QStringLiteral("SELECT codlocale,tipolocale,insegna,citta,indirizzo,soprannome,cap,provincia,"
                              "numcivico,iva,codfisc from anagraficalocali where codlocale=") +
               sala;
    if (uguale(tipo, "Categorie"))
        return QStringLiteral(
            "SELECT AnagCategorieApparecchi.Categoria, AnagCategorieApparecchi.CatMinisteriale, "
            "AnagCategorieApparecchi.newslot, AnagCategorieApparecchi.Caratteristiche, "
            "AnagCategorieApparecchi.Attrezzatura, AnagCategorieApparecchi.Distributori, "
            "AnagCategorieApparecchi.PDA, AnagCategorieApparecchi.idIcona, AnagCategorieApparecchi.Ordine "
            "FROM "
            "AnagCategorieApparecchi;");
    if (uguale(tipo, "Concessionari"))
        return QStringLiteral(
                   "SELECT LocaliConcessionari.CodiceLocale, LocaliConcessionari.CodiceConcessionario, "
                   "LocaliConcessionari.Tipo, LocaliConcessionari.Valore, LocaliConcessionari.Contratto "
                   "From LocaliConcessionari WHERE LocaliConcessionari.CodiceLocale=") +
               sala;
    if (uguale(tipo, "Percentuali"))
        return QStringLiteral("SELECT LocaliPercentuali.CodiceLocale, LocaliPercentuali.Categoria, "
                              "LocaliPercentuali.Tipo, LocaliPercentuali.PercentualeLoc, "
                              "LocaliPercentuali.PercentualeNol FROM LocaliPercentuali WHERE "
                              "LocaliPercentuali.CodiceLocale=") +
               sala;
    if (uguale(tipo, "Password"))
        return QStringLiteral("SELECT CodiceConcessionario, CodiceAzienda, Utente, Pswd, Id FROM "
                              "AnagraficaAziendeConcessionari");
    if (uguale(tipo, "PianoConti"))
        return QStringLiteral("select ") + colonneAssociazioneConti().join(u',') +
               QStringLiteral("  from TabAssociazioneConti ");
    return {};
}

void ElaboraRisposta(app::ApplicazioneInterface& app, const QString& tipo,
                     const std::shared_ptr<data::Recordset>& scaricato, const Avanzamento& avanzamento) {
    // Declared before the first return, so the recordset is closed also for an unknown kind, an
    // empty download or an exception. The destructor may run while another exception is in flight,
    // and one more leaving it would end the program, so a failure to close is swallowed.
    struct Chiudi {
        const std::shared_ptr<data::Recordset>& rs;
        ~Chiudi() {
            try {
                if (rs && rs->State() == 1)
                    rs->Close();
            } catch (const std::exception&) {
            }
        }
    } chiudi{scaricato};

    const Registro* registro = nullptr;
    for (const Registro& r : registri())
        if (uguale(tipo, r.tipo))
            registro = &r;
    const bool account = uguale(tipo, "Password"), conti = uguale(tipo, "PianoConti");
    if (!registro && !account && !conti)
        return;
    // A missing recordset is an error only for a known kind; an unknown one has already returned.
    if (!scaricato)
        throw Error::standard(err::ObjectNotSet);
    // Raises on a closed or failed recordset.
    if (scaricato->RecordCount() == 0)
        return;
    Scaricato dati(*scaricato);
    // The writes happen inside the callback, and thus inside the transaction. An exception has to
    // leave the callback for the rollback to happen, which is why the apply functions catch
    // nothing.
    giornale::Giornale(app, QStringLiteral("TivClientSala")).registraOSolleva([&] {
        Ditta ditta(app);
        if (registro)
            applicaRegistro(app, ditta, *registro, dati, avanzamento);
        else if (account)
            applicaAccount(ditta, dati, avanzamento);
        else
            applicaPianoConti(ditta, dati, avanzamento);
    });
}

} // namespace tiv::clientsala
