#include "collector/link/configurazione.h"

#include "collector/link/errori.h"
#include "collector/link/numeri.h"
#include "platform/sys/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tiv::collector {

QString gestSetupRda(const QString& file, const QString& chiave) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw erroreDi(errore::FileNonTrovato, file);
    const QString key = chiave.toUpper();
    while (!f.atEnd()) {
        QString line = QString::fromLatin1(f.readLine());
        while (line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype p = line.indexOf(u'=');
        if (p < 1)
            continue;
        const QString name = senzaSpazi(line.left(p)).toUpper();
        if (!key.startsWith(name))
            continue;
        const qsizetype s = name.size() + 1; // the position after "name=", 0-based
        const qsizetype tab = line.indexOf(u'\t', s);
        if (tab >= 0)
            line[tab] = u' ';
        if (s >= line.size())
            return {};
        const qsizetype blank = line.indexOf(u' ', s);
        return blank < 0 ? line.mid(s) : line.mid(s, blank - s);
    }
    return {};
}

bool verificaImpostazioniCOM(const QString& testo) {
    const qsizetype c1 = testo.indexOf(u',');
    if (c1 < 0)
        return false;
    const qsizetype c2 = testo.indexOf(u',', c1 + 1);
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
    const QString stop = senzaSpazi(testo.mid(c4 + 1));
    return stop == u"1" || stop == u"2";
}

bool fileExist(const QString& cartella, const QString& nome) {
    if (nome.trimmed().isEmpty())
        return false;
    const QString percorso = sys::resolvePath(cartella, nome);
    if (!nome.contains(u'*') && !nome.contains(u'?'))
        return QFileInfo(percorso).isFile();
    const QFileInfo info(percorso);
    const QDir dir = info.dir();
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(info.fileName()),
                                     QRegularExpression::CaseInsensitiveOption);
    const QStringList files = dir.entryList(QDir::Files);
    for (const QString& f : files)
        if (pattern.match(f).hasMatch())
            return true;
    return false;
}

} // namespace tiv::collector
