#pragma once

// What the tests of the collection details file share: a record of the file built from its fields, and the
// columns of a machine row as the tests read them.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

namespace tiv::collector::test {

// A record of dettagli.S: 216 characters, each field given by its first position.
inline QByteArray record(const std::map<int, QString>& campi) {
    const std::map<int, int> lunghezze{{9, 5},    {14, 5},  {20, 14}, {34, 14}, {48, 14}, {62, 14},
                                       {76, 9},   {85, 9},  {94, 9},  {103, 9}, {115, 9}, {124, 9},
                                       {133, 10}, {143, 9}, {152, 9}, {161, 9}, {170, 9}, {179, 9},
                                       {188, 1},  {189, 9}, {198, 9}, {207, 9}};
    QByteArray r(216, ' ');
    for (const auto& [da, testo] : campi) {
        const QByteArray t = testo.toLatin1().rightJustified(lunghezze.at(da), ' ');
        r.replace(da - 1, t.size(), t);
    }
    return r + "\r\n";
}

// The columns of a machine row, of a machine and of a header as the tests read them.
inline const QString ColonneRiga = QStringLiteral(
    "IdTesta, LinkScheda, codarticolo, linkapparecchio, catapparecchio, descrizione, CodLocale, DataIncasso, "
    "tipoincasso, tipoCalcolo, CODcONCESSIONARIO, Contratto, codiceAzienda, Moltiplicatorein, "
    "moltiplicatoreout, parzialeIn, ParzialeOut, ContatoreIn, ContatoreOut, vecchiocontatorein, "
    "vecchiocontatoreout, Datavecchiocontatore, tipoh1, tipoh2, tipoh3, LivelloH1, LivelloH2, LivelloH3, "
    "Hopperold1, Hopperold2, Hopperold3, variazionehopper, Cassetto, acconti, refillgestore, Refilllocale, "
    "Ammanchi, monetaaggiunta, banconoteRitirate, gettoni, importo, `In`, incassons, IncassoVs, PercLocale, "
    "PREU, aams, rete, TotaleTasse, percpreu, percaams, percrete, "
    "tiporete, Chiuso, IdChiusura, iddata, idOperatore");
// The reads of the tests on a fixture of the application object's tests (its righe()).
template <typename Base> class LettureDettagli : public Base {
protected:
    QStringList riga(qint64 testa, qint64 macchina) {
        return this->righe(QStringLiteral("select %1 from NoteIncassi where IdTesta = %2 and LinkScheda = %3")
                               .arg(ColonneRiga)
                               .arg(testa)
                               .arg(macchina));
    }
    // A machine's last collection, meters and hoppers.
    QString statoMacchina(qint64 id) {
        return this
            ->righe(QStringLiteral("select UltimoIncasso, CnTotIn, CnTotOut, AttualeH1, AttualeH2, AttualeH3 "
                                   "from Apparecchi where ID = %1")
                        .arg(id))
            .join(u'/');
    }
    // Whether the rows of an advance or refill header are closed, and by which header.
    QString chiusura(qint64 id) {
        return this
            ->righe(QStringLiteral("select Chiuso, IdChiusura from NoteIncassi where IdTesta = %1").arg(id))
            .join(u'/');
    }
    // The journal lines of a header: Descrizione|Dare|Avere|idOperatore, by account.
    QStringList linee(qint64 id) {
        return this->righe(QStringLiteral("select Descrizione, Dare, Avere, idOperatore from NoteRighe where "
                                          "IdTesta = %1 order by CodConto")
                               .arg(id));
    }
};

} // namespace tiv::collector::test
