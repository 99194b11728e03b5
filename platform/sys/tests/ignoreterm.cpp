// A test child that ignores SIGTERM and sleeps: only SIGKILL ends it.
#include <csignal>
#include <unistd.h>

int main() {
    std::signal(SIGTERM, SIG_IGN);
    for (int i = 0; i < 300; ++i)
        sleep(1);
    return 0;
}
