/*
 * Shows captions on buttons and labels in a form fit for display and keeps the given text beside
 * it in a dynamic property. The setters first set the visible text and then call keep, which
 * stores the original and derives the accessible name from it. caption() reads that property
 * first, so it returns the text as given, not as shown.
 */
#include "platform/ui/caption.h"

#include "platform/ui/messages.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QVariant>

namespace tiv::ui {

namespace {

constexpr char SystemCaption[] = "tivCaption";

void keep(QWidget* widget, const QString& text) {
    widget->setProperty(SystemCaption, text);
    widget->setAccessibleName(accessibleCaption(text));
}

} // namespace

QString captionText(const QString& text) {
    QString shown = withLineFeeds(text);
    while (shown.endsWith(u'\n'))
        shown.chop(1);
    return shown;
}

QString accessibleCaption(const QString& text) {
    return captionText(text).split(u'\n').join(u' ');
}

void setCaption(QAbstractButton* button, const QString& text) {
    button->setText(captionText(text));
    keep(button, text);
}

void setWrappedCaption(QAbstractButton* button, const QString& text, int width) {
    button->ensurePolished(); // a style sheet's font counts
    const QFontMetrics metrics(button->font());
    QStringList lines;
    for (const QString& line : captionText(text).split(u'\n')) {
        QString current;
        for (const QString& word : line.split(u' ')) {
            const QString longer = current.isEmpty() ? word : current + u' ' + word;
            // The first word of a line is taken however wide it is; without the test on current, a
            // word wider than the limit would put an empty line before itself.
            if (!current.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                lines << current;
                current = word;
            } else {
                current = longer;
            }
        }
        lines << current;
    }
    button->setText(lines.join(u'\n'));
    keep(button, text);
}

void setCaption(QLabel* label, const QString& text) {
    label->setText(captionText(text));
    keep(label, text);
}

QString caption(const QWidget* widget) {
    const QVariant kept = widget->property(SystemCaption);
    // Tested for validity, not for emptiness: a caption set to "" is a valid property and is
    // returned as such, while a widget that was given none falls through to its own text.
    if (kept.isValid())
        return kept.toString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    return {};
}

} // namespace tiv::ui
