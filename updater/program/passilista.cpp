/*
 * Drives the download from the server's list to the last file. AggiornaProgramma requests the
 * list; ApriFileLista reads it, scans the installation and passes on to
 * VerificaAggiornamentiLista, which fills List3 with the rows to fetch; RicercaAggiornamenti then
 * starts one file per call and hands over to the commit after the last. Between these calls the
 * download client is at work, so progress is kept outside the methods: in server_, voci_,
 * ModoScaricamento and the current row of List3.
 */
#include "updater/program/passilista.h"

#include "platform/sys/paths.h"
#include "platform/ui/caption.h"
#include "platform/ui/messages.h"
#include "updater/core/estrazione.h"
#include "updater/core/installa.h"
#include "updater/core/lista.h"
#include "updater/core/server.h"
#include "updater/download/clientscaricamento.h"
#include "updater/download/formati.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace tiv::updara {

namespace {

// Updates are off during the refill, so the list is painted once and not for each row. Clearing
// also removes the current row, and RicercaAggiornamenti relies on this to begin at the first
// entry.
void riempi(QListWidget* lista, const QStringList& voci) {
    if (!lista)
        return;
    lista->setUpdatesEnabled(false);
    lista->clear();
    lista->addItems(voci);
    lista->setUpdatesEnabled(true);
}

} // namespace

PassiLista::PassiLista(QObject& finestra, StatoGuida& guida, updater::ClientScaricamento& client,
                       GanciLista ganci)
    : finestra_(finestra)
    , guida_(guida)
    , client_(client)
    , ganci_(std::move(ganci)) {}

QProgressBar* PassiLista::Bar1() const {
    return controllo<QProgressBar>(QStringLiteral("Bar1"));
}

QListWidget* PassiLista::lista(int n) const {
    return controllo<QListWidget>(QStringLiteral("List%1").arg(n));
}

// Nothing here takes the bold off again, so the stages already reached stay marked. An empty testo
// keeps the caption as it is.
void PassiLista::grassetto(int fase, const QString& testo) {
    if (QLabel* l = controllo<QLabel>(QStringLiteral("Ls1(%1)").arg(fase))) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        if (!testo.isEmpty())
            ui::setCaption(l, testo);
        l->repaint();
    }
}

void PassiLista::AggiornaProgramma() {
    // Each run starts from nothing: what an earlier run left in the lists is no part of this one.
    for (int n = 1; n <= 3; ++n)
        riempi(lista(n), {});
    // Kept in the member because RicercaAggiornamenti builds each file's address from it later,
    // long after this call has returned.
    server_ = serverAggiornamenti(stato().PercorsoInstallazione);
    if (server_.isEmpty()) {
        ui::msgBox(QStringLiteral("Server degli aggiornamenti non impostato."), ui::Exclamation);
        return;
    }
    if (auto* url = controllo<QLineEdit>(QStringLiteral("TextUrl")))
        url->setText(indirizzoLista(server_, canaleTest(*ganci_.registro)));
    if (QProgressBar* bar = Bar1())
        bar->setValue(1);
    grassetto(0);
    // Set before the click, since click() runs the button's handlers at once. Mode 1 means that
    // the list is being fetched, and scaricamentoFallito chooses its message by it.
    guida_.ModoScaricamento = 1;
    if (auto* scarica = controllo<QPushButton>(QStringLiteral("CmdScaricaFile")))
        scarica->click();
}

void PassiLista::ApriFileLista() {
    QProgressBar* bar = Bar1();
    if (bar)
        bar->setValue(2);
    const QString installazione = stato().PercorsoInstallazione;
    // No value means that there is no list to read; a value with rigaNonValida above 0 means that
    // a list arrived but was refused at that line. Both end the run here, before folders are
    // created or files compared.
    const std::optional<ListaAggiornamenti> letta = leggiLista(client_.NomeFile, installazione);
    if (!letta) {
        ui::msgBox(QStringLiteral("Lista degli aggiornamenti non scaricata: aggiornamento annullato."),
                   ui::Exclamation);
        return;
    }
    if (letta->rigaNonValida > 0) {
        // Nothing of a refused list is kept.
        QFile::remove(client_.NomeFile);
        ui::msgBox(QStringLiteral("Lista degli aggiornamenti non valida alla riga ") +
                       QString::number(letta->rigaNonValida),
                   ui::Exclamation);
        return;
    }
    creaCartelle(letta->cartelle, installazione);
    riempi(lista(1), letta->file);
    grassetto(1);

    QList<VoceLocale> voci;
    QString percorso = installazione;
    int FileCount = 0;
    int DirCount = 0;
    AvanzamentoScansione avanzamento;
    if (bar) {
        avanzamento.massimo = [bar](int m) { bar->setMaximum(m); };
        avanzamento.valore = [bar](int v) { bar->setValue(v); };
    }
    FindFilesAPI(percorso, installazione, FileCount, DirCount, voci, avanzamento);
    // The script an earlier update ran is current while the list offers the same one.
    if (const QString eseguito = scriptEseguito(installazione); !eseguito.isEmpty())
        voci.append(voceAttuale(eseguito));
    // Row i of List2 is built from entry i of voci. The comparison later returns positions in
    // voci_ and uses them as row numbers, so nothing may be sorted, skipped or added in between.
    QStringList locali;
    locali.reserve(voci.size());
    for (const VoceLocale& v : voci)
        locali.append(installazione + v.relativo + u',' + v.campi);
    riempi(lista(2), locali);
    voci_ = std::move(voci);
    if (bar)
        bar->setValue(3);
    VerificaAggiornamentiLista();
}

void PassiLista::VerificaAggiornamentiLista() {
    QListWidget* remota = lista(1);
    QListWidget* locale = lista(2);
    QListWidget* scaricare = lista(3);
    QProgressBar* bar = Bar1();
    if (remota)
        remota->hide();
    if (locale)
        locale->hide();
    QStringList righe;
    for (int i = 0; remota && i < remota->count(); ++i)
        righe.append(remota->item(i)->text());
    // The comparison reports row positions, so the bar runs over the number of rows with two steps
    // to spare: 10 rows give a maximum of 12.
    if (bar)
        bar->setMaximum(int(righe.size()) + 2);
    auto* frame1 = controllo<QGroupBox>(QStringLiteral("Frame1"));
    if (frame1) {
        frame1->setTitle(QStringLiteral("Analisi in corso"));
        frame1->repaint();
    }
    if (QLabel* l = controllo<QLabel>(QStringLiteral("Ls1(1)")))
        l->repaint();
    auto* avanti = controllo<QPushButton>(QStringLiteral("CmdAvanti"));
    if (avanti)
        avanti->setEnabled(false);

    QList<int> rimasti;
    // Compares the server's rows with the local entries. The result holds the rows to download;
    // rimasti receives positions in voci_ whose rows are to stay in List2.
    const QStringList daScaricare = confronta(righe, voci_, &rimasti, [bar](int i) {
        if (bar)
            bar->setValue(i);
    });
    if (locale) {
        QStringList restano;
        restano.reserve(rimasti.size());
        // The texts are copied out before riempi runs, because clearing the list deletes the items
        // they come from.
        for (const int i : rimasti)
            restano.append(locale->item(i)->text());
        riempi(locale, restano);
    }
    // List2 has just been shortened, so positions in voci_ no longer match its rows; the entries
    // are dropped.
    voci_.clear();
    riempi(scaricare, daScaricare);

    if (frame1)
        frame1->setTitle(QStringLiteral("Avanzamento globale aggiornamenti"));
    if (avanti)
        avanti->setEnabled(true);
    if (bar)
        bar->setValue(4);
    // From here on a failed download concerns a single file and no longer the list.
    guida_.ModoScaricamento = 2;
    if (!daScaricare.isEmpty()) {
        if (bar) {
            // From here the bar counts files. The value goes down first, because a maximum below
            // the current value would make QProgressBar reset itself.
            bar->setValue(0);
            bar->setMaximum(int(daScaricare.size()));
        }
        RicercaAggiornamenti();
        return;
    }
    ui::msgBox(QStringLiteral("Non sono disponibili aggiornamenti. Il sistema risulta aggiornato."),
               ui::Information);
    if (bar)
        bar->setValue(bar->maximum());
    // With nothing to fetch the commit is skipped and the wizard goes straight to its final page.
    QMetaObject::invokeMethod(&finestra_, "CmdAvanti_Click");
}

void PassiLista::RicercaAggiornamenti() {
    QListWidget* scaricare = lista(3);
    if (!scaricare || scaricare->count() == 0)
        return;
    QProgressBar* bar = Bar1();
    // The current row is the only record of how far the run has come, -1 before the first file.
    // With three rows the calls move it to 0, 1 and 2; a fourth call finds it on the last row and
    // goes to the commit instead.
    const int corrente = scaricare->currentRow();
    if (corrente == scaricare->count() - 1) {
        if (bar)
            bar->setValue(bar->maximum());
        if (ganci_.CopiaFileFine)
            ganci_.CopiaFileFine();
        return;
    }
    scaricare->setCurrentRow(corrente + 1);
    if (bar)
        bar->setValue(bar->value() + 1);
    const QString riga = scaricare->currentItem()->text();
    // corrente is still the row before the move, so the number shown adds one for the move and one
    // for counting from 1: the first file has corrente -1 and reads "1 di 3".
    grassetto(2, QStringLiteral("Scaricamento In corso: ") + QString::number(corrente + 2) +
                     QStringLiteral(" di ") + QString::number(scaricare->count()));
    const QString relativo = percorsoRelativo(riga);
    if (auto* fProgress = controllo<QGroupBox>(QStringLiteral("FProgress")))
        fProgress->setTitle(relativo);

    const QString indirizzo = indirizzoFile(server_, canaleTest(*ganci_.registro), relativo);
    if (auto* url = controllo<QLineEdit>(QStringLiteral("TextUrl")))
        url->setText(indirizzo);
    for (const char* nome : {"lblTaille", "lblRecu"})
        if (QLabel* l = controllo<QLabel>(QLatin1String(nome)))
            l->clear();
    if (indirizzo.trimmed().isEmpty()) {
        ui::msgBox(QStringLiteral("Non inserito l'indirizzo Url!!!"));
        return;
    }
    // Extract_URL gets a copy, so indirizzo is still whole for the https test below.
    QString copia = indirizzo;
    client_.HostUrl = updater::Extract_URL(copia, client_.PercorsoUrl);
    if (client_.HostUrl.isEmpty() && client_.PercorsoUrl.isEmpty()) {
        ui::msgBox(QStringLiteral("Problema con lo scaricamento. Azione Fallita"));
        return;
    }
    client_.Https = indirizzo.trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    // The local name is the listed name as it is; only the address is escaped. The archive of UpdaraS.exe or
    // PatchUpdate.exe arrives below the staging folder instead, so that one cut short by the end of the
    // program never waits in temp/ for the shell: the next start clears the staging.
    const QString installazione = stato().PercorsoInstallazione;
    const VoceAggiornamento voce = leggiVoce(riga, installazione);
    if (voce.tipo == VoceAggiornamento::File) {
        client_.NomeFile = sys::resolvePath(installazione, QStringLiteral("temp")) + u'/' + nomeFile(riga) +
                           QStringLiteral(".zip");
    } else {
        // mkpath also creates missing parent folders and accepts a folder that already exists, so
        // it can run before each such download.
        QDir().mkpath(cartellaNuovi(installazione));
        client_.NomeFile =
            cartellaNuovi(installazione) + archivioTenuto(voce.tipo) + QStringLiteral(".scaricamento");
    }
    // An earlier archive with content is removed before the new one arrives under the same name; a
    // missing or empty one needs no step.
    const QFileInfo vecchio(client_.NomeFile);
    if (vecchio.isFile() && vecchio.size() > 0)
        QFile::remove(client_.NomeFile);
    // Host, path, https flag and local name are set by now, and they have to be, since this call
    // starts the transfer with them.
    client_.ApriConnessione();
    if (auto* picture = controllo<QLabel>(QStringLiteral("Picture1")))
        picture->clear();
}

// A lost list ends the run with a box, since without it there is nothing to compare. A lost file
// is only logged, with its path and the reason: its row stays in List3, so the commit still
// receives it and decides about the whole update. Going on to the next file is left to the caller.
void PassiLista::scaricamentoFallito(const QString& motivo) {
    if (guida_.ModoScaricamento == 1) {
        ui::msgBox(QStringLiteral("Lista degli aggiornamenti non scaricata: aggiornamento annullato."),
                   ui::Exclamation);
        return;
    }
    QListWidget* scaricare = lista(3);
    if (guida_.ModoScaricamento == 2 && scaricare && scaricare->currentItem())
        registraErrore(stato().PercorsoInstallazione, QStringLiteral("scaricamento non riuscito di ") +
                                                          percorsoRelativo(scaricare->currentItem()->text()) +
                                                          QStringLiteral(": ") + motivo);
}

} // namespace tiv::updara
