/*
 * Supplies one factory that works, one that throws and one that returns null, so that creation can
 * be tested in success and in both kinds of failure.
 */
#include "tivprova.h"

#include "platform/com/plugin.h"
#include "platform/sys/error.h"

QString Oggetto::Ver() const {
    return QStringLiteral("1.000.068");
}

QVariant Oggetto::Start() {
    ++avvii_;
    return {};
}

QString Oggetto::NomeDi(QObject* object) const {
    return object ? object->objectName() : QStringLiteral("nessuno");
}

void Oggetto::Guasto() {
    throw tiv::Error(3021, QStringLiteral("Guasto di prova"), QStringLiteral("TivProva"));
}

// Clears just these two fields; modale_, applicazione_ and the avvii_ count keep their values.
void Oggetto::azzera() {
    codiceStampa_.clear();
    quantita_ = 0;
}

TIV_COM_PLUGIN("TivProva", "1.0.68", {"TivProva.Oggetto", [] { return new Oggetto; }},
               {"TivProva.Guasto",
                []() -> QObject* { throw tiv::Error(5, QStringLiteral("fabbrica guasta")); }},
               {"TivProva.Nullo", []() -> QObject* { return nullptr; }})
