/*
 * Builds the quick-link part of a side bar and runs the link that is clicked. The two halves meet
 * in the item key: CaricaLinkRapidi writes the row's id after "Link:", and CaricaEstensioniLink
 * takes the number after the colon and reads the row again. From there the link's Tipo chooses
 * between starting an extension directly on a field of the form's record and running a saved query
 * in a search window first. Extensions are reached by class name through crea_ and the com calls,
 * so property and method names are matched as text at run time. The shared ValoriEstensione
 * supplies the application object, which is fetched anew on each call.
 */
#include "toolkit/extension/moduloestensioni.h"

#include "appobject/applicazione.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "platform/ui/sidebar.h"
#include "toolkit/extension/configura.h"

#include <QLabel>
#include <QRegularExpression>
#include <memory>

namespace tiv::toolkit {

namespace {

// Trims and ignores case before comparing, so a column holding " i " still equals "I".
bool uguale(const QVariant& valore, const char* testo) {
    return sys::nullVuoto(valore).trimmed().compare(QLatin1String(testo), Qt::CaseInsensitive) == 0;
}

QString testo(data::Recordset& rs, const char* campo) {
    return sys::nullVuoto(rs.value(QString::fromLatin1(campo)));
}

// A value written into the statement as a number: a number, or a text that reads as one (either decimal
// mark); anything else would become part of the statement, so it is refused.
QString valoreNumerico(const QVariant& valore) {
    // Null and texts skip this branch. A value whose type does not convert to a double falls
    // through to the text test below instead of being written as 0.
    if (!sys::isNull(valore) && valore.typeId() != QMetaType::QString) {
        bool ok = false;
        const double d = valore.toDouble(&ok);
        if (ok)
            return sys::sqlNumber(d);
    }
    // The pattern spans the whole text and allows one decimal mark: "12,50" passes and is written
    // as 12.50, while "1.234,5", "12 or 1" and an empty text raise a type mismatch.
    static const QRegularExpression numero(QStringLiteral(R"(^\s*[-+]?\d+([.,]\d+)?\s*$)"));
    const QString t = sys::nullVuoto(valore);
    if (!numero.match(t).hasMatch())
        throw Error::standard(err::TypeMismatch);
    return t.trimmed().replace(u',', u'.');
}

} // namespace

// valori is kept by reference, so it must outlive this object. An empty crea is replaced here, so
// crea_ can be called later without a test.
ModuloEstensioni::ModuloEstensioni(ValoriEstensione& valori, std::function<QObject*(const QString&)> crea)
    : valori_(valori)
    , crea_(crea ? std::move(crea) : std::function<QObject*(const QString&)>(com::createObject)) {}

// A missing application object raises before the bar is touched. An error from the query onwards
// leaves the group "LINK" in place, without the "MULTI2" group.
void ModuloEstensioni::CaricaLinkRapidi(ui::SideBar& barra, const QString& testoAiuto) {
    app::ApplicazioneInterface* app = valori_.app();
    if (!app)
        throw Error::standard(err::ObjectNotSet);
    barra.setAllowDrawing(false);
    // The destructor turns drawing back on along every way out, including the throws below;
    // without it a failed query would leave the bar frozen. It sets true whatever the state was
    // before the call.
    struct RiaccendiDisegno {
        ui::SideBar& b;
        ~RiaccendiDisegno() { b.setAllowDrawing(true); }
    } riaccendi{barra};
    ui::SideBarGroup* gruppo =
        barra.addGroup(QStringLiteral("LINK"), QStringLiteral("Accesso rapido"), QStringLiteral("link"));
    gruppo->setExpanded(true);
    gruppo->setHeading(QStringLiteral("Tivorex Link "));
    gruppo->setDescription(QStringLiteral("Sezione dedicata ai link/scorciatoie"));
    const app::RecordsetPtr rs = app->OpenRecordSetMenu(
        QStringLiteral("SELECT * FROM linkrapidi WHERE modulo='") +
        sys::quoteSql(valori_.CodiceEsportazione) + QStringLiteral("' ORDER BY ordine"));
    if (!rs)
        throw Error::standard(err::ObjectNotSet);
    const bool incassi = app->UserIncassi();
    for (; !rs->isEOF(); rs->MoveNext()) {
        // The continue still goes through the loop's MoveNext, so a hidden row is skipped without
        // stalling the loop.
        if (incassi && uguale(rs->value(QStringLiteral("visibilita")), "I"))
            continue;
        // The key carries the row's id, for example "Link:7" for id 7. CaricaEstensioniLink
        // depends on this form, so a change here needs the matching change there.
        ui::SideBarItem* voce =
            gruppo->addItem(QStringLiteral("Link:") + testo(*rs, "id"), testo(*rs, "Descrizione"),
                            ui::SideBarItem::Link, testo(*rs, "icona"));
        voce->setTipText(testo(*rs, "Descrizioneestesa"));
        voce->setEnabled(true);
    }
    barra.addGroup(QStringLiteral("MULTI2"), QStringLiteral("Tivorex"))->setExpanded(true);
    barra.addItem(QStringLiteral("MULTI2"), QStringLiteral("NEWFOLDER"), testoAiuto, ui::SideBarItem::Text)
        ->setEnabled(true);
}

void ModuloEstensioni::CaricaEstensioniLink(const QString& chiave, QLabel* etiId,
                                            data::Recordset* recordset) {
    // Declared outside the try so that the handler can see it; it changes nothing but the wording
    // of the error message.
    bool ricerca = false;
    try {
        app::ApplicazioneInterface* app = valori_.app();
        if (!app)
            throw Error::standard(err::ObjectNotSet);
        // For "Link:7" the colon is at 4, so the text from position 5, "7", is read as a number. A
        // key without a colon is read whole. Since the statement receives a converted integer, it
        // needs no quoting.
        const int due = chiave.indexOf(u':');
        const qint64 numero =
            qint64(sys::val(due < 0 ? QStringView(chiave) : QStringView(chiave).mid(due + 1)));
        const app::RecordsetPtr link = app->OpenRecordSetMenu(
            QStringLiteral("SELECT * FROM linkrapidi WHERE id=") + QString::number(numero));
        if (!link)
            throw Error::standard(err::ObjectNotSet);
        // A link that is no longer in the table ends the call without a message.
        if (link->isEOF())
            return;
        // The recordset and the field name are tested when a value is asked for, not on entry, so
        // a saved query without a CampoRicerca runs even with no recordset. What is raised here
        // ends in the handler below.
        const auto valoreDelForm = [&](const QVariant& campo) {
            if (!recordset)
                throw Error::standard(err::ObjectNotSet);
            if (sys::isNull(campo))
                throw Error::standard(94); // invalid use of Null
            return recordset->value(campo.toString());
        };
        // Common start of both kinds of link: create, set the codes and parameters, then pass the
        // application object. The caller receives ownership and must call Start itself; if a step
        // raises, the unique_ptr destroys the half-prepared object.
        const auto avvia = [&](const QString& classe, const QString& codiceStampa,
                               const QString& codiceEsportazione, const QString& parametri) {
            std::unique_ptr<QObject> estensione(crea_(classe));
            com::setProperty(estensione.get(), QStringLiteral("CodiceStampa"), codiceStampa);
            com::setProperty(estensione.get(), QStringLiteral("CodiceEsportazione"), codiceEsportazione);
            com::setProperty(estensione.get(), QStringLiteral("Parametri"), parametri);
            com::call(estensione.get(), QStringLiteral("Applicazione"),
                      {QVariant::fromValue(valori_.Applicazione.data())});
            return estensione;
        };
        const QString dll = testo(*link, "dll");
        // Any Tipo other than 1 or 2, an empty one included, means a direct start on the form's
        // record.
        if (!uguale(link->value(QStringLiteral("Tipo")), "1") &&
            !uguale(link->value(QStringLiteral("Tipo")), "2")) {
            std::unique_ptr<QObject> estensione =
                avvia(dll, testo(*link, "codicestampe"), testo(*link, "CodiceEsportazione"),
                      testo(*link, "Parametri"));
            // The extension has already been created and given its application here. A Null field
            // therefore destroys it without calling Start, as does an error while reading the
            // field.
            const QVariant valore = valoreDelForm(link->value(QStringLiteral("campo")));
            if (sys::isNull(valore))
                return;
            const QVariant campoRicerca = link->value(QStringLiteral("CampoRicerca"));
            // A Null column leaves the extension's CampoRicerca as the extension set it.
            if (!sys::isNull(campoRicerca))
                com::setProperty(estensione.get(), QStringLiteral("CampoRicerca"), campoRicerca.toString());
            com::setProperty(estensione.get(), QStringLiteral("Risposta"), sys::nullVuoto(valore));
            com::call(estensione.get(), QStringLiteral("Start"));
            return;
        }

        ricerca = true;
        const QString nome = testo(*link, "nomequery");
        const app::RecordsetPtr query = app->OpenRecordSetMenu(
            QStringLiteral("SELECT * FROM queryrapide WHERE nomequery='") + sys::quoteSql(nome) + u'\'');
        if (!query)
            throw Error::standard(err::ObjectNotSet);
        if (query->isEOF()) {
            ui::msgBoxFrom(valori_.libreria, QStringLiteral("Query non trovata :->") + nome, ui::OkOnly);
            return;
        }
        // The condition is joined with " and ", so the stored text must already contain a where
        // clause, and Ordine must hold its complete clause. With CampoRicerca "id", tipocampo "N"
        // and value 7 the addition is " and id=7 " followed by Ordine; with another tipocampo the
        // value is quoted, as in id='7'. When CampoRicerca is Null the stored text runs as it is,
        // with neither condition nor Ordine.
        QString sql = testo(*query, "testoquery");
        const QVariant campoRicerca = query->value(QStringLiteral("CampoRicerca"));
        if (!sys::isNull(campoRicerca)) {
            const QVariant valore = valoreDelForm(link->value(QStringLiteral("campo")));
            const QString scritto = uguale(query->value(QStringLiteral("tipocampo")), "N")
                                        ? valoreNumerico(valore)
                                        : u'\'' + sys::quoteSql(sys::nullVuoto(valore)) + u'\'';
            sql += QStringLiteral(" and ") + campoRicerca.toString() + u'=' + scritto + u' ' +
                   testo(*query, "Ordine");
        }
        const app::RecordsetPtr righe = app->OpenRecordSet(sql);
        const app::RecordsetPtr viste = app->OpenRecordSetPreferenze(QStringLiteral("SELECT * FROM viste"));
        const app::RecordsetPtr operatori = app->OpenRecordSet(QStringLiteral("SELECT * FROM operatori"));
        std::unique_ptr<QObject> cerca(crea_(QStringLiteral("TivUpRicerca.Ricerca")));
        using com::setProperty;
        const QString percorso = app->Percorso();
        setProperty(cerca.get(), QStringLiteral("User"), app->User());
        setProperty(cerca.get(), QStringLiteral("Modulo"), testo(*query, "NomeVista"));
        setProperty(cerca.get(), QStringLiteral("Caption"), testo(*link, "Descrizioneestesa"));
        com::call(cerca.get(), QStringLiteral("Recordset"), {QVariant::fromValue(righe)});
        com::call(cerca.get(), QStringLiteral("RecordsetOperatori"), {QVariant::fromValue(operatori)});
        com::call(cerca.get(), QStringLiteral("RecordsetViste"), {QVariant::fromValue(viste)});
        setProperty(cerca.get(), QStringLiteral("CampoRicerca"), testo(*query, "campo"));
        setProperty(cerca.get(), QStringLiteral("PercorsoPers"), percorso + QStringLiteral("pers\\"));
        setProperty(cerca.get(), QStringLiteral("Percorso"), percorso);
        for (const char* interruttore : {"StatusBar", "Toolbar", "FilterBar", "WindowsState"})
            setProperty(cerca.get(), QString::fromLatin1(interruttore), 1);
        // Risposta is read as soon as this call returns, so the code counts on Ricerca lasting
        // until the user has chosen. The recordsets, view name and paths have to be set before it.
        com::call(cerca.get(), QStringLiteral("Ricerca"));
        const QString risposta = com::getProperty(cerca.get(), QStringLiteral("Risposta")).toString();
        const QString modulo = testo(*query, "Modulo");
        // Nothing picked, or a query that names no Modulo, ends here: the search was then just for
        // looking.
        if (modulo.isEmpty() || risposta.isEmpty())
            return;
        // The link names the library, while the query's Modulo serves as both its print code and
        // its export code.
        std::unique_ptr<QObject> estensione = avvia(dll, modulo, modulo, QString());
        // Despite its name, this column is passed on as the extension's CampoRicerca, the field in
        // which the picked Risposta is looked up. When it is Null, the extension created above is
        // released without Start.
        const QVariant parametri = query->value(QStringLiteral("Parametri"));
        if (sys::isNull(parametri))
            return;
        setProperty(estensione.get(), QStringLiteral("CampoRicerca"), parametri.toString());
        setProperty(estensione.get(), QStringLiteral("Risposta"), risposta);
        com::call(estensione.get(), QStringLiteral("Start"));
    } catch (const Error& e) {
        // Catches Error alone; other exceptions pass through to the caller. For key "Link:7" the
        // text has "->parametri:Link:7:" followed by the label's text, or by nothing when etiId is
        // null.
        ui::msgBox(QStringLiteral("Si è verificato un errore nella funzione CaricaEstensioniLink ") +
                       (ricerca ? QStringLiteral("Ricerca->parametri:") : QStringLiteral("->parametri:")) +
                       chiave + u':' + (etiId ? etiId->text() : QString()) + QStringLiteral("\r\r") +
                       QString::number(e.number()) + QStringLiteral(" - ") + e.description(),
                   ui::Critical, QStringLiteral("Tivorex"));
    }
}

} // namespace tiv::toolkit
