/*
 * Builds the names and paths of the terminals' exchange files, finds those files and makes
 * verified dated backups of them. Backslashes are read as slashes wherever a name may come from a
 * terminal. A backup takes two calls in order: the day's folder is made first, and its path, empty
 * on failure, goes to the copy, which refuses an empty one.
 */
#include "collector/link/scambio.h"

#include "platform/sys/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tiv::collector {

QString testoTerminale(int numero) {
    if (numero >= 0 && numero < 100)
        return QString::number(numero).rightJustified(2, u'0');
    return QString::number(numero);
}

// Only a whole path part equal to ".." counts, so "a..b" passes while "a\..\b" is refused. A colon
// is refused at any position.
bool fuoriCartella(const QString& nome) {
    if (nome.startsWith(u'/') || nome.startsWith(u'\\') || nome.contains(u':'))
        return true;
    const QStringList parti = QString(nome).replace(u'\\', u'/').split(u'/');
    return parti.contains(QStringLiteral(".."));
}

QString cartellaScambio(const QString& cartella) {
    QString s = sys::resolvePath(cartella, QStringLiteral("Vosko"));
    if (!s.endsWith(u'/'))
        s += u'/';
    return s;
}

QStringList fileCorrispondenti(const QString& cartella, const QString& modello) {
    QDir dir(cartella);
    QStringList file;
    // Without QDir::CaseSensitive the name filters match without regard to case.
    for (const QFileInfo& f :
         dir.entryInfoList({modello}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        file << f.filePath();
    return file;
}

bool esisteFile(const QString& percorso) {
    const QString p = QString(percorso).replace(u'\\', u'/');
    const qsizetype barra = p.lastIndexOf(u'/');
    const QString nome = barra < 0 ? p : p.mid(barra + 1);
    // A path ending in a slash has no last part to match and counts as not found.
    if (nome.isEmpty())
        return false;
    const QString cartella = barra < 0 ? QStringLiteral(".") : sys::resolvePath(QString(), p.left(barra + 1));
    return !fileCorrispondenti(cartella, nome).isEmpty();
}

QString cartellaRiserva(const QString& scambio, const QDate& giorno) {
    QString c = sys::resolvePath(scambio, QStringLiteral("%1/%2/%3/")
                                              .arg(giorno.year(), 4, 10, QChar(u'0'))
                                              .arg(giorno.month())
                                              .arg(giorno.day()));
    if (!c.endsWith(u'/'))
        c += u'/';
    return sys::makeFolder(c) ? c : QString();
}

namespace {

bool stessoContenuto(const QString& a, const QString& b) {
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    constexpr qint64 Blocco = 1 << 16;
    for (;;) {
        const QByteArray x = fa.read(Blocco);
        const QByteArray y = fb.read(Blocco);
        if (x != y)
            return false;
        // An empty read can mean the end or a read error, so equality holds only when both files
        // really stand at their end.
        if (x.isEmpty())
            return fa.atEnd() && fb.atEnd();
    }
}

} // namespace

bool copiaDiRiserva(const QString& file, const QString& riserva, const QTime& ora) {
    if (riserva.isEmpty())
        return false;
    // "DATI.DXX" copied at 09:05:03 becomes "DATI.DXX09.05.03", and a second copy in that second
    // gets "_2" appended.
    const QString base = riserva + QFileInfo(file).fileName() + ora.toString(QStringLiteral("HH.mm.ss"));
    QString destinazione = base;
    // exists() follows links and is false for a dangling one, so links are tested separately.
    for (int n = 2; QFileInfo::exists(destinazione) || QFileInfo(destinazione).isSymLink(); ++n)
        destinazione = base + u'_' + QString::number(n);
    // QFile::copy never replaces an existing file.
    if (!QFile::copy(file, destinazione))
        return false;
    if (stessoContenuto(file, destinazione))
        return true;
    QFile::remove(destinazione);
    return false;
}

} // namespace tiv::collector
