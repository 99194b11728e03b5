/*
 * Looks up values in the driver's configuration file and checks serial settings and file names. A
 * lookup reads the file again and takes the first line that answers, so no state is kept between
 * calls and the order of the lines matters. The setting check works on a value already looked up;
 * it refuses by false or, for one malformed form, by an exception that callers must expect.
 */
#include "collector/link/configurazione.h"

#include "collector/link/errori.h"
#include "collector/link/numeri.h"
#include "platform/sys/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

namespace tiv::collector {

namespace {

// Latin-1 letters from 0xE0 to 0xFE lie 32 above their capitals, except 0xF7, the division sign:
// 0xE9 becomes 0xC9.
char maiuscola(char c) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return static_cast<char>(u - 32);
    return c;
}

// The value of an answering line: from the character after "name=" to the first blank, a first tab there
// read as a blank.
QString valore(QString riga, qsizetype lunghezzaNome) {
    const qsizetype s = lunghezzaNome + 1;
    // One replacement is enough, as the value ends at this tab or at an earlier blank.
    const qsizetype tab = riga.indexOf(u'\t', s);
    if (tab >= 0)
        riga[tab] = u' ';
    if (s >= riga.size())
        return {};
    const qsizetype blank = riga.indexOf(u' ', s);
    return blank < 0 ? riga.mid(s) : riga.mid(s, blank - s);
}

} // namespace

QString gestSetupRda(const QString& file, const QString& chiave) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw erroreDi(errore::FileNonTrovato, file);
    // The file is read whole and its lines scanned in place: only the answering line becomes a text.
    const QByteArray testo = f.readAll();
    const QByteArray key = chiave.toUpper().toLatin1();
    const char* p = testo.constData();
    const char* const fine = p + testo.size();
    while (p < fine) {
        const char* a = p;
        while (p < fine && *p != '\n' && *p != '\r')
            ++p;
        const char* const b = p;
        // CR, LF and CR LF each end one line; empty lines in between hold no "=" and are passed
        // over.
        if (p < fine && *p == '\r')
            ++p;
        if (p < fine && *p == '\n')
            ++p;
        const char* uguale = static_cast<const char*>(std::memchr(a, '=', static_cast<size_t>(b - a)));
        if (!uguale || uguale == a)
            continue;
        const char* n0 = a;
        const char* n1 = uguale;
        while (n0 < n1 && *n0 == ' ')
            ++n0;
        while (n1 > n0 && n1[-1] == ' ')
            --n1;
        const qsizetype lunghezza = n1 - n0;
        // A name shorter than the key can answer: a line "TIME=7" ahead of "TimePolling=9" gives 7
        // for TimePolling.
        if (lunghezza > key.size())
            continue;
        bool risponde = true;
        for (qsizetype i = 0; i < lunghezza && risponde; ++i)
            risponde = maiuscola(n0[i]) == key[i];
        if (risponde)
            return valore(QString::fromLatin1(a, b - a), lunghezza);
    }
    return {};
}

bool verificaImpostazioniCOM(const QString& testo) {
    const qsizetype c1 = testo.indexOf(u',');
    if (c1 < 0)
        return false;
    const qsizetype c2 = testo.indexOf(u',', c1 + 1);
    // In openKemb this error is logged and counts as a refusal, since the result stays false.
    if (c2 < 0)
        throw Error::standard(err::InvalidCall);
    const double baud = numeroIniziale(QStringView(testo).mid(c1 + 1, c2 - c1 - 1));
    if (baud != 1200 && baud != 2400 && baud != 9600 && baud != 19200 && baud != 38400 && baud != 57600 &&
        baud != 115200)
        return false;
    const qsizetype c3 = testo.indexOf(u',', c2 + 1);
    if (c3 < 0)
        return false;
    const QString parita = senzaSpazi(testo.mid(c2 + 1, c3 - c2 - 1)).toUpper();
    if (parita != u"N" && parita != u"E" && parita != u"O" && parita != u"S" && parita != u"M" &&
        parita != u"PE")
        return false;
    const qsizetype c4 = testo.indexOf(u',', c3 + 1);
    if (c4 < 0)
        return false;
    const double bit = numeroIniziale(QStringView(testo).mid(c3 + 1, c4 - c3 - 1));
    if (bit != 7 && bit != 8)
        return false;
    // Everything after the fourth comma is compared, so a further field is refused: "1,x" is
    // neither "1" nor "2".
    const QString stop = senzaSpazi(testo.mid(c4 + 1));
    return stop == u"1" || stop == u"2";
}

bool fileExist(const QString& cartella, const QString& nome) {
    if (nome.trimmed().isEmpty())
        return false;
    const QString percorso = sys::resolvePath(cartella, nome);
    // A plain name must be a regular file; a folder of that name does not count.
    if (!nome.contains(u'*') && !nome.contains(u'?'))
        return QFileInfo(percorso).isFile();
    const QFileInfo info(percorso);
    const QDir dir = info.dir();
    // The pattern covers the last part of the path and must match a whole name: "*.OB3" takes
    // "a.ob3" but not "a.ob3.bak".
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(info.fileName()),
                                     QRegularExpression::CaseInsensitiveOption);
    const QStringList files = dir.entryList(QDir::Files);
    for (const QString& f : files)
        if (pattern.match(f).hasMatch())
            return true;
    return false;
}

} // namespace tiv::collector
