/*
 * Drives a search component purely by property and method names: apriRicerca creates it, fills it
 * with texts and three recordsets, calls its Ricerca method and reads Risposta back from the same
 * object. The component belongs to a local unique_ptr, so it is destroyed on return and also when
 * a step throws. avvisaRicerca is the counterpart for the caller that catches such an exception.
 */
#include "toolkit/keypadform/ricerca.h"

#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"

#include <memory>

namespace tiv::tastiera {

QString apriRicerca(app::ApplicazioneInterface& a, const Ricerca& r) {
    std::unique_ptr<QObject> ricerca(com::createObject(QStringLiteral("TivUpRicerca.Ricerca")));
    using com::setProperty;
    setProperty(ricerca.get(), QStringLiteral("User"), a.User());
    setProperty(ricerca.get(), QStringLiteral("Modulo"), r.modulo);
    setProperty(ricerca.get(), QStringLiteral("Caption"), r.caption);
    const app::RecordsetPtr righe = a.OpenRecordSet(r.query);
    righe->setFilter(QString());
    com::call(ricerca.get(), QStringLiteral("Recordset"), {QVariant::fromValue(righe)});
    const app::RecordsetPtr operatori = a.OpenRecordSet(QStringLiteral("select * from operatori"));
    com::call(ricerca.get(), QStringLiteral("RecordsetOperatori"), {QVariant::fromValue(operatori)});
    const app::RecordsetPtr viste = a.OpenRecordSetPreferenze(QStringLiteral("select * from viste"));
    com::call(ricerca.get(), QStringLiteral("RecordsetViste"), {QVariant::fromValue(viste)});
    setProperty(ricerca.get(), QStringLiteral("CampoRicerca"), r.campo);
    const QString percorso = a.Percorso();
    // The folder name is appended directly, so this names a subfolder only if Percorso() ends in a
    // separator.
    setProperty(ricerca.get(), QStringLiteral("PercorsoPers"), percorso + QStringLiteral("pers\\"));
    setProperty(ricerca.get(), QStringLiteral("Percorso"), percorso);
    for (const char* interruttore : {"StatusBar", "Toolbar", "FilterBar", "WindowsState"})
        setProperty(ricerca.get(), QString::fromLatin1(interruttore), 1);
    com::call(ricerca.get(), QStringLiteral("Ricerca"));
    // The answer is fetched while the component still exists; ricerca destroys it on return.
    return com::getProperty(ricerca.get(), QStringLiteral("Risposta")).toString();
}

void avvisaRicerca(const QString& libreria, const std::exception& e) {
    // Error carries a number and a description. Other exceptions have only what(), shown alone and
    // read as UTF-8.
    if (const auto* errore = dynamic_cast<const Error*>(&e))
        ui::msgBoxFrom(libreria,
                       QString::number(errore->number()) + QStringLiteral(" - ") + errore->description(),
                       ui::OkOnly | ui::Critical);
    else
        ui::msgBoxFrom(libreria, QString::fromUtf8(e.what()), ui::OkOnly | ui::Critical);
}

} // namespace tiv::tastiera
