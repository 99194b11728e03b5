/*
 * Shows a local HTML page in a web view and passes the page's fscommand calls on as the widget's
 * FSCommand signal. The view is built at the first setMovie, before anything is loaded, because
 * the script and the channel must be in place when the page starts. Calls made before the channel
 * connects wait in a queue and are then sent in their original order.
 */
#include "shell/window/filmatomenu.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <unistd.h>

namespace tiv::shell {

QString scriptFscommand() {
    QString script;
    QFile client(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (client.open(QIODevice::ReadOnly))
        script = QString::fromUtf8(client.readAll());
    // The replacement of %1 applies to this literal alone, so percent signs in the channel
    // client's text stay untouched.
    script += QStringLiteral(R"JS(
;(function () {
    var attesa = [];
    var ponte = null;
    var testo = function (v) { return v === undefined || v === null ? "" : String(v); };
    window.fscommand = function (command, args) {
        if (ponte)
            ponte.fscommand(testo(command), testo(args));
        else
            attesa.push([testo(command), testo(args)]);
    };
    var collega = function () {
        if (typeof qt === "undefined" || !qt.webChannelTransport)
            return false;
        new QWebChannel(qt.webChannelTransport, function (channel) {
            ponte = channel.objects.%1;
            attesa.forEach(function (c) { ponte.fscommand(c[0], c[1]); });
            attesa = [];
        });
        return true;
    };
    if (!collega())
        document.addEventListener("DOMContentLoaded", collega);
})();
)JS")
                  .arg(PonteFilmato::NomeCanale);
    return script;
}

FilmatoMenu::FilmatoMenu(QWidget* parent)
    : QWidget(parent)
    , ponte_(new PonteFilmato(this)) {
    // The movie plays over the window: where the page draws nothing, the window's background picture,
    // status line and clock show through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // The bridge exists from construction, so this link is ready before any page can call it.
    connect(ponte_, &PonteFilmato::FSCommand, this, &FilmatoMenu::FSCommand);
}

void FilmatoMenu::creaVista() {
    // The browser's sandbox refuses to start for the superuser; the page is the installation's own.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    view_ = new QWebEngineView(this);
    view_->setObjectName(QStringLiteral("vistaFilmato"));
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    // The page's own background (transparent in the installation's page) is honoured, not painted white.
    view_->setAttribute(Qt::WA_TranslucentBackground);
    view_->setAutoFillBackground(false);
    view_->page()->setBackgroundColor(Qt::transparent);
    channel_ = new QWebChannel(this);
    // The script looks the bridge up under this same name; the two must agree.
    channel_->registerObject(PonteFilmato::NomeCanale, ponte_);
    view_->page()->setWebChannel(channel_);

    QWebEngineScript script;
    script.setName(QStringLiteral("fscommand"));
    script.setSourceCode(scriptFscommand());
    // Runs before the page's own scripts, which can therefore call fscommand at once.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's scripts see window.fscommand only if it is defined in their own world.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    view_->page()->scripts().insert(script);

    // No layout manages the view: it gets its first size here and later ones from resizeEvent.
    view_->setGeometry(rect());
    view_->show();
}

void FilmatoMenu::setMovie(const QString& file) {
    // Testing view_ too lets a first call with an empty name still build the view.
    if (view_ && file == movie_)
        return;
    movie_ = file;
    if (!view_)
        creaVista();
    if (QFileInfo::exists(file))
        view_->load(QUrl::fromLocalFile(file));
    else
        view_->setHtml(QString());
}

void FilmatoMenu::resizeEvent(QResizeEvent*) {
    // A resize can come before the first setMovie, when there is no view yet.
    if (view_)
        view_->setGeometry(rect());
}

} // namespace tiv::shell
