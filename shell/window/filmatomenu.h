#pragma once

// The menu movie: an HTML page of the installation played in a web view. The page's script calls
// fscommand(command, args); the call crosses a web channel to PonteFilmato and comes out as the
// FSCommand signal, as the movie player's own event would.

#include <QObject>
#include <QString>
#include <QWidget>

class QWebChannel;
class QWebEngineView;

namespace tiv::shell {

// The object the page reaches through the web channel (registered under PonteFilmato::NomeCanale).
class PonteFilmato : public QObject {
    Q_OBJECT

public:
    static inline const QString NomeCanale = QStringLiteral("ludora");

    explicit PonteFilmato(QObject* parent = nullptr)
        : QObject(parent) {}

public slots:
    // Called by the page's script.
    void fscommand(const QString& command, const QString& args) { emit FSCommand(command, args); }

signals:
    void FSCommand(const QString& command, const QString& args);
};

// The script every page gets before its own: the web channel's client and the fscommand function that
// forwards to the bridge (calls made before the channel is up wait for it).
QString scriptFscommand();

// The player control: a web view filling the widget, made when the first movie is set.
class FilmatoMenu : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Movie READ Movie WRITE setMovie)

public:
    explicit FilmatoMenu(QWidget* parent = nullptr);

    QString Movie() const { return movie_; }
    // Plays the page of that file; a file that does not exist leaves the view empty. Setting the file
    // that already plays leaves it playing.
    void setMovie(const QString& file);

    PonteFilmato* ponte() const { return ponte_; }
    QWebEngineView* vista() const { return view_; }

signals:
    void FSCommand(const QString& command, const QString& args);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void creaVista();

    QString movie_;
    PonteFilmato* ponte_;
    QWebChannel* channel_ = nullptr;
    QWebEngineView* view_ = nullptr;
};

} // namespace tiv::shell
