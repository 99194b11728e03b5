// A test extension built on the toolkit: its first window is a search over the machines, made as every
// extension makes it (the search component created by its ProgID, the members set late-bound in the
// callers' order, some names in another letter case). What came back is written to "esito-ricerca.txt" in
// the installation folder: the answer, then the position the recordset stands on.

#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/data/recordset.h"
#include "toolkit/extension/configura.h"

#include <QFile>
#include <QWidget>
#include <memory>

namespace {

QWidget* cercaApparecchi(tiv::toolkit::ValoriEstensione& v) {
    QObject* app = v.Applicazione.data();
    const auto apri = [app](const char* metodo, const char* query) {
        return tiv::com::call(app, QString::fromLatin1(metodo), {QString::fromLatin1(query)});
    };
    const QVariant righe = apri("OpenRecordSet", "select * from Apparecchi order by id");
    const QVariant operatori = apri("OpenRecordSet", "select * from operatori");
    const QVariant viste = apri("OpenRecordSetPreferenze", "select * from viste");
    const QString percorso = tiv::com::getProperty(app, QStringLiteral("Percorso")).toString();

    std::unique_ptr<QObject> r(tiv::com::createObject(QStringLiteral("TivUpRicerca.Ricerca")));
    using tiv::com::setProperty;
    setProperty(r.get(), QStringLiteral("user"), tiv::com::getProperty(app, QStringLiteral("User")));
    setProperty(r.get(), QStringLiteral("MODULO"), v.CodiceStampa);
    setProperty(r.get(), QStringLiteral("Caption"), QStringLiteral("Ricerca apparecchi"));
    tiv::com::call(r.get(), QStringLiteral("recordset"), {righe});
    tiv::com::call(r.get(), QStringLiteral("RecordsetOperatori"), {operatori});
    tiv::com::call(r.get(), QStringLiteral("recordsetviste"), {viste});
    setProperty(r.get(), QStringLiteral("camporicerca"), QStringLiteral("id"));
    setProperty(r.get(), QStringLiteral("PercorsoPers"), percorso + QStringLiteral("pers\\"));
    setProperty(r.get(), QStringLiteral("Percorso"), percorso);
    setProperty(r.get(), QStringLiteral("StatusBar"), QStringLiteral("1"));
    setProperty(r.get(), QStringLiteral("TOOLBAR"), QStringLiteral("1"));
    setProperty(r.get(), QStringLiteral("FilterBar"), QStringLiteral("1"));
    setProperty(r.get(), QStringLiteral("windowsstate"), QStringLiteral("1"));
    tiv::com::call(r.get(), QStringLiteral("RICERCA"));
    const QString risposta = tiv::com::getProperty(r.get(), QStringLiteral("Risposta")).toString();
    const auto rs = righe.value<std::shared_ptr<tiv::data::Recordset>>();
    const QString posizione = rs ? QString::number(rs->AbsolutePosition()) : QStringLiteral("-");
    QFile esito(percorso + QStringLiteral("esito-ricerca.txt"));
    if (esito.open(QIODevice::WriteOnly))
        esito.write((risposta + u'\n' + posizione).toUtf8());
    return nullptr;
}

} // namespace

TIV_ESTENSIONE("TivProvaRicerca", "1.0.0", cercaApparecchi)
