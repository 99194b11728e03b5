/*
 * Splits a download address into host, path and file name, and turns sizes, seconds and
 * percentages into the texts and the picture of the progress frame. It also dates files:
 * tempoDaMetà converts the two halves to Unix time, ApriFilePerData yields a descriptor and
 * impostaTempi writes the time through it, leaving the caller to close it. Apart from one fixed
 * locale, nothing is kept between calls.
 */
#include "updater/download/formati.h"

#include <QFile>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tiv::updater {

QString Extract_URL(QString& url, QString& percorso) {
    const qsizetype schema = url.indexOf(QLatin1String("://"));
    if (schema >= 0)
        url = url.mid(schema + 3);
    const qsizetype barra = url.indexOf(QLatin1Char('/'));
    if (barra >= 0) {
        percorso = url.mid(barra);
        return url.left(barra);
    }
    percorso = url.isEmpty() ? QString() : QStringLiteral("/");
    return url;
}

QString NomeFileDaUrl(const QString& url) {
    return url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FormattaTempo(qint64 secondi) {
    const qint64 ore = secondi < 60 ? 0 : secondi / 3600;
    const qint64 minuti = secondi < 60 ? 0 : secondi / 60 - 60 * ore;
    const qint64 resto = secondi < 60 ? secondi : secondi - 60 * (secondi / 60);
    // 3661 gives "01:01:01" and 90000 gives "25:0:0"; a negative value stays whole in resto, so -5
    // gives "0:0:-5".
    if (ore >= 24 || secondi < 0)
        return QStringLiteral("%1:%2:%3").arg(ore).arg(minuti).arg(resto);
    return QStringLiteral("%1:%2:%3")
        .arg(ore, 2, 10, QLatin1Char('0'))
        .arg(minuti, 2, 10, QLatin1Char('0'))
        .arg(resto, 2, 10, QLatin1Char('0'));
}

QString FormattaDimensione(qint64 byte) {
    // Italian separators whatever the machine's locale: a decimal comma, thousands by points.
    static const QLocale italiano(QLocale::Italian, QLocale::Italy);
    if (byte > 1024000)
        return italiano.toString(double(byte) / 1024000.0, 'f', 2) + QStringLiteral(" MB");
    if (byte > 1024) {
        // No thousands point here: 1024000 bytes read "1000,00 KB", one byte more "1,00 MB".
        QString kb = QString::number(double(byte) / 1024.0, 'f', 2);
        return kb.replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" KB");
    }
    return QString::number(byte) + QStringLiteral(" Bytes");
}

QString testoPercentuale(int percentuale) {
    return (percentuale == 0 ? QString() : QString::number(percentuale)) + QLatin1Char('%');
}

QImage DisegnaPercentuale(QSize dimensione, int percentuale) {
    // At least 1x1, since QPainter cannot paint on a null image.
    QImage figura(dimensione.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    figura.fill(Qt::white);
    QPainter p(&figura);
    const QString testo = testoPercentuale(percentuale);
    const QFontMetrics metriche(p.font());
    const int larghezza = metriche.horizontalAdvance(testo);
    p.setPen(Qt::black);
    p.drawText(figura.width() / 2 - larghezza / 2,
               (figura.height() - metriche.height()) / 2 + metriche.ascent(), testo);
    // Not-xor with black inverts what lies below.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // The clamp keeps the box inside the picture, though the text shows the number as given.
    const int fine = int(qint64(figura.width()) * qBound(0, percentuale, 100) / 100);
    p.fillRect(QRect(0, 0, fine, figura.height()), Qt::black);
    return figura;
}

int ApriFilePerData(const QString& percorso) {
    const QByteArray nome = QFile::encodeName(percorso);
    // A directory cannot be opened for writing, hence the second attempt.
    int descrittore = ::open(nome.constData(), O_RDWR | O_CLOEXEC);
    if (descrittore < 0)
        descrittore = ::open(nome.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return descrittore;
}

TempoFile tempoDaMetà(qint32 alta, qint32 bassa) {
    // Going through quint32 keeps a negative bassa from overwriting alta with sign bits: 30000000
    // and -1234567890 make 128849021940399406, that is 1240428594 s and 39940600 ns.
    const quint64 conteggio = (quint64(quint32(alta)) << 32) | quint32(bassa);
    constexpr qint64 secondiDal1601Al1970 = 11644473600;
    return {qint64(conteggio / 10000000) - secondiDal1601Al1970, qint64(conteggio % 10000000) * 100};
}

bool impostaTempi(int descrittore, TempoFile tempo) {
    const timespec t{time_t(tempo.secondi), long(tempo.nanosecondi)};
    const timespec tempi[2] = {t, t};
    return ::futimens(descrittore, tempi) == 0;
}

} // namespace tiv::updater
