#pragma once

#include <QByteArray>
#include <QString>

namespace tiv::shell {

// The picture sets of the ribbon themes as the program carries them: the bytes of the picture stored under
// an id for a resource type ("BLACK", "BLUE", "SILVER", "GREEN"); empty when the set holds no such id.
QByteArray ribbonResourceBytes(const QString& type, int id);

} // namespace tiv::shell
