// tivaccessibile: what a screen reader sees of the programs on the session bus's accessibility bus, for the
// tests that drive a real program under an X server.
//   tivaccessibile attiva     turns the accessibility of the session on, as a screen reader does
//   tivaccessibile PROGRAM    prints the tree of the running PROGRAM's accessible objects, one a line,
//                             indented by depth: the role, the name in brackets, the text of a text object
//                             and the value of a value object ("valore 5").
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QList>
#include <QTextStream>

#include <cstdio>

namespace {

// The address of one accessible object: the bus name of its program and the object's path there,
// sent over D-Bus as a structure of these two in this order.
struct Riferimento {
    QString servizio;
    QDBusObjectPath percorso;
};

// Qt needs both operators to register the type; they must write and read the fields in the same
// order, between the structure's begin and end, or the lists of children could not be decoded.
QDBusArgument& operator<<(QDBusArgument& a, const Riferimento& r) {
    a.beginStructure();
    a << r.servizio << r.percorso;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, Riferimento& r) {
    a.beginStructure();
    a >> r.servizio >> r.percorso;
    a.endStructure();
    return a;
}

} // namespace

// The macro specialises a Qt template, so it stands outside the unnamed namespace and before the
// code that uses the type.
Q_DECLARE_METATYPE(Riferimento)

namespace {

const QString Accessibile = QStringLiteral("org.a11y.atspi.Accessible");

// A failed call gives an invalid QVariant, which the callers read as an empty text or as 0, so one
// mute object does not stop the listing.
QVariant proprieta(const QDBusConnection& bus, const Riferimento& r, const QString& interfaccia,
                   const QString& nome) {
    QDBusInterface p(r.servizio, r.percorso.path(), QStringLiteral("org.freedesktop.DBus.Properties"), bus);
    const QDBusReply<QDBusVariant> v = p.call(QStringLiteral("Get"), interfaccia, nome);
    return v.isValid() ? v.value().variant() : QVariant();
}

QList<Riferimento> figli(const QDBusConnection& bus, const Riferimento& r) {
    QDBusInterface a(r.servizio, r.percorso.path(), Accessibile, bus);
    const QDBusMessage m = a.call(QStringLiteral("GetChildren"));
    // An object that has vanished or answers with an error counts as one without children.
    if (m.type() != QDBusMessage::ReplyMessage || m.arguments().isEmpty())
        return {};
    // The array arrives still undecoded; the cast runs the reading operator above for each
    // element.
    return qdbus_cast<QList<Riferimento>>(m.arguments().first());
}

// Prints the object before its children and calls itself one level deeper for each child. A button
// named OK at level 2 gets four leading blanks, then its role and "[OK]".
void stampa(QTextStream& out, const QDBusConnection& bus, const Riferimento& r, int livello) {
    QDBusInterface a(r.servizio, r.percorso.path(), Accessibile, bus);
    const QDBusReply<QString> ruolo = a.call(QStringLiteral("GetRoleName"));
    const QDBusReply<QStringList> interfacce = a.call(QStringLiteral("GetInterfaces"));
    QString riga = QString(livello * 2, u' ') + (ruolo.isValid() ? ruolo.value() : QStringLiteral("?")) +
                   QStringLiteral(" [") + proprieta(bus, r, Accessibile, QStringLiteral("Name")).toString() +
                   u']';
    const QStringList i = interfacce.isValid() ? interfacce.value() : QStringList();
    // Text and value are asked only of objects that list the interface, since a call on the others
    // would fail.
    if (i.contains(QStringLiteral("org.a11y.atspi.Text"))) {
        QDBusInterface t(r.servizio, r.percorso.path(), QStringLiteral("org.a11y.atspi.Text"), bus);
        // From 0 to -1 is the whole text.
        const QDBusReply<QString> testo = t.call(QStringLiteral("GetText"), 0, -1);
        if (testo.isValid())
            riga += QStringLiteral(" testo [") + testo.value() + u']';
    }
    if (i.contains(QStringLiteral("org.a11y.atspi.Value")))
        riga += QStringLiteral(" valore ") +
                QString::number(
                    proprieta(bus, r, QStringLiteral("org.a11y.atspi.Value"), QStringLiteral("CurrentValue"))
                        .toDouble());
    // Line breaks are escaped so that a text of several lines stays within its object's single
    // line and the indentation keeps its meaning.
    riga.replace(u'\n', QStringLiteral("\\n"));
    riga.replace(u'\r', QStringLiteral("\\r"));
    out << riga << '\n';
    for (const Riferimento& f : figli(bus, r))
        stampa(out, bus, f, livello + 1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<Riferimento>();
    qDBusRegisterMetaType<QList<Riferimento>>();
    if (argc != 2) {
        std::fprintf(stderr, "usage: tivaccessibile attiva|PROGRAM\n");
        return 2;
    }
    QDBusInterface busA11y(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                           QStringLiteral("org.a11y.Bus"), QDBusConnection::sessionBus());
    if (qstrcmp(argv[1], "attiva") == 0) {
        QDBusInterface p(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                         QStringLiteral("org.freedesktop.DBus.Properties"), QDBusConnection::sessionBus());
        // Set takes its value as a D-Bus variant, hence the QDBusVariant wrapping: a bare bool
        // would not match the method's signature.
        const QDBusMessage m = p.call(QStringLiteral("Set"), QStringLiteral("org.a11y.Status"),
                                      QStringLiteral("IsEnabled"), QVariant::fromValue(QDBusVariant(true)));
        if (m.type() == QDBusMessage::ErrorMessage) {
            std::fprintf(stderr, "tivaccessibile: %s\n", qUtf8Printable(m.errorMessage()));
            return 1;
        }
        return 0;
    }
    // The accessible objects live on a bus of their own, whose address is asked for on the session
    // bus.
    const QDBusReply<QString> indirizzo = busA11y.call(QStringLiteral("GetAddress"));
    if (!indirizzo.isValid()) {
        std::fprintf(stderr, "tivaccessibile: no accessibility bus: %s\n",
                     qUtf8Printable(indirizzo.error().message()));
        return 1;
    }
    const QDBusConnection bus = QDBusConnection::connectToBus(indirizzo.value(), QStringLiteral("a11y"));
    const Riferimento radice{QStringLiteral("org.a11y.atspi.Registry"),
                             QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    QTextStream out(stdout);
    const QString programma = QString::fromLocal8Bit(argv[1]);
    bool trovato = false;
    // No stop at the first match: each running copy with this name is printed.
    for (const Riferimento& applicazione : figli(bus, radice)) {
        if (proprieta(bus, applicazione, Accessibile, QStringLiteral("Name")).toString() != programma)
            continue;
        trovato = true;
        stampa(out, bus, applicazione, 0);
    }
    // The result is 1 also when no application on the bus bears the name, so a caller need not
    // examine the output.
    return trovato ? 0 : 1;
}
