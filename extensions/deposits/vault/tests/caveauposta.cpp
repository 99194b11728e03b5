// A workstation that takes money from the vault to the bank, for the test that runs two of them at once on
// one company:
//
//     caveauposta <installation folder> <company code> <yyyy-MM-dd> <amount>
//
// It logs in as the shell does and reads the vault's value as the form does before a save. When the amount is
// within it, it writes "pronto" on standard output and waits for a line on standard input, so that the test
// releases every workstation at the same moment, and then posts a Contanti deposit of the amount through the
// vault posting. Every message box goes to standard error. The exit code is 0 when the deposit was written, 1
// when the posting wrote nothing, 2 when it cannot log in or the value read first is below the amount.

#include "appobject/tests/postazione.h"
#include "extensions/deposits/vault/frmversamenti.h"

#include <QApplication>
#include <QDate>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 5) {
        std::fputs("caveauposta <folder> <company> <yyyy-MM-dd> <amount>\n", stderr);
        return 2;
    }
    tiv::app::test::Postazione postazione(args.at(1), args.at(2));
    tiv::app::ApplicazioneInterface* app = postazione.app();
    if (!app)
        return postazione.fine(2);
    const QDate giorno = QDate::fromString(args.at(3), Qt::ISODate);
    const tiv::Money importo = tiv::Money::fromUnits(args.at(4).toLongLong() * tiv::Money::Scale);
    tiv::versamenti::PostaVersamento posta(*app, tiv::caveau::varianteCaveau().registrazione);
    const auto valore = posta.saldo(giorno);
    if (!valore || importo > *valore)
        return postazione.fine(2);

    std::fputs("pronto\n", stdout);
    std::fflush(stdout);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return postazione.fine(2);
    in.readLine();
    const auto esito = posta.SalvaRegistrazione({0, giorno, 0, importo, QStringLiteral("L'1")});
    return postazione.fine(esito == tiv::versamenti::Esito::Registrata ? 0 : 1);
}
