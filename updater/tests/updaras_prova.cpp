// The updater as bin/UpdaraS runs it, for the tests that start it from its own command line: the same
// start-up and wizard, with every box written to standard output as one line ("box|title|buttons|icon|text",
// each CR shown as "\r") and answered by its default button, so that none waits for a hand. Once the wizard
// is shown it writes "finestra|<caption>|<installation folder>"; each line then read from standard input
// names a button of the wizard to click ("CmdAnnulla"). The download chain is the program's, with the final
// copy written as "CopiaFileFine" and each caption of the download stage Ls1(2) as "fase|<caption>".

#include "platform/ui/messages.h"
#include "updater/program/aggiornamento.h"
#include "updater/program/catenascaricamento.h"
#include "updater/program/frmaggiornamento.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void scrivi(const QString& riga) {
    std::fputs(qPrintable(riga + u'\n'), stdout);
    std::fflush(stdout);
}

class BoxScritti : public tiv::ui::MessageBackend {
public:
    int showMessage(const tiv::ui::MessageRequest& r) override {
        QString testo = r.text;
        testo.replace(u'\r', QLatin1String("\\r"));
        scrivi(QStringLiteral("box|%1|%2|%3|%4").arg(r.title).arg(r.buttons).arg(r.icon).arg(testo));
        return r.defaultAnswer;
    }
    QString askInput(const tiv::ui::InputRequest&) override { return {}; }
};

// Writes the captions of a label as it paints them, each change once.
class Didascalie : public QObject {
public:
    explicit Didascalie(QLabel* l)
        : l_(l) {
        l->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && l_->text() != ultima_) {
            ultima_ = l_->text();
            scrivi(QStringLiteral("fase|") + ultima_);
        }
        return false;
    }

private:
    QLabel* l_;
    QString ultima_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    tiv::ui::setProgramTitle(QStringLiteral("UpdaraS"));
    BoxScritti boxes;
    tiv::ui::setMessageBackend(&boxes);

    tiv::updara::OpzioniAvvio opzioni;
    opzioni.riga = QCoreApplication::arguments().mid(1).join(u' ');
    opzioni.cartellaProgramma = QCoreApplication::applicationDirPath();
    opzioni.versione = QStringLiteral(TIV_UPDARAS_VERSION);
    tiv::updara::GanciLista ganci;
    ganci.CopiaFileFine = [] { scrivi(QStringLiteral("CopiaFileFine")); };
    opzioni.catena = tiv::updara::catenaScaricamento({}, ganci);

    std::unique_ptr<QSocketNotifier> comandi;
    std::unique_ptr<Didascalie> didascalie;
    const int esito = tiv::updara::eseguiUpdaraS(opzioni, [&](tiv::updara::FrmAggiornamento& finestra) {
        scrivi(QStringLiteral("finestra|%1|%2")
                   .arg(finestra.windowTitle(), tiv::updara::stato().PercorsoInstallazione));
        if (auto* fase = finestra.findChild<QLabel*>(QStringLiteral("Ls1(2)")))
            didascalie = std::make_unique<Didascalie>(fase);
        comandi = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(comandi.get(), &QSocketNotifier::activated, &finestra, [&finestra, &comandi] {
            char riga[256];
            const ssize_t n = ::read(STDIN_FILENO, riga, sizeof riga - 1);
            if (n <= 0) {
                comandi->setEnabled(false);
                return;
            }
            for (const QByteArray& nome : QByteArray(riga, int(n)).split('\n'))
                if (auto* b = finestra.findChild<QAbstractButton*>(QString::fromLatin1(nome.trimmed())))
                    b->click();
        });
    });
    tiv::ui::setMessageBackend(nullptr);
    return esito;
}
