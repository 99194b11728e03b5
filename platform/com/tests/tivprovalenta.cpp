// A library whose registration takes far longer than any caller waits for.
#include "platform/com/plugin.h"

#include <chrono>
#include <thread>

TIV_COM_EXPORT int DllRegisterServer() {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return 0;
}
