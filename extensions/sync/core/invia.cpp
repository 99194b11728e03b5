/*
 * Sends unsent takings and meter readings to the head office through a callback that opens remote
 * recordsets. Both senders collect the ids with sincronizzato=0, then treat each id in its own
 * transaction: read the row again, look for a copy already at the head office, create it with
 * CopiaRecord if there is none, and mark the local row last. The local id kept in the remote
 * import column lets a later run recognise what has already arrived. InviaIncassi goes on after a
 * failed head and returns the first failure, while InviaContatori stops at the first; an empty
 * result means none was recorded.
 */
#include "extensions/sync/core/invia.h"

#include "extensions/sync/core/ditta.h"
#include "extensions/sync/core/elabora.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "toolkit/journal/giornale.h"

#include <QDate>

namespace tiv::clientsala {

// The column lists are split at the commas without trimming, so a blank would become part of a
// name. Each column is read and written under the same name; id is left out because the remote row
// has its own.
const QString ColonneTesta = QStringLiteral(
    "DataRegistrazione,CodLocale,CodEsattore,CodCausale,Descrizione,Annotazioni,idOnda,Import,CodAgente,"
    "PercAgente,CodiceAzienda,ContoPercAgente,CodSubAgente,PercSubAgente,ContoPercSubAgente,Chiuso,Fatturato,"
    "idFattura,Quietanzato,idQuietanza,Bloccato,idData,IdOperatore,TipologiaIncasso,GestioneDenaro,"
    "IncassoGettoni,IncassoTasse,UtileLocale,UtileNoleggiatore,VersatoALocale,FurtoLocale,FurtoNoleggiatore,"
    "AmmancoLocale,AmmancoNoleggiatore,StileIncasso,TotIntrodotto,TotUscite,TotPreu,TotAAMS,TotRETE,"
    "TotDaDividere,VarDebito,VarPrestito,Riscosso,Rimanenza,Arrotondamenti,Acconto,AnticipoLocale,"
    "AttesaFatture,VariazioneHopper,TotTasse,RefillLocale,RefillNoleggiatore,QuotaNolTeorica,"
    "DaRiscuotereTeorica,Variazioni,DaRiscuotere,Teorico,denaroConteggiato,NumeroTerminale,Pos,"
    "TipoRegistrazione");
const QString ColonneIncasso = QStringLiteral(
    "IdTesta,CodArticolo,LinkApparecchio,LinkScheda,CodLocale,DataIncasso,TipoIncasso,ParzialeIn,ParzialeOut,"
    "ContatoreIN,ContatoreOut,ContatoreMec1,ContatoreMec2,LivelloH1,LivelloH2,Livelloh3,TipoH1,TipoH2,TipoH3,"
    "PercPreu,PercAAMS,PercRete,TipoRete,Gettoni,ValoreGettone,Descrizione,Preu,AAms,Rete,IncassoNs,"
    "IncassoVs,"
    "RefillLocale,RefillGestore,Forzato,IdOperatore,idData,Fatturato,idFattura,Ammanchi,Acconti,Furti,"
    "Cassetto,TipoCalcolo,PercLocale,PercNoleggiatore,NumGiorniIncasso,VecchioContatoreIN,"
    "VecchioContatoreOut,DataVecchioContatore,Riga,CatApparecchio,Import,CodConcessionario,VariazioneHopper,"
    "ForfaitIN,ForfaitOut,GiorniForfait,VecchioForfaitIN,VecchioForfaitOUT,UltimaLettura,MoltiplicatoreIN,"
    "MoltiplicatoreOUT,Chiuso,IdChiusura,Perc2Gestore,Perc3Gestore,PercSubAgente,scassettaSubAgente,"
    "Scassetta3Gestore,PercScassettoSub,PercScassetto3Gest,MonetaAggiunta,MonetaRitirata,BanconoteAggiunte,"
    "BanconoteRitirate,Contratto,CodiceAzienda,Progressivo,TotaleTasse,HopperOLD1,HopperOLD2,HopperOLD3");
const QString ColonneRiga =
    QStringLiteral("data,Descrizione,dare,avere,codconto,iddata,idoperatore,riga,codlocale");
const QString ColonneLettura =
    QStringLiteral("codcausale,tipocontatore,codiceaams,datacontatore,cntotin,"
                   "cntotout,iddata,idoperatore,linkapparecchio,linkscheda,codlocale");

namespace {

const QString Libreria = QStringLiteral("TivClientSala");
constexpr int TipoBooleano = 11;

// A null or non-numeric value gives 0, so the condition built from it is still complete.
QString numero(const QVariant& v) {
    return QString::number(v.toLongLong());
}

// The day of a date column in the notation's literal form.
QString dataAccess(const QVariant& v) {
    const QDate d = giornale::giornoDi(v);
    return u'#' + d.toString(QStringLiteral("MM-dd-yyyy")) + u'#';
}

// Null counts as not sent, and any value other than 0 as sent, not just the -1 that segna writes.
bool segnata(data::Recordset& riga) {
    const QVariant v = riga.value(QStringLiteral("sincronizzato"));
    return !v.isNull() && v.toLongLong() != 0;
}

// Has to come after the remote rows are written: once marked, the row is no longer selected by a
// later run. idsinc keeps the id of the copy at the head office.
void segna(data::Recordset& riga, qint64 idSede) {
    riga.setValue(QStringLiteral("idsinc"), idSede);
    riga.setValue(QStringLiteral("sincronizzato"), -1);
    riga.Update();
}

void avviso(const QString& testo) {
    ui::msgBoxFrom(Libreria, testo, ui::OkOnly);
}

} // namespace

// Adds to destinazione a copy of the row sorgente stands on, and does nothing when it stands on
// none. An Error on a single column costs only that column, while one on a key or on Update
// cancels the new row and reaches the caller.
void CopiaRecord(const QString& colonne, data::Recordset& sorgente, data::Recordset& destinazione,
                 const QList<QPair<QString, QVariant>>& chiavi, const QString& tabella,
                 ColonneMancanti& mancanti) {
    if (sorgente.isEOF() || sorgente.isBOF())
        return;
    destinazione.AddNew();
    try {
        for (const QString& colonna : colonne.split(u',')) {
            const QString chiave = tabella.toLower() + u'.' + colonna.toLower();
            // mancanti is shared by the calls of one run, so a column that failed once is skipped
            // for the following rows and its notice appears once per table and column.
            if (mancanti.contains(chiave))
                continue;
            try {
                data::Field bersaglio = destinazione.Fields(colonna);
                QVariant valore = sorgente.value(colonna);
                // A null bound for a boolean column is written as 0, that is false.
                if (valore.isNull() && bersaglio.type() == TipoBooleano)
                    valore = 0;
                bersaglio.setValue(valore);
            } catch (const Error& e) {
                mancanti.insert(chiave);
                avviso(e.description() + u'\r' + QStringLiteral(" campo (") + colonna +
                       QStringLiteral(") non presente"));
            }
        }
        // Written after the columns so that they prevail: Import, for example, is first copied
        // from the local head and then replaced by the local id.
        for (const auto& [colonna, valore] : chiavi)
            destinazione.setValue(colonna, valore);
        destinazione.Update();
    } catch (...) {
        // A failure of CancelUpdate is swallowed so that the bare throw below passes on the
        // original exception.
        try {
            destinazione.CancelUpdate();
        } catch (const std::exception&) {
        }
        throw;
    }
}

QString testoAvanzamento(int contatore, int teste) {
    // Hundredths of a percent, an exact half to the even neighbour.
    const qint64 diviso = qint64(contatore) * 10000, massimo = teste + 1;
    qint64 centesimi = diviso / massimo;
    const qint64 resto = diviso % massimo;
    if (resto * 2 > massimo || (resto * 2 == massimo && centesimi % 2 != 0))
        ++centesimi;
    QString p = QString::number(centesimi / 100);
    // A trailing zero is dropped and a single digit padded: 50 hundredths give ,5 and 5 give ,05.
    if (const qint64 dec = centesimi % 100; dec != 0)
        p +=
            u',' + (dec % 10 == 0 ? QString::number(dec / 10) : QString::number(dec).rightJustified(2, u'0'));
    return QStringLiteral("Elaborati ") + QString::number(contatore) + QStringLiteral(" di ") +
           QString::number(teste) + QStringLiteral("   Incassi   -> ") + p + u'%';
}

QString InviaIncassi(app::ApplicazioneInterface& app, const ApriRemoto& sede, const AvanzamentoInvio& av) {
    QString primo;
    // Keeps the first failure only. A blank description becomes a fixed word, because an empty
    // result would read as success.
    const auto fallito = [&primo](const QString& descrizione) {
        if (primo.isEmpty())
            primo = descrizione.isEmpty() ? QStringLiteral("Errore") : descrizione;
    };
    // The ids are gathered first, so the loop below does not walk a recordset whose rows it is
    // marking, and each head can have its own transaction.
    QList<qint64> teste;
    try {
        Ditta ditta(app);
        auto rs = ditta.apri(
            QStringLiteral("select * from noteteste where sincronizzato=0 and codcausale in "
                           "('ACC','REF','CAM','VER','POS','CAV','CAI','HOP','GV1','GV2','GV3','GV4')"));
        for (; !rs->isEOF(); rs->MoveNext())
            teste << rs->value(QStringLiteral("id")).toLongLong();
    } catch (const Error& e) {
        avviso(e.description());
        fallito(e.description());
        return primo;
    }
    if (teste.isEmpty())
        return primo;
    if (av.inizio)
        av.inizio();
    if (av.massimo)
        av.massimo(int(teste.size()) + 1);
    ColonneMancanti mancanti;
    int contatore = 0;
    for (const qint64 id : teste) {
        ++contatore;
        if (contatore % 11 != 0 && av.eventi)
            av.eventi();
        if (av.valore)
            av.valore(contatore, testoAvanzamento(contatore, int(teste.size())));
        try {
            // One transaction per head: a failure that leaves the callback undoes the local
            // changes of this head only, and the loop goes on with the next.
            giornale::Giornale(app, Libreria).registraOSolleva([&] {
                Ditta ditta(app);
                auto testa =
                    ditta.apri(QStringLiteral("select * from noteteste where id=") + QString::number(id));
                if (testa->isEOF() || segnata(*testa))
                    return; // sent meanwhile by another workstation
                const QString codlocale = testa->value(QStringLiteral("codlocale")).toString();
                // import holds the id from the local database, which another hall may also use, so
                // the search adds codlocale and the date.
                auto copia = sede(QStringLiteral("select * from noteteste where import=") +
                                  QString::number(id) + QStringLiteral(" and codlocale=") +
                                  letterale(codlocale) + QStringLiteral(" and DataRegistrazione=") +
                                  dataAccess(testa->value(QStringLiteral("DataRegistrazione"))));
                if (copia->isEOF()) {
                    QList<QPair<QString, QVariant>> chiavi{{QStringLiteral("import"), id}};
                    // A head with the cause Pos is stored at the head office with the cause Ver;
                    // the local row keeps its own.
                    if (testa->value(QStringLiteral("CodCausale"))
                            .toString()
                            .compare(giornale::causale::Pos, Qt::CaseInsensitive) == 0)
                        chiavi.append({QStringLiteral("CodCausale"), giornale::causale::Ver});
                    CopiaRecord(ColonneTesta, *testa, *copia, chiavi, QStringLiteral("noteteste"), mancanti);
                }
                // Read from the copy found or from the row just added, so after Update the
                // recordset must stand on the new row with its id. The detail rows are tied to
                // this id, not to the local one.
                const qint64 idSede = copia->value(QStringLiteral("id")).toLongLong();
                bool completa = true;
                // A failed detail row is reported without stopping the others or undoing the
                // transaction. It only clears completa, which leaves the head unmarked; a later
                // run then finds the head and skips the details already there.
                const auto parte = [&](const std::function<void()>& invio) {
                    try {
                        invio();
                    } catch (const Error& e) {
                        avviso(e.description());
                        fallito(e.description());
                        completa = false;
                    }
                };
                auto incassi = ditta.apri(QStringLiteral("select * from noteincassi where idtesta=") +
                                          QString::number(id) + u' ');
                for (; !incassi->isEOF(); incassi->MoveNext())
                    parte([&] {
                        auto c = sede(QStringLiteral("select * from noteincassi where idtesta=") +
                                      QString::number(idSede) + QStringLiteral(" and linkscheda=") +
                                      numero(incassi->value(QStringLiteral("linkscheda"))));
                        if (c->isEOF())
                            CopiaRecord(ColonneIncasso, *incassi, *c, {{QStringLiteral("idtesta"), idSede}},
                                        QStringLiteral("noteincassi"), mancanti);
                    });
                auto righe = ditta.apri(QStringLiteral("select * from noterighe where idtesta=") +
                                        QString::number(id) + u' ');
                for (; !righe->isEOF(); righe->MoveNext())
                    parte([&] {
                        // A row is recognised by its head and codConto. When it is added,
                        // codlocale is taken from the head, whatever the row itself holds.
                        auto c = sede(QStringLiteral("select * from noterighe where idtesta=") +
                                      QString::number(idSede) + QStringLiteral(" and codConto=") +
                                      letterale(righe->value(QStringLiteral("codConto")).toString()));
                        if (c->isEOF())
                            CopiaRecord(ColonneRiga, *righe, *c,
                                        {{QStringLiteral("idtesta"), idSede},
                                         {QStringLiteral("codlocale"), codlocale}},
                                        QStringLiteral("noterighe"), mancanti);
                    });
                if (completa)
                    segna(*testa, idSede);
            });
        } catch (const Error& e) {
            avviso(e.description());
            fallito(e.description());
        }
    }
    return primo;
}

// Each reading has its own transaction, so those marked before a failure stay marked, and the
// remaining ones wait for the next run. The failure is returned to the caller and not shown here.
QString InviaContatori(app::ApplicazioneInterface& app, const ApriRemoto& sede) {
    ColonneMancanti mancanti;
    try {
        QList<qint64> letture;
        {
            Ditta ditta(app);
            auto rs = ditta.apri(QStringLiteral("select * from Contatori where sincronizzato=0"));
            for (; !rs->isEOF(); rs->MoveNext())
                letture << rs->value(QStringLiteral("id")).toLongLong();
        }
        for (const qint64 id : letture)
            giornale::Giornale(app, Libreria).registraOSolleva([&] {
                Ditta ditta(app);
                auto lettura =
                    ditta.apri(QStringLiteral("select * from Contatori where id=") + QString::number(id));
                if (lettura->isEOF() || segnata(*lettura))
                    return;
                auto copia = sede(QStringLiteral("select * from contatori where import=") +
                                  QString::number(id) + QStringLiteral(" and codlocale=") +
                                  letterale(lettura->value(QStringLiteral("codlocale")).toString()));
                if (copia->isEOF()) {
                    // Opens an empty recordset to add to, on the assumption that no row has id -1.
                    copia = sede(QStringLiteral("select * from contatori where id=-1"));
                    CopiaRecord(ColonneLettura, *lettura, *copia, {{QStringLiteral("import"), id}},
                                QStringLiteral("contatori"), mancanti);
                }
                segna(*lettura, copia->value(QStringLiteral("id")).toLongLong());
            });
    } catch (const Error& e) {
        return e.description().isEmpty() ? QStringLiteral("Errore") : e.description();
    }
    return {};
}

} // namespace tiv::clientsala
