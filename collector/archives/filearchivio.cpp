/*
 * Builds one record at a time in a byte buffer and writes it out when the record ends. The field
 * methods return the object, so a writer chains them in file order; each appends its bytes and
 * counts its field, and that count names the place in a warning. After the last field comes
 * fineRecord, and after the last record chiudi, because buffered data can still fail to reach the
 * disk at the flush.
 */
#include "collector/archives/filearchivio.h"

#include "collector/archives/formattanumero.h"
#include "platform/sys/cp1252.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"
#include "platform/sys/runtime.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace tiv::collector {

namespace {
// Wide enough for the whole body of any number, for the error list.
constexpr int Intero = 64;
} // namespace

FileArchivio::FileArchivio(Esportazione& e, QString nome)
    : e_(e)
    , nome_(std::move(nome))
    , file_(e.file(nome_)) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error::fileAccess(file_.fileName(), file_.errorString());
}

QString FileArchivio::testo(const QVariant& valore) {
    if (sys::isNull(valore))
        return {};
    // The id of Money is known only at run time, so it cannot be a case label below.
    if (valore.metaType() == QMetaType::fromType<Money>())
        return valore.value<Money>().toSqlText();
    switch (valore.metaType().id()) {
    case QMetaType::QDate:
        return sys::shortDate(valore.toDate());
    case QMetaType::QDateTime:
        return sys::shortDate(valore.toDateTime().date());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = valore.toDouble();
        // The bound stays inside the qint64 range, about 9.22e18, where the cast is defined: 12.0
        // gives "12", while 12.5 goes on to sqlNumber.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e18)
            return QString::number(static_cast<qint64>(d));
        return sys::sqlNumber(d);
    }
    default:
        return valore.toString();
    }
}

// A text too long loses its end without a warning, unlike R and the number fields.
FileArchivio& FileArchivio::T(const QVariant& valore, int w) {
    ++campo_;
    const QByteArray b = sys::toWindows1252(testo(valore));
    corrente_ += b.left(w);
    if (b.size() < w)
        corrente_ += QByteArray(w - b.size(), ' ');
    return *this;
}

FileArchivio& FileArchivio::R(const QVariant& valore, int w) {
    ++campo_;
    const QString t = testo(valore);
    const QByteArray b = sys::toWindows1252(t);
    if (b.size() > w)
        troncato(t);
    // 123456 in 5 bytes leaves "23456"; 42 gives three blanks and "42".
    corrente_ += b.size() > w ? b.right(w) : QByteArray(w - b.size(), ' ') + b;
    return *this;
}

FileArchivio& FileArchivio::N2(const QVariant& valore, int w) {
    return numero(FormattaNumero2, valore, w);
}

FileArchivio& FileArchivio::N4(const QVariant& valore, int w) {
    return numero(FormattaNumero4, valore, w);
}

FileArchivio& FileArchivio::numero(Formattatore formatta, const QVariant& valore, int w) {
    ++campo_;
    bool cut = false;
    corrente_ += formatta(valore, w, &cut).toLatin1();
    // Formatted again at 64 characters, so that the list shows the digits the field lost.
    if (cut)
        troncato(formatta(valore, Intero, nullptr).trimmed());
    return *this;
}

FileArchivio& FileArchivio::C(const QString& testo) {
    ++campo_;
    corrente_ += sys::toWindows1252(testo);
    return *this;
}

void FileArchivio::fineRecord() {
    corrente_ += "@\r\n";
    if (file_.write(corrente_) != corrente_.size())
        throw Error::fileAccess(file_.fileName(), file_.errorString());
    corrente_.clear();
    campo_ = 0;
    ++record_;
}

void FileArchivio::chiudi() {
    if (!file_.flush())
        throw Error::fileAccess(file_.fileName(), file_.errorString());
    file_.close();
}

void FileArchivio::troncato(const QString& valore) {
    e_.avviso(QStringLiteral("Campo troncato: ") + nome_ + u' ' + QString::number(campo_) + u' ' + valore);
}

} // namespace tiv::collector
