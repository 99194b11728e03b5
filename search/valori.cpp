/*
 * Keeps a caller's recordset without owning it, hands out the one process-wide set of search
 * values and turns a variant into a number. A recordset given as a shared pointer is remembered
 * twice, by a guarded pointer and a weak one; get() consults both.
 */
#include "search/valori.h"

#include "platform/sys/error.h"
#include "platform/sys/runtime.h"

namespace tiv::ricerca {

void RecordsetTenuto::imposta(const QVariant& valore) {
    // Both pointers are dropped first, so an empty value, a null object or a raised error leaves
    // nothing held from the previous call.
    oggetto_.clear();
    condiviso_.reset();
    if (!valore.isValid() || valore.isNull())
        return;
    if (valore.metaType() == QMetaType::fromType<std::shared_ptr<data::Recordset>>()) {
        const auto rs = valore.value<std::shared_ptr<data::Recordset>>();
        condiviso_ = rs;
        oggetto_ = rs.get();
        return;
    }
    if (valore.canConvert<QObject*>()) {
        QObject* o = valore.value<QObject*>();
        if (!o)
            return;
        if (auto* rs = qobject_cast<data::Recordset*>(o)) {
            oggetto_ = rs;
            return;
        }
    }
    throw Error::standard(13);
}

std::shared_ptr<data::Recordset> RecordsetTenuto::get() const {
    if (!oggetto_)
        return nullptr;
    if (auto rs = condiviso_.lock())
        return rs;
    // Given as the object: a handle that never deletes it.
    return std::shared_ptr<data::Recordset>(oggetto_.data(), [](data::Recordset*) {});
}

ValoriRicerca& valori() {
    static ValoriRicerca v;
    return v;
}

double numero(const QVariant& valore) {
    if (!valore.isValid() || valore.isNull())
        return 0;
    bool ok = false;
    if (valore.typeId() != QMetaType::QString) {
        const double d = valore.toDouble(&ok);
        if (ok)
            return d;
        throw Error::standard(13);
    }
    const QString testo = valore.toString().trimmed();
    if (auto d = sys::italianNumber(testo))
        return *d;
    const double d = testo.toDouble(&ok);
    if (ok)
        return d;
    throw Error::standard(13);
}

} // namespace tiv::ricerca
