#pragma once

// What a user may not do to another user's files: a folder every user may write into, holding a read-only
// file of the test's own user, and work run in a child process that has become the unprivileged user
// "nobody". The tests run as root, who may write anything; the child is the user the fault is about.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace tiv::test {

// A folder of mode 0777 without the sticky bit (so that its files may be renamed over by anyone), under
// /tmp so that every user reaches it.
class SharedFolder {
public:
    SharedFolder();
    QString path(const QString& name) const { return dir_.filePath(name); }
    // A file of the folder with mode 0444, owned by the test's user; its path.
    QString readOnlyFile(const QString& name, const QByteArray& content) const;

private:
    QTemporaryDir dir_;
};

// Whether the test can act as another user (it runs as root).
bool canActAsNobody();

// Runs `work` in a child process that has become "nobody" (user, group and no other groups) and gives the
// child's exit code: what `work` returned, or -1 when the child could not become that user or ended
// otherwise.
int asNobody(const std::function<int()>& work);

} // namespace tiv::test
