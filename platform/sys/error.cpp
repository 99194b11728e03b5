/*
 * Turns error numbers into Error objects with Italian text. A lookup from number to fixed
 * description feeds the factory that takes a number and a source, while file access errors build
 * their own text from the path and the reason and bypass the lookup. No state is kept, and the
 * factories return the Error, leaving the throw to the caller.
 */
#include "platform/sys/error.h"

namespace tiv {

// Numbers without a case, such as FileAccess and Database, reach the default and give a null
// string.
QString Error::standardDescription(int number) {
    switch (number) {
    case err::InvalidCall:
        return QStringLiteral("Chiamata di routine o argomento non validi");
    case err::Overflow:
        return QStringLiteral("Overflow");
    case err::DivisionByZero:
        return QStringLiteral("Divisione per zero");
    case err::TypeMismatch:
        return QStringLiteral("Tipo non corrispondente");
    case err::ObjectNotSet:
        return QStringLiteral("Variabile oggetto o variabile del blocco With non impostata");
    case err::CannotCreateObject:
        return QStringLiteral("Il componente ActiveX non può creare l'oggetto");
    case err::MemberNotSupported:
        return QStringLiteral("Proprietà o metodo non supportati dall'oggetto");
    case err::NoCurrentRecord:
        return QStringLiteral("BOF o EOF è True oppure il record corrente è stato eliminato. L'operazione "
                              "richiesta richiede un record corrente.");
    case err::ItemNotFound:
        return QStringLiteral(
            "Impossibile trovare l'elemento nell'insieme corrispondente al nome o al numero "
            "richiesto.");
    case err::Automation:
        return QStringLiteral("Errore di automazione");
    case err::RowChanged:
        return QStringLiteral(
            "Impossibile trovare la riga per l'aggiornamento. Alcuni valori potrebbero essere "
            "stati modificati dall'ultima lettura.");
    default:
        return {};
    }
}

// The path goes into the description only; source and nativeCode stay empty.
Error Error::fileAccess(const QString& path, const QString& why) {
    return Error(err::FileAccess,
                 QStringLiteral("Errore di accesso al percorso/file: ") + path +
                     (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')')));
}

// A number without a standard text still makes a usable Error, with an empty description.
Error Error::standard(int number, const QString& source) {
    return Error(number, standardDescription(number), source);
}

} // namespace tiv
