#pragma once

// The hall-cash bank deposit posting, without widgets. A date's deposits go into one day header of its own
// ("VER", "Giroconto Versamento", no Annotazioni: the vault form's headers always carry a type text), the
// open one of the date (the lowest id first) or a new one; a closed day header is never opened again. Under
// it stand one line per account, updated in place: the bank line "Versamento" (Dare), the hall-cash line
// "Cassa Ludora" (Avere of the Contanti, Moneta and Cassa Bar deposits) and the vault line "Cassa Caveau"
// (Avere of the vault deposits). Each save is one registration, under the registration lock: the lines are
// read and written again inside it, Pos and the bank line's Dare are the sum of the two type lines' Avere,
// and nothing is committed unless the header's Dare, Avere and Pos agree.
//
// A correction (a header loaded by Cerca) sets Pos, the bank line and the line of the type it was loaded
// as to the new amount; a header closed or deleted since it was loaded is left as it is.

#include "appobject/applicazione.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tiv::versamenti {

inline const QString Libreria = QStringLiteral("TivGiroconto");

// The four deposit types, by the index of their button.
enum Tipo { Contanti = 0, Moneta = 1, CassaBar = 2, Caveau = 3 };

// The condition a hall-cash day header meets among the date's VER headers.
inline const QString CondizioneGiorno = QStringLiteral("Annotazioni is null or Annotazioni = ''");

// One deposit as the form hands it over.
struct Versamento {
    QDate data;
    QString importo; // the display's text, decimal comma
    int tipo = Contanti;
    qint64 idTesta = 0; // a header loaded for correction; 0 for a new deposit
    QString codLocale;
};

enum class Esito {
    Registrata, // written and committed
    Fallita,    // nothing written, the reason shown; the entry stays open
    Scaduta,    // the corrected header was closed or deleted meanwhile: nothing written, the reason shown
};

// The texts the posting and the form show.
QString testoChiusaOEliminata();
QString testoGiaChiusa();
QString testoDueTipi();

class PostaVersamenti {
public:
    explicit PostaVersamenti(app::ApplicazioneInterface& app)
        : app_(app) {}

    Esito SalvaRegistrazione(const Versamento& versamento);

private:
    app::ApplicazioneInterface& app_;
};

// Which lines a hall-cash header holds: whether a line on the hall cash account and one on the vault account
// are there (account codes compared without regard to case).
struct LineeTipo {
    bool cassa = false;
    bool caveau = false;
};
std::optional<LineeTipo> lineeTipo(app::ApplicazioneInterface& app, qint64 idTesta, const QString& cassa,
                                   const QString& caveau);

} // namespace tiv::versamenti
