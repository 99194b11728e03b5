#pragma once

// The per-machine forms' test company with the bank and vault roles of the account association (Banca
// "01.01.20", CassaCaveau "01.01.14"), and helpers to lay journal rows and read the VER headers back.

#include "toolkit/keypadform/formtastiera.h"
#include "toolkit/machineform/tests/giornofixture.h"

namespace tiv::versamenti::test {

inline const QDate Oggi = apparecchigiorno::test::Oggi;

class VersamentiTest : public apparecchigiorno::test::GiornoTest {
protected:
    void SetUp() override;

    // A header of the code on the day with Annotazioni (Null when empty) and Pos, closed by cash day
    // `chiuso` when not 0. Gives its id.
    qint64 intestazione(const QString& causale, QDate giorno, const QString& annotazioni, const QString& pos,
                        qint64 chiuso = 0);
    // A line of the header: "Descrizione", account, Dare and Avere as SQL values ("null" allowed).
    void linea(qint64 idTesta, const QString& descrizione, const QString& conto, const QString& dare,
               const QString& avere);
    // A CAV header of the day with one line of `dare` in Dare on the vault account.
    void caveau(QDate giorno, const QString& dare);

    // The VER headers: id|Descrizione|Annotazioni|CodLocale|IdOperatore|Chiuso|Import|Pos.
    QStringList teste();
    // The header's lines, in id order: Descrizione|Dare|Avere|CodConto.
    QStringList linee(qint64 idTesta);
    // Dare and Avere of the header's lines, and its Pos, as "dare|avere|pos".
    QString bilancio(qint64 idTesta);
    qint64 ultimaTesta();

    // The keypad keys of those captions clicked, each enabled ("Annulla" for the clearing key).
    static void tasti(tastiera::FormTastiera& f, const QStringList& nomi);
    // The recording stand-in of the search component registered; what it noted at its last search, and the
    // answer it gives to the next.
    static void standIn();
    QString registro();
    void rispondi(const QString& risposta);
};

} // namespace tiv::versamenti::test
