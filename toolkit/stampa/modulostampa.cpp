/*
 * Fills the two lists of a print dialog from the stampe tables and turns the selected entry back
 * into its catalogue row, from which the file paths are read. CaricaElencoStampe has to run first
 * on the same object: it opens the recordsets that rigaScelta later filters, and without them the
 * paths and the description come out empty. The selection check needs only the widgets. The
 * exports do not touch the catalogues and work on the report they are given.
 */
#include "toolkit/stampa/modulostampa.h"

#include "platform/data/recordset.h"
#include "platform/report/report.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/configura.h"

#include <QListWidget>
#include <QTabWidget>

namespace tiv::toolkit {

namespace {

const QString Catalogo = QStringLiteral("SELECT * FROM stampe ORDER BY Ordine");

app::ApplicazioneInterface& applicazione(ValoriEstensione& valori) {
    app::ApplicazioneInterface* app = valori.app();
    if (!app)
        throw Error::standard(err::ObjectNotSet);
    return *app;
}

void riempi(data::Recordset& catalogo, const QString& codiceStampa, QListWidget* lista) {
    // A copy, because replace changes the string in place. Doubling the quotes keeps the filter
    // valid: D'Oro gives codiceStampa='D''Oro'.
    QString codice = codiceStampa;
    catalogo.setFilter(QStringLiteral("codiceStampa='") + codice.replace(u'\'', QStringLiteral("''")) +
                       QStringLiteral("'"));
    if (catalogo.RecordCount() == 0)
        return;
    catalogo.MoveFirst();
    while (!catalogo.isEOF()) {
        auto* voce = new QListWidgetItem(catalogo.Fields(QStringLiteral("Descrizione")).value().toString());
        voce->setData(Qt::UserRole, catalogo.Fields(QStringLiteral("id")).value().toLongLong());
        lista->addItem(voce);
        catalogo.MoveNext();
    }
}

// The list of the page on show; on page 0 the first entry is chosen when none is.
QListWidget* listaAttiva(QListWidget* list1, QListWidget* list2, QTabWidget* pers) {
    if (pers->currentIndex() == 1)
        return list2;
    if (list1->count() > 0 && !list1->currentItem())
        list1->setCurrentRow(0);
    return list1;
}

} // namespace

ModuloStampa::ModuloStampa(ValoriEstensione& valori)
    : valori_(valori) {}

void ModuloStampa::CaricaElencoStampe(const QString& codiceStampa, QListWidget* list1, QListWidget* list2) {
    app::ApplicazioneInterface& app = applicazione(valori_);
    base_ = app.OpenRecordSetMenu(Catalogo);
    riempi(*base_, codiceStampa, list1);
    // A second load may find no personalisation database; the recordset of the earlier load must
    // then not answer for the personal page.
    personali_.reset();
    if (app.Personalizzazione().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        personali_ = app.OpenRecordSetPersonalizzazioni(Catalogo);
        riempi(*personali_, codiceStampa, list2);
    }
}

bool ModuloStampa::VerificaSelezioneStampa(QListWidget* list1, QListWidget* list2, QTabWidget* pers) {
    try {
        if (listaAttiva(list1, list2, pers)->currentItem())
            return true;
        ui::msgBox(QStringLiteral("Selezionare una stampa dall'elenco"), ui::OkOnly | ui::Information,
                   QStringLiteral("Stampa non selezionata"));
    } catch (const std::exception&) {
    }
    return false;
}

data::Recordset* ModuloStampa::rigaScelta(QListWidget* list1, QListWidget* list2, QTabWidget* pers,
                                          QString* testo) {
    // On page 0 this selects the first entry when none is, so asking for a path or a description
    // can change the selection too.
    QListWidget* lista = listaAttiva(list1, list2, pers);
    QListWidgetItem* voce = lista->currentItem();
    if (!voce)
        return nullptr;
    if (testo)
        *testo = voce->text();
    // The ids come from two separate tables and may coincide, so the list decides which recordset
    // is searched.
    data::Recordset* catalogo = lista == list2 ? personali_.get() : base_.get();
    if (!catalogo)
        return nullptr;
    // Replaces the print code filter left by riempi, or the id of an earlier call, so no reset is
    // needed in between.
    catalogo->setFilter(QStringLiteral("ID=") + QString::number(voce->data(Qt::UserRole).toLongLong()));
    return catalogo;
}

QString ModuloStampa::percorso(QListWidget* list1, QListWidget* list2, QTabWidget* pers,
                               const char* colonna) {
    data::Recordset* riga = rigaScelta(list1, list2, pers, nullptr);
    // A row that the filter does not find gives an empty path, just as a missing selection does.
    if (!riga || riga->isEOF())
        return {};
    const QString memorizzato = riga->Fields(QString::fromLatin1(colonna)).value().toString();
    // Stored paths may use backslashes: stampe\Personale.json becomes stampe/Personale.json before
    // it is resolved against Percorso.
    return sys::resolvePath(applicazione(valori_).Percorso(), QString(memorizzato).replace(u'\\', u'/'));
}

QString ModuloStampa::PercorsoReport(QListWidget* list1, QListWidget* list2, QTabWidget* pers) {
    return percorso(list1, list2, pers, "NomeReport");
}

QString ModuloStampa::PercorsoDatabaseStampa(QListWidget* list1, QListWidget* list2, QTabWidget* pers) {
    return percorso(list1, list2, pers, "nomeTemporaneo");
}

QString ModuloStampa::DescrizioneStampa(QListWidget* list1, QListWidget* list2, QTabWidget* pers) {
    QString testo;
    return rigaScelta(list1, list2, pers, &testo) ? testo : QString();
}

void ModuloStampa::prepara(report::Report& report, const QString& titolo) {
    report.setTitle(titolo);
    report.setAuthor(applicazione(valori_).User());
}

void ModuloStampa::EsportaExcel(report::Report& report, const QString& file, const QString& titolo) {
    prepara(report, titolo);
    report.exportXlsx(file);
}

void ModuloStampa::EsportaWord(report::Report& report, const QString& file, const QString& titolo) {
    prepara(report, titolo);
    report.exportOdt(file);
}

void ModuloStampa::EsportaPdf(report::Report& report, const QString& file, const QString& titolo) {
    prepara(report, titolo);
    report.exportPdf(file);
}

} // namespace tiv::toolkit
