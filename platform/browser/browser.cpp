/*
 * Drives a web page through scripts and turns Qt WebEngine's asynchronous answers into blocking
 * calls. A request goes through valutaScript, which posts the script and lets attendi run short
 * event loops until the answer lands. Two flags track navigation: azioneInAttesa_ from an action
 * until a load begins, inCorso_ from there until the load ends. After a click, script or navigate,
 * call attendiDocumento before reading the page, or the old document may still answer.
 */
#include "platform/browser/browser.h"

#include "serializza_js.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <unistd.h>

namespace tiv::browser {
namespace {

// A text as a JavaScript string literal.
QString letterale(const QString& testo) {
    // A JSON document needs an array or object at its root, so the text is wrapped and the
    // brackets are cut off again: a"b becomes ["a\"b"], 8 bytes, and the middle 6 are the literal.
    const QByteArray json = QJsonDocument(QJsonArray{testo}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// The element as the old browser's collection found it: by id, else the first of the name.
QString elemento(const QString& idONome) {
    // The final null matters: an empty name list yields undefined, which would pass the "!== null"
    // test of attendiElemento.
    const QString k = letterale(idONome);
    return QStringLiteral("(document.getElementById(%1) || document.getElementsByName(%1)[0] || null)")
        .arg(k);
}

const QString& serializzatore() {
    static const QString script = QString::fromUtf8(SerializzaJs);
    return script;
}

} // namespace

Browser::Browser(QWidget* parent)
    : QWidget(parent) {
    // Chromium refuses to start its sandbox for the superuser: there the browser runs without it.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    vista_ = new QWebEngineView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vista_);
    // The pending action becomes a running load here, which ends the first wait of
    // attendiDocumento.
    connect(vista_, &QWebEngineView::loadStarted, this, [this] {
        inCorso_ = true;
        azioneInAttesa_ = false;
        emit navigazioneIniziata();
    });
    connect(vista_, &QWebEngineView::loadFinished, this, [this] {
        inCorso_ = false;
        emit navigazioneCompletata();
    });
}

// Waits hold their own reference to this flag, so one still on the stack can see the end without
// reading a member.
Browser::~Browser() {
    *vivo_ = false;
}

void Browser::senzaImpaginazione() {
    QWebEngineScript stile;
    stile.setName(QStringLiteral("senzaImpaginazione"));
    // Runs before the body is parsed, so only documents created after this call are affected; call
    // it before navigate.
    stile.setInjectionPoint(QWebEngineScript::DocumentCreation);
    stile.setWorldId(QWebEngineScript::MainWorld);
    stile.setRunsOnSubFrames(true);
    stile.setSourceCode(QStringLiteral("(function () { var s = new CSSStyleSheet(); "
                                       "s.replaceSync('body { display: none !important; }'); "
                                       "document.adoptedStyleSheets = [s]; })()"));
    vista_->page()->scripts().insert(stile);
}

void Browser::navigate(const QUrl& url) {
    // Set before load, since loadStarted clears the flag and must come after it.
    azioneInAttesa_ = true;
    navigazioneRichiesta_ = true;
    vista_->load(url);
}

bool Browser::attendi(const std::function<bool()>& condizione, int limite) {
    const std::shared_ptr<bool> vivo = vivo_;
    const QDeadlineTimer fine(limite < 0 ? limite_ : limite);
    for (;;) {
        if (!*vivo)
            return false;
        // Tested before the deadline, so a limit of 0 still checks once.
        if (condizione())
            return true;
        if (fine.hasExpired())
            return false;
        QEventLoop ciclo;
        QTimer::singleShot(5, &ciclo, &QEventLoop::quit);
        ciclo.exec();
    }
}

bool Browser::attendiDocumento() {
    const std::shared_ptr<bool> vivo = vivo_;
    if (azioneInAttesa_) {
        // A submit's script answer may come before its load begins.
        attendi([this] { return !azioneInAttesa_; }, navigazioneRichiesta_ ? limite_ : GraziaNavigazione);
        if (!*vivo)
            return false;
        azioneInAttesa_ = false;
        navigazioneRichiesta_ = false;
    }
    return attendi([this] { return !inCorso_; });
}

QVariant Browser::valutaScript(const QString& script) {
    // Shared with the callback, which may fire after the wait gave up; the optional tells no
    // answer from an invalid one.
    auto risposta = std::make_shared<std::optional<QVariant>>();
    vista_->page()->runJavaScript(script, [risposta](const QVariant& v) { *risposta = v; });
    if (!attendi([&risposta] { return risposta->has_value(); }))
        return {};
    return **risposta;
}

bool Browser::trova(const QString& idONome, const QString& azione) {
    // Both arguments are filled in one pass, so a "%2" inside the name stays literal.
    const QVariant r =
        valutaScript(QStringLiteral("(function () { var e = %1; if (!e) return false; %2; return true; })()")
                         .arg(elemento(idONome), azione));
    return r.typeId() == QMetaType::Bool && r.toBool();
}

bool Browser::impostaValore(const QString& idONome, const QString& testo) {
    return trova(idONome, QStringLiteral("e.value = %1").arg(letterale(testo)));
}

bool Browser::clic(const QString& idONome) {
    const bool trovato = trova(idONome, QStringLiteral("e.click()"));
    if (trovato)
        azioneInAttesa_ = true;
    return trovato;
}

bool Browser::esegui(const QString& script) {
    // Indirect eval runs in global scope, so a var outlives the call, and a syntax error such as
    // "((" is caught like a throw.
    const QVariant r = valutaScript(
        QStringLiteral("(function () { try { (0, eval)(%1); return true; } catch (e) { return false; } })()")
            .arg(letterale(script)));
    const bool eseguito = r.typeId() == QMetaType::Bool && r.toBool();
    azioneInAttesa_ = true;
    return eseguito;
}

std::optional<QString> Browser::corpo() {
    const QVariant r = valutaScript(serializzatore());
    if (r.typeId() != QMetaType::QString)
        return std::nullopt;
    return r.toString();
}

bool Browser::attendiElemento(const QString& idONome) {
    return attendi([&] {
        const QVariant r = valutaScript(QStringLiteral("%1 !== null").arg(elemento(idONome)));
        return r.typeId() == QMetaType::Bool && r.toBool();
    });
}

bool Browser::attendiTesto(const QString& testo) {
    return attendi([&] {
        // The search sees serialised markup: tags in upper case, "&" as "&amp;", line ends as CR
        // LF.
        const std::optional<QString> c = corpo();
        return c && c->contains(testo);
    });
}

} // namespace tiv::browser
