/*
 * Lets a test running as root execute code as the user nobody, in a forked child that gives up its
 * rights for good. Only an exit code comes back; whatever the work changes in memory stays in the
 * child.
 */
#include "tests/support/otheruser.h"

#include <QDir>
#include <QFile>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tiv::test {

SharedFolder::SharedFolder()
    : dir_(QStringLiteral("/tmp/tivaltroutente-XXXXXX")) {
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

QString SharedFolder::readOnlyFile(const QString& name, const QByteArray& content) const {
    const QString file = path(name);
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
    f.close();
    // Set after writing; root is not held back by these bits, but work run through asNobody is.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    return file;
}

bool canActAsNobody() {
    return ::geteuid() == 0 && ::getpwnam("nobody") != nullptr;
}

int asNobody(const std::function<int()>& work) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || ::geteuid() != 0)
        return -1;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // The user id goes last: once it is changed, the process may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() != uid)
            ::_exit(255);
        // 254 stands for an exception and 255 for a failed change of user; both reach the caller
        // as -1, so work should return 0 to 253.
        int code = 254;
        try {
            code = work();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) >= 254)
        return -1;
    return WEXITSTATUS(status);
}

} // namespace tiv::test
