#include "search/viste.h"

#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/grid/gridfiles.h"
#include "platform/ui/messages.h"
#include "search/frmricerca.h"
#include "search/valori.h"
#include "viewconfig/frmconfigura.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace tiv::ricerca {
namespace {

QPointer<viewconfig::FrmConfigura>& caricato() {
    static QPointer<viewconfig::FrmConfigura> c;
    return c;
}

QString testo(const Error& e) {
    return QString::number(e.number()) + QStringLiteral(" - ") + e.description();
}

// Loads the layout `nomeLayout` of file `nome` inside `cartella`; a name that would leave the folder is a
// layout that cannot be found.
void carica(ui::DataGrid& griglia, const QString& cartella, const QString& nome, const QString& nomeLayout) {
    const std::optional<QString> file = viewconfig::fileInFolder(cartella, nome);
    if (!file)
        throw Error(ui::griderr::LayoutNotFound,
                    QStringLiteral("Layout \"%1\" non trovato: il nome %2 non indica un file della cartella")
                        .arg(nomeLayout, nome));
    griglia.setLayoutName(nomeLayout);
    griglia.setLayoutFileName(*file);
    griglia.LoadLayout();
}

QString apici(const QString& valore) {
    return u'\'' + sys::quoteSql(valore) + u'\'';
}

// The operator's right to save the base layout, from the operators' rows the caller handed: administrator
// or personalising the interface. Without a row, or with the rights missing, Null or 0, no right.
bool dirittoVistaBase() {
    const ValoriRicerca& v = valori();
    const auto operatori = v.RecordsetOperatori.get();
    if (!operatori)
        return false;
    operatori->setFilter(QStringLiteral(" codiceutente=") + apici(v.User.toString()));
    if (operatori->RecordCount() == 0)
        return false;
    operatori->MoveFirst();
    const QStringList campi = operatori->fieldNames();
    const auto diritto = [&](const QString& campo) {
        return campi.contains(campo, Qt::CaseInsensitive) && sys::truth(operatori->value(campo));
    };
    return diritto(QStringLiteral("Amministratore")) || diritto(QStringLiteral("InterfacciaPers"));
}

} // namespace

QVariant CaricaVista(const QString& nome, ui::DataGrid& griglia) {
    static const QString base = QStringLiteral("Base:");
    if (nome.contains(base, Qt::CaseInsensitive)) {
        CaricaVistaBase(griglia, nome.mid(nome.indexOf(u':') + 1));
        return {};
    }
    const ValoriRicerca& v = valori();
    try {
        const QString layout = v.User.toString() + nome;
        carica(griglia, v.PercorsoPers.toString(), layout + QStringLiteral(".grx"), layout);
        griglia.setAllowUpdate(false);
        return true;
    } catch (const Error& e) {
        ui::msgBox(QStringLiteral("Errore nella funzione visualizza layout personalizzato\r") + testo(e),
                   ui::Information, QStringLiteral("Errore"));
        return false;
    }
}

void CaricaVistaBase(ui::DataGrid& griglia, const QString& codice) {
    const ValoriRicerca& v = valori();
    try {
        carica(griglia, v.Percorso.toString() + QStringLiteral("parametri\\"),
               codice + QStringLiteral(".grx"), v.Modulo.toString());
        griglia.setAllowUpdate(false);
    } catch (const Error& e) {
        // From inside the configurator itself (its "Modifica Vista") a missing base layout cannot reopen it:
        // it is reported like any other failure.
        if (e.number() == ui::griderr::LayoutNotFound && !caricato()) {
            QWidget* finestra = v.finestra && v.finestra->isVisible() ? v.finestra.data() : nullptr;
            apriConfiguratore(v.Recordset.get(), finestra);
            return;
        }
        ui::msgBox(QStringLiteral("Errore nella funzione visualizza layout base\r") + testo(e),
                   ui::Information, QStringLiteral("Errore"));
    }
}

viewconfig::FrmConfigura* configuratore() {
    return caricato().data();
}

void apriConfiguratore(std::shared_ptr<data::Recordset> righe, QWidget* parent) {
    delete caricato().data();
    const ValoriRicerca& v = valori();
    viewconfig::Contesto contesto{
        viewconfig::Build::Configuratore, v.Modulo.toString(),   v.User.toString(), v.Percorso.toString(),
        v.PercorsoPers.toString(),        v.RecordsetViste.get()};
    // "Modifica Vista" and the double click on a view load through this library's loader.
    contesto.caricaVista = [](const QString& nome, ui::DataGrid& griglia) { CaricaVista(nome, griglia); };
    contesto.dirittoVistaBase = dirittoVistaBase;
    QPointer<viewconfig::FrmConfigura> d = new viewconfig::FrmConfigura(std::move(contesto), parent);
    d->setObjectName(QStringLiteral("FrmConfigura"));
    caricato() = d;
    d->DBRicerca->setRecordset(std::move(righe));
    d->Griglia->setDataSource(d->DBRicerca);
    d->exec();
    delete d.data();
}

} // namespace tiv::ricerca
