/*
 * Decodes the raw bytes of a terminal file into lines, cuts fields out of them by position and
 * converts those fields to text, numbers or dates. The trimmed, numeric and date readers all take
 * their characters from campo, so a short line gives them a shortened or empty field, not an
 * access out of range. Two helpers rewrite text for SQL, and the last function finds the file in
 * its folder.
 */
#include "collector/common/lettura.h"

#include "platform/sys/cp1252.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"

#include <QDir>

#include <algorithm>

namespace tiv::collector {

QStringList righeFile(QByteArrayView contenuto) {
    const QString testo = sys::fromWindows1252(contenuto);
    QStringList righe;
    qsizetype inizio = 0;
    qsizetype i = 0;
    while (i < testo.size()) {
        const QChar c = testo.at(i);
        if (c == u'\r' || c == u'\n') {
            righe.append(testo.mid(inizio, i - inizio));
            // The LF after a CR is skipped, so the pair ends one line: "b\r\r\nc" gives "b", ""
            // and "c".
            if (c == u'\r' && i + 1 < testo.size() && testo.at(i + 1) == u'\n')
                ++i;
            inizio = i + 1;
        }
        ++i;
    }
    if (inizio < testo.size())
        righe.append(testo.mid(inizio));
    return righe;
}

QString campo(const QString& riga, int da, int a) {
    // Only da is checked against the length; mid stops at the end by itself, so 8..20 of nine
    // characters gives the last two.
    if (da < 1 || a < da || da > riga.size())
        return {};
    return riga.mid(da - 1, a - da + 1);
}

QString campoTrim(const QString& riga, int da, int a) {
    return campo(riga, da, a).trimmed();
}

double campoNumero(const QString& riga, int da, int a) {
    return sys::val(campo(riga, da, a));
}

std::optional<QDate> campoData(const QString& riga, int da) {
    const QString testo = campo(riga, da, da + 9);
    // Guards the fixed indexes read below.
    if (testo.size() != 10)
        return std::nullopt;
    const auto separatore = [](QChar c) { return c == u'/' || c == u'-' || c == u'.'; };
    // Gives -1 at the first character outside 0 to 9, so a sign or blank is refused; here da
    // counts from 0.
    const auto cifre = [&testo](int da, int quante) {
        int valore = 0;
        for (int i = da; i < da + quante; ++i) {
            const QChar c = testo.at(i);
            if (c < u'0' || c > u'9')
                return -1;
            valore = valore * 10 + (c.unicode() - u'0');
        }
        return valore;
    };
    if (!separatore(testo.at(2)) || !separatore(testo.at(5)))
        return std::nullopt;
    const int giorno = cifre(0, 2);
    const int mese = cifre(3, 2);
    const int anno = cifre(6, 4);
    if (giorno < 0 || mese < 0 || anno < 0)
        return std::nullopt;
    const QDate data(anno, mese, giorno);
    if (!data.isValid())
        return std::nullopt;
    return data;
}

QString letteraleData(QDate data) {
    return u'#' + data.toString(u"MM-dd-yyyy") + u'#';
}

QString ReplaceVirgola(QString testo) {
    return testo.replace(u',', u'.');
}

QString ReplaceApice(QString testo) {
    return testo.replace(QStringLiteral("'"), QStringLiteral("''"));
}

QString trovaFileTerminale(const QString& cartella, const QString& nome, const QString& cartellaProgramma,
                           const Orologio& orologio) {
    QStringList trovati;
    const QStringList voci = QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& voce : voci) {
        // Whole names are compared: "reg.S070" is no match for "reg.S07".
        if (voce.compare(nome, Qt::CaseInsensitive) == 0)
            trovati.append(voce);
    }
    if (trovati.isEmpty())
        return {};
    // Makes the choice independent of the order in which the folder is listed.
    std::sort(trovati.begin(), trovati.end(),
              [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    if (trovati.size() > 1) {
        try {
            scriviLog(cartellaProgramma, orologio(), QStringLiteral("File terminale con nomi simili:"),
                      trovati.first(), trovati.mid(1).join(QStringLiteral(", ")));
        } catch (const Error&) {
            // A log that cannot be written is passed over: the file is still read.
        }
    }
    return QDir(cartella).filePath(trovati.first());
}

} // namespace tiv::collector
