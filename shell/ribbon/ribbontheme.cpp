/*
 * Turns a theme number into colours and pictures for the ribbon. CaricaTema fills the caller's
 * theme: it takes the colour table, then walks the id table and fetches the bytes of each picture
 * by id and resource type. The bytes go into a temporary file, which QImageReader loads and which
 * is deleted afterwards. Failures travel as Error exceptions, and picture loading puts its own
 * source name on those raised while the temporary file is named.
 */
#include "shell/ribbon/ribbontheme.h"

#include "platform/sys/error.h"
#include "shell/ribbon/ribbonpictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

namespace tiv::shell {

namespace {

// The program's file name without extension, the first half of the sources of our errors.
QString programName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// The code is merged into 10000 with a bitwise OR, so ENOENT (2) gives 10002 and EACCES (13) gives
// 10013. CaricaImmagineDaDati replaces the source set here but keeps the number and text.
[[noreturn]] void raiseSystemError(int code) {
    throw Error(code | 10000, MessaggioSistema(code), programName() + QStringLiteral(".cAniCursor"));
}

// The errors of reading a stored picture: no picture under that id, or bytes that are no picture.
constexpr int ResourceNotFound = 326;
constexpr int InvalidPicture = 481;

} // namespace

QString themeResourceType(int theme) {
    switch (theme) {
    case 1:
        return QStringLiteral("BLUE");
    case 2:
        return QStringLiteral("SILVER");
    case 3:
        return QStringLiteral("GREEN");
    default:
        return QStringLiteral("BLACK");
    }
}

// The values are matched to the fields of RibbonColours by position, so reordering that struct
// silently swaps colours.
RibbonColours themeColours(int theme) {
    switch (theme) {
    case 1:
        return {QColor(62, 106, 184), QColor(21, 66, 139),   QColor(21, 66, 139),
                QColor(21, 66, 139),  QColor(142, 176, 218), QColor(21, 66, 139)};
    case 2:
        return {QColor(92, 98, 106), QColor(92, 98, 106),   QColor(92, 98, 106),
                QColor(92, 98, 106), QColor(208, 212, 221), QColor(92, 98, 106)};
    case 3:
        return {QColor(0, 64, 0),    QColor(0, 128, 0),     QColor(0, 128, 0),
                QColor(21, 66, 139), QColor(142, 218, 142), QColor(21, 66, 139)};
    default:
        // The fourth value is deliberately an invalid QColor, which stands for the system's window
        // text.
        return {QColor(255, 255, 255), QColor(255, 255, 255), QColor(0, 0, 0), QColor(),
                QColor(70, 70, 70),    QColor(255, 255, 255)};
    }
}

// The array size is part of the type: with an entry fewer, the last pair would be zero-filled and
// CaricaTema would ask for id 0.
const std::array<std::pair<int, RibbonElementKind>, 26>& themePictureIds() {
    using K = RibbonElementKind;
    static const std::array<std::pair<int, RibbonElementKind>, 26> ids = {{
        {101, K::Barra2},
        {102, K::BarraLeft},
        {103, K::BarraRight},
        {118, K::Cat_Dlg},
        {119, K::Cat_Dlg_on},
        {120, K::Cat_Dlg_over},
        {121, K::Cat_Left_off},
        {122, K::Cat_Center_off},
        {123, K::Cat_Right_off},
        {124, K::Cat_Left_on},
        {125, K::Cat_Center_on},
        {126, K::Cat_Right_on},
        {127, K::Tab_left},
        {128, K::Tab_center},
        {129, K::Tab_right},
        {130, K::Tab_left_over},
        {131, K::Tab_center_over},
        {132, K::Tab_right_over},
        {133, K::Glip_off},
        {134, K::Glip_on},
        {135, K::Button_left_over},
        {136, K::Button_center_over},
        {137, K::Button_right_over},
        {138, K::Button_left},
        {139, K::Button_center},
        {140, K::Button_right},
    }};
    return ids;
}

// Works in place, so an error halfway leaves the new colours with the pictures loaded up to that
// point.
void CaricaTema(int t, RibbonTheme& theme) {
    const QString type = themeResourceType(t);
    // Without this check a number such as 7 would get the colours of theme 0 through the default
    // case. The pictures do fall back to "BLACK".
    if (t >= 0 && t < RibbonThemeCount)
        theme.colours = themeColours(t);
    for (const auto& [id, kind] : themePictureIds())
        theme.pictures[static_cast<int>(kind)] = CaricaImmagineRisorsa(id, type);
}

QImage CaricaImmagineRisorsa(int id, const QString& type) {
    const QByteArray bytes = ribbonResourceBytes(type, id);
    if (bytes.isEmpty())
        throw Error(ResourceNotFound, QStringLiteral("Risorsa con identificatore '%1' non trovata").arg(id),
                    programName() + QStringLiteral(".cLoadResPicture"));
    return CaricaImmagineDaDati(bytes);
}

QImage CaricaImmagineDaDati(const QByteArray& bytes) {
    const QString source = programName() + QStringLiteral(".cLoadResPicture");
    QString fileName;
    try {
        fileName = NomeFileTemp(QStringLiteral("LRP"));
    } catch (const Error& e) {
        // Only the source changes; number and description pass through.
        throw Error(e.number(), e.description(), source);
    }

    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        // The text is read before close(), which resets it.
        const QString description = file.errorString();
        file.close();
        EliminaFileTemp(fileName);
        throw Error(75, description, source);
    }
    // Closing flushes the buffered bytes, which the reader needs because it opens the file by
    // name.
    file.close();

    QImageReader reader(fileName);
    // The name ends in ".tmp", which says nothing about the picture format.
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    // Deleting before the null check covers both outcomes.
    EliminaFileTemp(fileName);
    if (picture.isNull())
        throw Error(InvalidPicture, QStringLiteral("Immagine non valida"), source);
    return picture;
}

QString PercorsoTemp() {
    QString path = QDir::tempPath();
    if (path.isEmpty())
        raiseSystemError(ENOENT);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString NomeFileTemp(const QString& prefix, const QString& folder) {
    QString dir = folder.isEmpty() ? PercorsoTemp() : folder;
    // Folder and prefix are simply joined: without the separator "/tmp" and "LRP" would give a
    // file "/tmpLRP..." beside the folder.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    QTemporaryFile file(dir + prefix + QStringLiteral("XXXXXX.tmp"));
    // The file must outlive this object, so the caller takes over deleting it.
    file.setAutoRemove(false);
    // Cleared so that a stale value is not reported; if open() fails without setting it, EACCES is
    // used.
    errno = 0;
    if (!file.open())
        raiseSystemError(errno != 0 ? errno : EACCES);
    const QString name = file.fileName();
    file.close();
    return name;
}

QString MessaggioSistema(int code) {
    if (code <= 0)
        return {};
    const char* text = std::strerror(code);
    return text ? QString::fromLocal8Bit(text) : QString();
}

void EliminaFileTemp(const QString& fileName) {
    QFile::remove(fileName);
}

} // namespace tiv::shell
