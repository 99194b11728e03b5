/*
 * Launches an extension library: Configura writes the launch values into a record shared by
 * library name, and Start hands that record to the factory and shows the window it returns. The
 * values have to be set before Start, which reads Modale once the factory has run. A modal window
 * keeps Start waiting, in the dialog's own exec or in a local event loop that ends when the window
 * is hidden or destroyed.
 */
#include "toolkit/extension/configura.h"

#include "platform/sys/version.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QStringList>
#include <QWidget>
#include <map>
#include <memory>

namespace tiv::toolkit {

namespace {

// Ends a local event loop when the window it watches is hidden (closed) or goes.
class AttesaChiusura : public QObject {
public:
    AttesaChiusura(QWidget* finestra, QEventLoop& ciclo)
        : ciclo_(ciclo) {
        finestra->installEventFilter(this);
        connect(finestra, &QObject::destroyed, &ciclo, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject*, QEvent* evento) override {
        // A close that the window refuses does not hide it, so the wait goes on.
        if (evento->type() == QEvent::Hide)
            ciclo_.quit();
        return false;
    }

private:
    QEventLoop& ciclo_;
};

} // namespace

// A null object drops the library's own handle too, so data() then gives nullptr.
ApplicazioneTenuta& ApplicazioneTenuta::operator=(QObject* applicazione) {
    passata_ = applicazione;
    if (!applicazione) {
        propria_.reset();
    } else if (!propria_ || propria_->metaObject() != applicazione->metaObject()) {
        // One handle per class is enough: handles of one class are interchangeable.
        propria_.reset(applicazione->metaObject()->newInstance());
    }
    return *this;
}

ValoriEstensione& valoriEstensione(const QString& libreria) {
    static std::map<QString, std::unique_ptr<ValoriEstensione>> librerie;
    // The lower-case key brings every spelling to one record, whose libreria keeps the spelling
    // first used.
    std::unique_ptr<ValoriEstensione>& valori = librerie[libreria.toLower()];
    if (!valori) {
        valori = std::make_unique<ValoriEstensione>();
        valori->libreria = libreria;
    }
    return *valori;
}

Configura::Configura(const QString& libreria, const QString& versione, PrimaFinestra primaFinestra,
                     QObject* parent)
    : QObject(parent)
    , valori_(valoriEstensione(libreria))
    , versione_(versione)
    , primaFinestra_(std::move(primaFinestra)) {}

// A part that is missing or not a number counts as 0: "1.2" gives 1.002.000.
QString Configura::Ver() const {
    const QStringList parti = versione_.split(u'.');
    auto parte = [&](int i) { return i < parti.size() ? parti.at(i).toInt() : 0; };
    return sys::versionText(parte(0), parte(1), parte(2));
}

QVariant Configura::Start() {
    QWidget* finestra = primaFinestra_ ? primaFinestra_(valori_) : nullptr;
    if (finestra)
        mostraFinestra(finestra, valori_.Modale == QLatin1String("1"));
    return {};
}

void mostraFinestra(QWidget* finestra, bool modale) {
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    if (!modale) {
        finestra->show();
        return;
    }
    if (auto* dialogo = qobject_cast<QDialog*>(finestra)) {
        dialogo->exec();
        return;
    }
    QPointer<QWidget> guardia(finestra);
    finestra->setWindowModality(Qt::ApplicationModal);
    QEventLoop ciclo;
    AttesaChiusura attesa(finestra, ciclo);
    finestra->show();
    // The window may already have closed while being shown. A quit before exec has no effect, so
    // without this test the loop would wait for a Hide that has passed.
    if (guardia && guardia->isVisible())
        ciclo.exec(QEventLoop::DialogExec);
}

} // namespace tiv::toolkit
