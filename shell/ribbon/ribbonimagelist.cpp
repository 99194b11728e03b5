/*
 * Keeps the button icons in the order they were added and hands them out by position.
 */
#include "shell/ribbon/ribbonimagelist.h"

#include "platform/sys/error.h"

#include <QImageReader>

namespace tiv::shell {

void RibbonImageList::Add(const QString& fileName) {
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    // A failed read yields a null image, which is still appended so that the positions of later
    // icons do not shift.
    pictures_.append(reader.read());
}

void RibbonImageList::Add(const QImage& picture) {
    pictures_.append(picture);
}

QImage RibbonImageList::picture(int position) const {
    if (position < 1 || position > Count())
        throw Error(35600, QStringLiteral("Indice non compreso nei limiti"), QStringLiteral("ImageList"));
    return pictures_[position - 1];
}

} // namespace tiv::shell
