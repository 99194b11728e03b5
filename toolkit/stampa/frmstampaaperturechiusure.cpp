/*
 * Prepares the work database for the print of cash days. ImpostaPeriodo proposes the dates;
 * ElaboraStampa opens a new copy of the template, empties its tables, writes the period and copies
 * in the rows of the company database that fall within it. The base dialog calls both, and uses
 * the row count returned to decide whether to go on.
 */
#include "toolkit/stampa/frmstampaaperturechiusure.h"

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "toolkit/extension/configura.h"
#include "toolkit/stampa/modstampaproj.h"

#include <QDate>
#include <QDateEdit>

namespace tiv::toolkit {

// CopiaRecordset splits this text at the commas and does not trim, so a space after a comma would
// become part of a column name. Each name must exist in both tables.
const QString FrmStampaApertureChiusure::Colonne = QStringLiteral(
    "id,AperturaCassaforte,AperturaFondoCassa,AperturaGiustificato,AperturaMoneta,AperturaNota,"
    "AperturaVariazione,BanconoteGiorno,PreChiusura,Chiusura,ChiusuraDenaroContato,ChiusuraGiustificato,"
    "ChiusuraMoneteContate,ChiusuraNotaGiustificativa,ChiusuraVariazione,Data,FondoCassa,idData,idOperatore,"
    "Incasso,ValoreCambiamonete,valorePos,ValoreRefill,ValoreVersamento,ValoreAcconti,DataChiusura,"
    "OperatoreApertura,OperatoreChiusura,AperturaEccedenzaGiustificata,ChiusuraEccedenzaGiustificata");

FrmStampaApertureChiusure::FrmStampaApertureChiusure(ValoriEstensione& valori, QWidget* parent)
    : FrmStampa(valori, QStringLiteral("Stampa Aperture/Chiusure"), parent) {
    setObjectName(QStringLiteral("FrmStampaApertureChiusure"));
}

void FrmStampaApertureChiusure::ImpostaPeriodo() {
    app::ApplicazioneInterface* app = valori().app();
    if (!app)
        throw Error::standard(err::ObjectNotSet);
    // A date text that cannot be parsed falls back to today. With 15/03/2024 the period runs from
    // 09/03/2024 to 15/03/2024, seven days counting both ends.
    const auto data = sys::parseDateText(app->Data());
    const QDate giorno = data ? data->date() : QDate::currentDate();
    txtDaData()->setDate(giorno.addDays(-6));
    txtAData()->setDate(giorno);
}

qint64 FrmStampaApertureChiusure::ElaboraStampa(const QString& percorsoTemplate) {
    ModStampaProj& modulo = modStampaProj(valori().libreria);
    qint64 righe = 0;
    try {
        modulo.ApriDatabaseStampa(percorsoTemplate);
        data::Connection& lavoro = *modulo.ConnessioneStampa();
        // The copy may bring along rows stored in the template; they must go before the new ones
        // are added.
        lavoro.execute(QStringLiteral("DELETE * FROM Chiusure"));
        lavoro.execute(QStringLiteral("DELETE * FROM Parametri"));

        const QDate dal = txtDaData()->date(), al = txtAData()->date();
        auto parametri = modulo.ApriRecordset(QStringLiteral("SELECT * FROM Parametri"));
        // A single row carries the period: Descr1 its start, Descr2 its end.
        parametri->AddNew();
        parametri->Fields(QStringLiteral("Descr1")).setValue(dal.toString(QStringLiteral("dd/MM/yyyy")));
        parametri->Fields(QStringLiteral("Descr2")).setValue(al.toString(QStringLiteral("dd/MM/yyyy")));
        parametri->Update();

        app::ApplicazioneInterface* app = valori().app();
        if (!app)
            throw Error::standard(err::ObjectNotSet);
        // Access reads a date between # signs month first, so 9 March 2024 must be written
        // #03/09/2024#, unlike the day-first text stored in Parametri.
        auto giorni =
            app->OpenRecordSet(QStringLiteral("SELECT ch.*") + QStringLiteral(" FROM Chiusure ch") +
                               QStringLiteral(" WHERE ch.Data>=#") + sys::accessLiteral(dal, u"mm/dd/yyyy") +
                               QStringLiteral("#") + QStringLiteral(" AND ch.Data<=#") +
                               sys::accessLiteral(al, u"mm/dd/yyyy") + QStringLiteral("#"));
        // Kept before the copying starts, so the statement can still be read if a later step
        // fails.
        inviata_ = giorni->Source();
        auto copia = modulo.ApriRecordset(QStringLiteral("SELECT * FROM Chiusure"));
        modulo.CopiaRecordset(Bar1(), Colonne, *giorni, *copia, 0, QString());
        // Counts the rows read from the company database, not those written: CopiaRecordset shows
        // its own errors and carries on.
        righe = giorni->RecordCount();
        // Closed before returning, because the report is opened on this same file next.
        lavoro.close();
    } catch (const std::exception& e) {
        modulo.mostraErrore(e);
    }
    return righe;
}

} // namespace tiv::toolkit
