// The operator's settings (table parametri, through the settings recordset that Connetti loads) and the look
// of the side bars that follows from them.

#include "appobject/applicazioneobject.h"
#include "appobject/interni.h"
#include "platform/com/dispatch.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/sys/runtime.h"
#include "platform/ui/color.h"
#include "platform/ui/messages.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace tiv::app {

namespace {

constexpr int FileNotFound = 53;
constexpr int InvalidPicture = 481;

// Selects the current operator's rows of that section and key; the first one, if any, is the current row.
data::Recordset& seleziona(const QVariant& sezione, const QVariant& chiave) {
    VariabiliGlobali& g = VariabiliGlobali::instance();
    if (!g.rsParametri)
        throw Error::standard(err::ObjectNotSet);
    g.rsParametri->setFilter(QStringLiteral("codiceutente='") + sys::quoteSql(g.user) +
                             QStringLiteral("' and sezione='") + sys::quoteSql(sys::nullVuoto(sezione)) +
                             QStringLiteral("' and parametro='") + sys::quoteSql(sys::nullVuoto(chiave)) +
                             u'\'');
    return *g.rsParametri;
}

// A setting compared with a number: numbers as they are, texts read as the platform reads a number.
double asNumber(const QVariant& value) {
    if (sys::isNull(value))
        return std::nan("");
    if (value.typeId() == QMetaType::QString) {
        if (const auto n = sys::italianNumber(value.toString()))
            return *n;
        throw Error::standard(err::TypeMismatch);
    }
    bool ok = false;
    const double n = value.toDouble(&ok);
    if (!ok)
        throw Error::standard(err::TypeMismatch);
    return n;
}

// The background picture under "Pers/" of the installation; an error when it is missing or no picture.
QString picturePath(const QString& name) {
    const QString path =
        sys::resolvePath(VariabiliGlobali::instance().percorso, QStringLiteral("Pers\\") + name);
    if (!QFileInfo(path).isFile())
        throw Error(FileNotFound, QStringLiteral("Impossibile trovare il file"));
    if (QImageReader(path).read().isNull())
        throw Error(InvalidPicture, QStringLiteral("Immagine non valida"));
    return path;
}

} // namespace

QVariant Applicazione::LeggiSettaggio(const QVariant& Sezione, const QVariant& chiave,
                                      const QVariant& valore) {
    data::Recordset& rs = seleziona(Sezione, chiave);
    if (rs.isEOF())
        return valore;
    return rs.Fields(QStringLiteral("valore")).value();
}

void Applicazione::SalvaSettaggio(const QVariant& Sezione, const QVariant& chiave, const QVariant& valore) {
    data::Recordset& rs = seleziona(Sezione, chiave);
    try {
        if (rs.isEOF())
            rs.AddNew();
        rs.Fields(QStringLiteral("codiceutente")).setValue(VariabiliGlobali::instance().user);
        rs.Fields(QStringLiteral("Sezione")).setValue(Sezione);
        rs.Fields(QStringLiteral("parametro")).setValue(chiave);
        rs.Fields(QStringLiteral("valore")).setValue(valore);
        rs.Update();
    } catch (...) {
        // The error goes to the caller; the new row or the changed fields that the database refused do not
        // stay behind, or every later selection of the settings would try to write them again and fail.
        if (rs.editing())
            rs.CancelUpdate();
        throw;
    }
    rs.UpdateBatch();
}

void Applicazione::EliminaSettaggio(const QVariant& Sezione, const QVariant& chiave) {
    data::Recordset& rs = seleziona(Sezione, chiave);
    if (!rs.isEOF())
        rs.Delete();
}

void Applicazione::SetupMenu(QObject* barraMenu) {
    const auto setting = [this](const char* chiave, const QVariant& predefinito) {
        return LeggiSettaggio(QStringLiteral("Menu"), QString::fromLatin1(chiave), predefinito);
    };
    const auto set = [barraMenu](const char* proprieta, const QVariant& valore) {
        com::setProperty(barraMenu, QString::fromLatin1(proprieta), valore);
    };
    try {
        set("Margin", setting("Margini", 12));
        set("PostSpacing", setting("Spaziatura", 0));
        set("ExpandoIconSize", setting("Icone", 2));
        set("TaskItemIconSize", setting("Miniatura", 0));

        const double stile = asNumber(setting("stile", 0));
        for (int look : {0, 1, 2})
            if (stile == look)
                set("Style", look);

        const double colore = sys::val(sys::nullVuoto(setting("Colore", 0)));
        if (colore > 0) {
            set("BackColor1", ui::bgrFromColor(QColor(9, 32, 64)));
            set("BackColor2", static_cast<qint64>(colore));
        } else {
            set("BackColor1", ui::ButtonFaceColor);
            set("BackColor2", ui::ButtonFaceColor);
        }

        const QString immagine = sys::nullVuoto(setting("SfondoImmagine", QString()));
        const int alpha = sys::val(sys::nullVuoto(setting("Trasparente", 0))) == 1 ? 30 : 255;
        set("BackgroundPictureStretch", false);
        set("BackgroundPictureAlpha", alpha);
        if (!immagine.isEmpty()) {
            set("BackgroundPicture", picturePath(immagine));
            set("BackgroundPictureStretch", false);
            set("BackgroundPictureAlpha", alpha);
        } else {
            set("BackgroundPicture", QString());
        }
    } catch (const std::exception& e) {
        const ErroreCatturato errore = catturato(e);
        messaggio(
            QStringLiteral("Si è verificato un errore durante il caricamento delle personalizzazioni.") +
                u'\r' + QString::number(errore.numero) + QStringLiteral(" - ") + errore.descrizione,
            ui::Critical, QStringLiteral("Errore"));
    }
}

} // namespace tiv::app
