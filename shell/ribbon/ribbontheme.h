#pragma once

#include "shell/ribbon/ribbonelements.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <array>
#include <utility>

namespace tiv::shell {

// The colours a theme gives the ribbon. An invalid button caption colour means the system's window text.
struct RibbonColours {
    QColor catCaption;
    QColor tabFore;
    QColor tabSelFore;
    QColor buttonCaption;
    QColor back;
    QColor fore;
};

// Themes 0 to 3 and the resource type of each: "BLACK", "BLUE", "SILVER", "GREEN".
inline constexpr int RibbonThemeCount = 4;
// The resource type of a theme; "BLACK" for a number outside 0 to 3.
QString themeResourceType(int theme);
// The colour table of a theme (0 to 3).
RibbonColours themeColours(int theme);

// The resource id of the window background picture of a theme.
inline constexpr int BackgroundPictureId = 141;

// The theme pictures in the order they load, each with the element kind that shows it.
const std::array<std::pair<int, RibbonElementKind>, 26>& themePictureIds();

// The pictures of a theme, one per picture element kind (null where the set has none), and its colours.
struct RibbonTheme {
    std::array<QImage, RibbonElementKindCount> pictures;
    RibbonColours colours;

    const QImage& picture(RibbonElementKind kind) const { return pictures[static_cast<int>(kind)]; }
};

// Loads theme t into `theme`: the colours (left as they are for a number outside 0 to 3), then the 26
// pictures one after another. Errors of the temporary files reach the caller.
void CaricaTema(int t, RibbonTheme& theme);

// The picture stored under an id and resource type, read through a temporary "LRP" file. An id the set
// does not hold raises error 326, bytes that are no picture error 481, a temporary file that cannot be
// made its system error; all with the source "<program>.cLoadResPicture".
QImage CaricaImmagineRisorsa(int id, const QString& type);
// A picture from its bytes, written to a temporary "LRP" file and loaded from there, its format taken from
// the content; the file is deleted in every case. Errors as for CaricaImmagineRisorsa.
QImage CaricaImmagineDaDati(const QByteArray& bytes);

// The system's temporary folder, ending in a separator.
QString PercorsoTemp();
// A new, empty, uniquely named file in the folder (the temporary folder when empty) whose name begins
// with the prefix; its full name.
QString NomeFileTemp(const QString& prefix, const QString& folder = {});
// The system's message for an error code; empty when it has none.
QString MessaggioSistema(int code);
// Deletes a file; every error is ignored.
void EliminaFileTemp(const QString& fileName);

} // namespace tiv::shell
