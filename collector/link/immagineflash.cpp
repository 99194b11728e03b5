/*
 * Builds the flash image in memory from a run of bank files and reports whether it can be
 * programmed. `carica` resets the image, splits each file into lines and hands them to `riga`,
 * which decodes and checks one record before `memorizza` copies its bytes and moves the end of the
 * image. A bad record does not stop the loading: the remaining lines are still read, so one pass
 * reports every refusal, and the outcome is decided at the end. The image may therefore be partly
 * filled when the result is not `Pronta`.
 */
#include "collector/link/immagineflash.h"

#include "platform/sys/paths.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tiv::collector {

namespace {

const QString ChecksumErrato = QStringLiteral("checksum errato");
const QString RecordTroncato = QStringLiteral("record troncato");
const QString FuoriImmagine = QStringLiteral("indirizzo fuori immagine");

int cifra(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// `LeggiByteHex` over the whole record: the reason of a refusal at an odd count of digits (the record was
// cut) or at a character that is no digit (a damaged record), else empty.
QString leggiByteHex(QByteArrayView testo, QByteArray& byte) {
    if (testo.size() % 2 != 0)
        return RecordTroncato;
    byte.resize(testo.size() / 2);
    for (qsizetype i = 0; i < byte.size(); ++i) {
        const int alto = cifra(testo[2 * i]);
        const int basso = cifra(testo[2 * i + 1]);
        if (alto < 0 || basso < 0)
            return ChecksumErrato;
        byte[i] = static_cast<char>(alto * 16 + basso);
    }
    return {};
}

// The sum modulo 256. Each byte goes through `quint8` because a signed `char` would add values
// above 127 as negative numbers.
quint8 somma(QByteArrayView byte) {
    unsigned s = 0;
    for (char c : byte)
        s += static_cast<quint8>(c);
    return static_cast<quint8>(s);
}

// Reads the address with its high byte first: 12 34 in hex gives 18 * 256 + 52 = 4660. Four bytes
// are the most that fit the result.
quint32 indirizzo(QByteArrayView byte) {
    quint32 a = 0;
    for (char c : byte)
        a = a * 256 + static_cast<quint8>(c);
    return a;
}

} // namespace

ImmagineFlash::ImmagineFlash() {
    azzera();
}

void ImmagineFlash::azzera() {
    dati_.fill(char(255), Dimensione);
    fineImmagine_ = 0;
}

QString ImmagineFlash::nomeBanco(const QString& base, int banco) {
    return base + QStringLiteral(".h") + QStringLiteral("%1").arg(banco, 2, 10, QLatin1Char('0'));
}

// Does no bounds check of its own, so the caller must have compared the end of the data with
// `Dimensione`. The end of the image only grows, which lets records come in any order; one counted
// byte at address 0 sets it to 2.
void ImmagineFlash::memorizza(qint64 inizio, QByteArrayView byte, bool conta) {
    std::copy(byte.begin(), byte.end(), dati_.begin() + inizio);
    const qint64 n = byte.size();
    if (conta && fineImmagine_ < inizio + 2 * n - 1)
        fineImmagine_ = inizio + 2 * n;
}

QString ImmagineFlash::riga(QByteArrayView testo, int banco, bool& valida) {
    QByteArray byte;
    if (testo.startsWith(':')) {
        if (QString rifiuto = leggiByteHex(testo.sliced(1), byte); !rifiuto.isEmpty())
            return rifiuto;
        // Five bytes surround the data: count, two of address, type and checksum.
        // `:02001000AB1231` decodes to 7 bytes, 5 + 2, and they add up to 256, so `somma` gives 0.
        if (byte.size() < 5 || byte.size() != 5 + static_cast<quint8>(byte[0]))
            return RecordTroncato;
        if (somma(byte) != 0)
            return ChecksumErrato;
        // Records of other types are checked but store nothing. The high part of the address comes
        // from the bank number alone: address 16 in bank 1 is 65552.
        if (byte[3] != 0)
            return {};
        const QByteArrayView dati = QByteArrayView(byte).sliced(4, byte.size() - 5);
        const qint64 inizio = qint64(banco) * 65536 + indirizzo(QByteArrayView(byte).sliced(1, 2));
        if (inizio + dati.size() > Dimensione)
            return FuoriImmagine;
        // Data made only of 255 equals the reset image, so it is stored without extending the
        // range to program.
        const bool conta = std::any_of(dati.begin(), dati.end(), [](char c) { return quint8(c) != 255; });
        memorizza(inizio, dati, conta);
        valida = true;
        return {};
    }
    // Returning the length, a text that starts with a digit, lets `carica` tell a foreign line
    // from a damaged record. A text line that happens to start with S is still judged as a record.
    if (testo.size() < 2 || (testo[0] != 'S' && testo[0] != 's'))
        return QString::number(testo.size());
    if (QString rifiuto = leggiByteHex(testo.sliced(2), byte); !rifiuto.isEmpty())
        return rifiuto;
    if (byte.isEmpty() || byte.size() != 1 + static_cast<quint8>(byte[0]))
        return RecordTroncato;
    // The checksum is the complement of the sum of the bytes before it. In `S1050010AB122D` they
    // add up to 210, and 255 - 210 is 45, hex 2D.
    if (static_cast<quint8>(~somma(QByteArrayView(byte).first(byte.size() - 1))) != quint8(byte.back()))
        return ChecksumErrato;
    const char tipo = testo[1];
    if (tipo < '1' || tipo > '3')
        return {};
    // Types 1, 2 and 3 carry 2, 3 and 4 address bytes. The address is absolute, so the bank number
    // is not added.
    const qsizetype lunghezzaIndirizzo = tipo - '0' + 1;
    if (byte.size() < 2 + lunghezzaIndirizzo)
        return RecordTroncato;
    const qint64 inizio = indirizzo(QByteArrayView(byte).sliced(1, lunghezzaIndirizzo));
    const QByteArrayView dati =
        QByteArrayView(byte).sliced(1 + lunghezzaIndirizzo, byte.size() - 2 - lunghezzaIndirizzo);
    if (inizio + dati.size() > Dimensione)
        return FuoriImmagine;
    memorizza(inizio, dati, true);
    valida = true;
    return {};
}

ImmagineFlash::Esito ImmagineFlash::carica(const QString& cartella, const QString& base, int banchi,
                                           const std::function<void(const QString&)>& stato) {
    stato(QStringLiteral("Init internal memory..."));
    azzera();
    banchi = numeroBanchi(banchi);
    bool nonValida = false;
    bool conDati = false;
    for (int i = 0; i < banchi; ++i) {
        const QString percorso = sys::resolvePath(cartella, nomeBanco(base, i));
        QFile file(percorso);
        if (!QFileInfo(percorso).isFile() || !file.open(QIODevice::ReadOnly)) {
            if (i == 0)
                stato(QStringLiteral("Error loading :") + percorso + QStringLiteral(" : does not exists!"));
            break;
        }
        stato(QStringLiteral("Loading :") + percorso);
        const QByteArray contenuto = file.readAll();
        qsizetype inizio = 0;
        // `numero` also advances on blank lines, so the reported number matches the line in the
        // file. A last line without a line feed is read too.
        for (int numero = 1; inizio < contenuto.size(); ++numero) {
            qsizetype fine = contenuto.indexOf('\n', inizio);
            if (fine < 0)
                fine = contenuto.size();
            QByteArrayView testo = QByteArrayView(contenuto).sliced(inizio, fine - inizio);
            inizio = fine + 1;
            while (!testo.isEmpty() && (testo.back() == '\r' || testo.back() == ' ' || testo.back() == '\t'))
                testo.chop(1);
            if (testo.isEmpty())
                continue;
            bool memorizzata = false;
            const QString rifiuto = riga(testo, i, memorizzata);
            conDati = conDati || memorizzata;
            if (rifiuto.isEmpty())
                continue;
            // Only a refused record spoils the image; a line that is no record is reported and
            // skipped.
            const bool record = !rifiuto.at(0).isDigit();
            nonValida = nonValida || record;
            stato(QStringLiteral("Error in <") + percorso + QStringLiteral("> file: read [") +
                  QString::number(numero) + QStringLiteral("]=") +
                  QString::fromLatin1(testo.first(std::min<qsizetype>(40, testo.size()))) +
                  QStringLiteral("(") + rifiuto + QStringLiteral(")"));
        }
    }
    if (nonValida)
        return Esito::NonValida;
    // Records holding nothing but 255 set `conDati` yet leave the end at 0, and this counts as no
    // data.
    if (!conDati || fineImmagine_ < 2)
        return Esito::NessunDato;
    return Esito::Pronta;
}

} // namespace tiv::collector
