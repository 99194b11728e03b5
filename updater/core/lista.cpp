/*
 * Checks the lines of an update list, walks the installation into entries of the same textual
 * shape, and picks the listed files that have no equal entry on disk. The two sides meet as plain
 * strings, local path plus ",size,date,", compared in lower case, so the scan and the list must
 * format these fields alike to the last character. leggiLista admits a line after percorsoValido
 * has accepted its path; the later functions cut such lines at "," and "|" without checking them
 * again. The address functions turn the same listed paths into locations on the server.
 */
#include "updater/core/lista.h"

#include "platform/sys/paths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

namespace tiv::updara {

namespace {

// Longer lines are no line of a list: no path of the installation comes near.
constexpr qsizetype rigaMassima = 32 * 1024;

// A signed 32-bit number in decimal.
bool numero32(QStringView testo) {
    // Eleven characters fit the longest value, "-2147483648", and keep toLongLong far from
    // overflow; the range itself is tested at the end.
    if (testo.isEmpty() || testo.size() > 11)
        return false;
    qsizetype i = (testo[0] == u'-' || testo[0] == u'+') ? 1 : 0;
    if (i == testo.size())
        return false;
    // Digits are checked one by one because toLongLong would also accept blanks around the number.
    for (qsizetype j = i; j < testo.size(); ++j)
        if (testo[j] < u'0' || testo[j] > u'9')
            return false;
    bool ok = false;
    const qlonglong n = testo.toLongLong(&ok);
    return ok && n >= -2147483648LL && n <= 2147483647LL;
}

bool data(QStringView testo) {
    // The length test refuses short forms such as "5/3/2024"; isValid refuses days that do not
    // exist, such as 31/02/2024.
    return testo.size() == 10 && QDate::fromString(testo.toString(), QStringLiteral("dd/MM/yyyy")).isValid();
}

bool rigaDiFile(const QString& riga, const QString& installazione) {
    // "\bin\X.exe,1200,05/03/2024,|31,-7" splits into three fields before ",|" and two after it. A
    // "," inside the path would give four fields, so such a line is refused.
    const qsizetype barra = riga.indexOf(QLatin1String(",|"));
    if (barra < 0)
        return false;
    const QList<QStringView> campi = QStringView(riga).left(barra).split(u',');
    const QList<QStringView> metà = QStringView(riga).mid(barra + 2).split(u',');
    return campi.size() == 3 && metà.size() == 2 && numero32(campi[1]) && data(campi[2]) &&
           numero32(metà[0]) && numero32(metà[1]) && percorsoValido(campi[0].toString(), installazione);
}

bool rigaDiCartella(const QString& riga, const QString& installazione) {
    // A file line of size 0 also holds ",0,", so leggiLista has to try rigaDiFile first. The
    // search starts at 1 so that at least one character of path comes before the match.
    return riga.indexOf(QLatin1String(",0,"), 1) > 0 &&
           percorsoValido(riga.left(riga.indexOf(u',')), installazione);
}

// The installation's name for a listed path ("\bin\X.exe" is bin/X). The comparison ignores letter case,
// so the spelling on disk is not looked up.
QString percorsoLocale(const QString& relativo) {
    return sys::programName(relativo.mid(1));
}

// Lists one folder completely, closes it, then descends, so a deep tree does not hold a descriptor
// open per level. A folder that cannot be opened is passed over without a report.
void scansiona(QString& percorso, const QString& installazione, int& FileCount, int& DirCount,
               QList<VoceLocale>& voci, const AvanzamentoScansione& avanzamento) {
    if (!percorso.endsWith(u'/'))
        percorso += u'/';
    int attività = 0;
    const QByteArray cartella = QFile::encodeName(percorso);
    DIR* d = ::opendir(cartella.constData());
    if (!d)
        return;
    QStringList sottocartelle;
    // Paths are cut and joined by plain concatenation: with "/opt/app/" as installation,
    // "/opt/app/bin/" leaves "bin/". This needs `installazione` to end in "/" and to be the start
    // of `percorso`.
    const QString relativoCartella = percorso.mid(installazione.size());
    while (const dirent* voce = ::readdir(d)) {
        if (std::strcmp(voce->d_name, ".") == 0 || std::strcmp(voce->d_name, "..") == 0)
            continue;
        // The counter runs from 1 to 2000, then goes back to 0. It is local to the call, so it
        // starts again in each folder.
        if (++attività > 2000)
            attività = 0;
        if (avanzamento.valore)
            avanzamento.valore(attività);
        struct stat info {};
        // lstat describes the link itself, so a link to a folder is not taken for a folder and
        // cannot lead the walk into a loop. An entry that vanished since readdir is skipped before
        // it is counted.
        if (::lstat((cartella + voce->d_name).constData(), &info) != 0)
            continue;
        QString nome = QFile::decodeName(voce->d_name);
        TroncaAlNul(nome);
        const bool èCartella = S_ISDIR(info.st_mode);
        if (èCartella) {
            sottocartelle.append(nome);
            ++DirCount;
        }
        // FileCount rises for folders too: two files and one subfolder add 3 to it and 1 to
        // DirCount. Excluded entries are counted as well, since the exclusion comes afterwards.
        ++FileCount;
        const QString relativo = relativoCartella + nome;
        // A top folder "temp" is itself listed, because "\temp" lacks the closing "\"; its
        // contents, such as "\temp\x", are left out.
        if (escluso(relativo))
            continue;
        struct tm giorno {};
        ::gmtime_r(&info.st_mtim.tv_sec, &giorno);
        char campi[48];
        // This must match the list's own spelling of size and date. A file of 3000000000 bytes
        // gives -1294967296, its low 32 bits read as signed.
        std::snprintf(campi, sizeof campi, "%d,%02d/%02d/%04d,",
                      èCartella ? 0 : qint32(quint32(quint64(info.st_size) & 0xffffffffu)), giorno.tm_mday,
                      giorno.tm_mon + 1, giorno.tm_year + 1900);
        voci.append({relativo, QString::fromLatin1(campi)});
    }
    ::closedir(d);
    for (const QString& nome : sottocartelle) {
        QString sotto = percorso + nome + u'/';
        scansiona(sotto, installazione, FileCount, DirCount, voci, avanzamento);
    }
}

} // namespace

bool percorsoValido(const QString& relativo, const QString& installazione) {
    if (!relativo.startsWith(u'\\'))
        return false;
    // An empty segment also comes from a lone "\" or from a "\" at the end, so both are refused.
    for (const QStringView segmento : QStringView(relativo).mid(1).split(u'\\')) {
        if (segmento.isEmpty() || segmento == u"." || segmento == u"..")
            return false;
        for (const QChar c : segmento)
            if (c == u'/' || c == u':' || c == QChar(0))
                return false;
    }
    // The path is checked again once resolved. The "/" at the end of the base matters: without it
    // "/opt/app2/x" would pass as lying below "/opt/app".
    const QString base = QDir::cleanPath(installazione) + u'/';
    return QDir::cleanPath(sys::resolvePath(installazione, relativo.mid(1))).startsWith(base);
}

// An empty optional means the file could not be read. A list that was read but holds a bad line
// comes back as a value, so callers must look at rigaNonValida too.
std::optional<ListaAggiornamenti> leggiLista(const QString& file, const QString& installazione) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray contenuto = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    ListaAggiornamenti lista;
    const QString testo = QString::fromUtf8(contenuto);
    int numero = 0;
    qsizetype inizio = 0;
    while (inizio < testo.size()) {
        qsizetype fine = inizio;
        while (fine < testo.size() && testo[fine] != u'\r' && testo[fine] != u'\n')
            ++fine;
        const QString riga = testo.mid(inizio, fine - inizio);
        // CR LF is stepped over as one line end, so it does not count as an extra blank line.
        // After a last line with no line end, `inizio` passes the size and the loop stops.
        inizio =
            fine + ((fine + 1 < testo.size() && testo[fine] == u'\r' && testo[fine + 1] == u'\n') ? 2 : 1);
        ++numero;
        if (riga.trimmed().isEmpty())
            continue;
        if (riga.size() <= rigaMassima && rigaDiFile(riga, installazione)) {
            lista.file.append(riga);
        } else if (riga.size() <= rigaMassima && rigaDiCartella(riga, installazione)) {
            lista.cartelle.append(riga.left(riga.indexOf(u',')));
        } else {
            // One bad line empties both lists, so a damaged list is never applied in part.
            lista.rigaNonValida = numero;
            lista.cartelle.clear();
            lista.file.clear();
            break;
        }
    }
    return lista;
}

void creaCartelle(const QStringList& cartelle, const QString& installazione) {
    for (const QString& cartella : cartelle) {
        const QString percorso = sys::resolvePath(installazione, cartella.mid(1));
        // mkdir makes a single level, so "\a" has to come before "\a\b" in the list for both to be
        // created.
        QDir().mkdir(percorso);
    }
}

QString chiave(const QString& riga) {
    const qsizetype barra = riga.indexOf(QLatin1String(",|"));
    // "\bin\X.exe,1200,05/03/2024,|31,-7" gives "\bin\X.exe,1200,05/03/2024,". The last "," stays
    // because the scanned fields end in one too.
    return barra < 0 ? QString() : riga.left(barra + 1);
}

QString percorsoRelativo(const QString& riga) {
    return riga.section(u',', 0, 0);
}

QString nomeFile(const QString& riga) {
    const QString relativo = percorsoRelativo(riga);
    return relativo.mid(relativo.lastIndexOf(u'\\') + 1);
}

VoceLocale voceAttuale(const QString& riga) {
    const QString relativo = percorsoRelativo(riga);
    // The +1 drops the "," after the path, leaving "1200,05/03/2024,", the form in which the scan
    // stores the fields.
    return {percorsoLocale(relativo), chiave(riga).mid(relativo.size() + 1)};
}

bool escluso(const QString& relativo) {
    static const QLatin1String parole[] = {QLatin1String("\\vosko\\vosko\\2"), QLatin1String("\\documenti\\"),
                                           QLatin1String("\\export\\"),        QLatin1String("\\temp\\"),
                                           QLatin1String("\\rid\\"),           QLatin1String("\\Backup\\")};
    // The added "\" lets a folder at the top, as in "temp/x", match a word that begins with "\".
    const QString percorso = u'\\' + QString(relativo).replace(u'/', u'\\');
    for (const QLatin1String parola : parole)
        if (percorso.contains(parola, Qt::CaseInsensitive))
            return true;
    return false;
}

void FindFilesAPI(QString& percorso, const QString& installazione, int& FileCount, int& DirCount,
                  QList<VoceLocale>& voci, const AvanzamentoScansione& avanzamento) {
    if (avanzamento.massimo)
        avanzamento.massimo(2002);
    scansiona(percorso, installazione, FileCount, DirCount, voci, avanzamento);
}

QString TroncaAlNul(QString& testo) {
    const qsizetype nul = testo.indexOf(QChar(0));
    if (nul >= 0)
        testo.truncate(nul);
    return testo;
}

QStringList confronta(const QStringList& remote, const QList<VoceLocale>& locali, QList<int>* rimasti,
                      const std::function<void(int)>& posizione) {
    // Equal keys share one list of positions, so duplicates among the local entries are kept apart
    // and used up one by one.
    QHash<QString, QList<int>> indice;
    indice.reserve(locali.size());
    for (int i = 0; i < locali.size(); ++i)
        indice[(locali[i].relativo + u',' + locali[i].campi).toLower()].append(i);
    QList<bool> preso(locali.size(), false);
    QStringList daScaricare;
    for (int i = 0; i < remote.size(); ++i) {
        if (posizione)
            posizione(i);
        const QString& riga = remote[i];
        const QString relativo = percorsoRelativo(riga);
        const QString locale = percorsoLocale(relativo);
        // The text taken from the key begins with ",", giving "bin/x.exe,1200,05/03/2024," in the
        // form of the index. A path with no local name matches nothing and is downloaded.
        const auto trovato = locale.isEmpty()
                                 ? indice.end()
                                 : indice.find((locale + chiave(riga).mid(relativo.size())).toLower());
        if (trovato == indice.end() || trovato->isEmpty()) {
            daScaricare.append(riga);
            continue;
        }
        // Taking the position out means a second identical line needs a second local entry. The
        // emptied list stays in the index, hence the isEmpty test above.
        preso[trovato->takeFirst()] = true;
    }
    // A changed file shows up on both sides: its line is downloaded and its old entry is left over
    // here. The indexes are added to what `rimasti` already holds.
    if (rimasti)
        for (int i = 0; i < locali.size(); ++i)
            if (!preso[i])
                rimasti->append(i);
    return daScaricare;
}

QString codificaSegmento(const QString& segmento) {
    static const char cifre[] = "0123456789ABCDEF";
    QString uscita;
    for (const char c : segmento.toUtf8()) {
        // As a signed char, a byte from 0x80 up would be negative and index outside the table. "a
        // b" becomes "a%20b", and "è", two bytes in UTF-8, becomes "%C3%A8".
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7f || b == '%' || b == '#' || b == '?') {
            uscita += u'%';
            uscita += QLatin1Char(cifre[b >> 4]);
            uscita += QLatin1Char(cifre[b & 15]);
        } else {
            uscita += QLatin1Char(c);
        }
    }
    return uscita;
}

QString indirizzoLista(const QString& server, bool test) {
    return server.trimmed() + (test ? CanaleProva : CanaleProduzione) + u'/' + FileLista;
}

QString indirizzoFile(const QString& server, bool test, const QString& relativo) {
    QString indirizzo = server.trimmed() + (test ? CanaleProva : CanaleProduzione);
    const QStringList segmenti = relativo.mid(1).split(u'\\');
    // Segments are escaped one at a time so that the "/" between them stays as it is. "\bin\X.exe"
    // on the production channel ends in "/ludora/UpdSala/bin/X.exe.zip".
    for (qsizetype i = 0; i < segmenti.size(); ++i)
        indirizzo += u'/' + codificaSegmento(i + 1 == segmenti.size() ? segmenti[i] + QStringLiteral(".zip")
                                                                      : segmenti[i]);
    return indirizzo;
}

} // namespace tiv::updara
