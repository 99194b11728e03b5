#pragma once

// Programs the system starts and ends: always with an argument list, never through a shell; ended
// only by the handle kept, or "by name" meaning same user and exact file name (case ignored). Also the
// machine's name and addresses.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tiv::sys {

// The process-wide registry of what we started. Every child is reaped by the registry; its handle (the pid)
// is kept until the process ends.
class Processes {
public:
    // The window style of the platform's Shell. Linux offers a started program no such hint: the style is
    // kept for the callers' sake and has no effect.
    enum WindowStyle {
        Hidden = 0,
        Normal = 1,
        Minimized = 2,
        Maximized = 3,
        NormalNoFocus = 4,
        MinimizedNoFocus = 6
    };

    // Starts program (a path, or a name looked up in PATH) with args. When wait, returns once it ended (or
    // after timeoutMs, -1 = no limit). Returns the pid, 0 when the program could not be started.
    static qint64 start(const QString& program, const QStringList& args, WindowStyle style = Normal,
                        bool wait = false, int timeoutMs = -1, const QString& workingDirectory = {});
    // True while a process we started is running.
    static bool isRunning(qint64 pid);
    // Waits until a process we started ends; true when it has ended (at once for one that already ended),
    // false on timeout or for a pid we did not start. timeoutMs -1 = no limit.
    static bool waitFor(qint64 pid, int timeoutMs = -1);
    // The exit code of a process we started once it ended (128 + signal when a signal ended it); -1
    // otherwise.
    static int exitCode(qint64 pid);
    // Ends a process that we started and that still runs: SIGTERM, then SIGKILL after a short grace. False
    // for any other pid (never started by us, or already ended).
    static bool terminate(qint64 pid);
    // Ends every process of this user, other than this one, whose executable file name (from /proc/<pid>/exe,
    // or argv[0] when that is unreadable) equals imageName exactly, case ignored, or imageName without its
    // trailing ".exe". Returns how many ended.
    static int terminateByName(const QString& imageName);
    // True when a process of this user with that executable file name runs (same matching).
    static bool isRunningByName(const QString& imageName);

    // Opens a document with its default program: the setting "Tivorex"/"Programmi"/"ApriDocumento" (a program
    // and its fixed arguments, split as a command line without a shell; default "xdg-open"), the path
    // appended.
    static bool openDocument(const QString& path, const QString& workingDirectory = {});
    // Opens a file in the plain text editor: the setting "Tivorex"/"Programmi"/"EditorTesti" (a program and
    // its fixed arguments, split as for ApriDocumento; default "xdg-open"), the path appended.
    static bool openTextEditor(const QString& path, const QString& workingDirectory = {});
    // Starts the on-screen keyboard: setting "Tivorex"/"Programmi"/"Tastiera" (default "onboard"), no focus.
    static qint64 startKeyboard();
    // The program that startKeyboard starts (its file name, as terminateByName wants it).
    static QString keyboardProgram();

    // The grace between SIGTERM and SIGKILL (default 2000 ms).
    static void setTerminateGrace(int ms);
};

// The machine's host name.
QString hostName();
// The first IPv4 address of an interface that is up and not loopback; "127.0.0.1" when there is none.
QString firstIPv4();
// "AA:BB:CC:DD:EE:FF" for an address of one of our own interfaces, or of a neighbour listed in /proc/net/arp;
// "" when unknown or all zeros.
QString macAddress(const QString& ip);

} // namespace tiv::sys
