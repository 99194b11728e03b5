#pragma once

// Captions of the system's on widgets. The system breaks the lines of a caption with a bare CR (sometimes
// CR LF, often one after the last line too); a widget shows each break as a new line, with no empty line
// after the last, and an assistive technology reads the caption on one line. The widget keeps the
// system's own text, for the code that reads the caption back.

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace tiv::ui {

// The text a widget shows: every CR, LF or CR LF a line feed, the breaks at the end dropped.
QString captionText(const QString& text);
// The accessible name: the lines joined by one blank, no line break at all.
QString accessibleCaption(const QString& text);

// Shows a caption of the system's on a button or a label and names it for accessibility.
void setCaption(QAbstractButton* button, const QString& text);
void setCaption(QLabel* label, const QString& text);
// Shows the caption on the button with its lines broken at blanks, so that no line is wider than `width`
// pixels in the button's font (a single word wider than that stays whole); the system's text is kept as by
// setCaption.
void setWrappedCaption(QAbstractButton* button, const QString& text, int width);
// The caption as the system gave it to setCaption (its CRs kept); the widget's text when none was given.
QString caption(const QWidget* widget);

} // namespace tiv::ui
