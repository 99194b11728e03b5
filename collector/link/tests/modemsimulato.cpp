// A Hayes modem for the tests, on the device end of a pseudo-terminal pair: it answers "AT" commands with
// "OK" (or "ERROR", or silence, as the test sets), answers "ATA" with "CONNECT 9600" and then carries a call,
// and sends what the test asks for (a ring, a terminal's message, the end of a call). A pseudo-terminal has
// no DTR line: any "AT" command during a call stands for the DTR drop that ends it.
//   modemsimulato DEVICE_END FOLDER
// FOLDER/comandi (a FIFO the simulator makes) takes the test's lines: "modo ok|errore|silenzio", "invia HEX",
// "azzera". FOLDER/ricevuto.log gets one line per text received, ended by CR: milliseconds since the start, a
// tab, the text with bytes outside 32-126 as \xNN.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t fermo = 0;

std::string cartella;
int dispositivo = -1;
std::string modo = "ok";
bool inChiamata = false;
const auto inizio = std::chrono::steady_clock::now();

long long ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inizio)
        .count();
}

void scrivi(const std::string& b) {
    size_t fatto = 0;
    while (fatto < b.size()) {
        const ssize_t n = ::write(dispositivo, b.data() + fatto, b.size() - fatto);
        if (n > 0)
            fatto += static_cast<size_t>(n);
        else if (errno != EAGAIN && errno != EINTR)
            return;
    }
}

void registra(const std::string& testo) {
    std::string riga = std::to_string(ms()) + '\t';
    for (unsigned char c : testo) {
        if (c >= 32 && c <= 126 && c != '\\') {
            riga += static_cast<char>(c);
        } else {
            char h[8];
            std::snprintf(h, sizeof h, "\\x%02X", c);
            riga += h;
        }
    }
    riga += '\n';
    FILE* f = std::fopen((cartella + "/ricevuto.log").c_str(), "a");
    if (f) {
        std::fputs(riga.c_str(), f);
        std::fclose(f);
    }
}

void comandoModem(const std::string& linea) {
    std::string su;
    for (char c : linea)
        su += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (su.rfind("AT", 0) != 0)
        return;
    inChiamata = false;
    if (su == "ATA") {
        scrivi("\r\nCONNECT 9600\r\n");
        inChiamata = true;
        return;
    }
    if (modo == "ok")
        scrivi("\r\nOK\r\n");
    else if (modo == "errore")
        scrivi("\r\nERROR\r\n");
}

void comandoTest(const std::string& riga) {
    if (riga.rfind("modo ", 0) == 0) {
        modo = riga.substr(5);
    } else if (riga.rfind("invia ", 0) == 0) {
        std::string b;
        for (size_t i = 6; i + 1 < riga.size(); i += 2)
            b += static_cast<char>(std::stoi(riga.substr(i, 2), nullptr, 16));
        scrivi(b);
    } else if (riga == "azzera") {
        modo = "ok";
        inChiamata = false;
        std::FILE* f = std::fopen((cartella + "/ricevuto.log").c_str(), "w");
        if (f)
            std::fclose(f);
    }
    registra("# " + riga);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "modemsimulato DEVICE_END FOLDER\n");
        return 2;
    }
    cartella = argv[2];
    std::signal(SIGTERM, [](int) { fermo = 1; });
    dispositivo = ::open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (dispositivo < 0) {
        std::perror(argv[1]);
        return 1;
    }
    termios t{};
    ::tcgetattr(dispositivo, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(dispositivo, TCSANOW, &t);
    ::tcflush(dispositivo, TCIOFLUSH);
    const std::string fifo = cartella + "/comandi";
    ::unlink(fifo.c_str());
    if (::mkfifo(fifo.c_str(), 0600) != 0) {
        std::perror("mkfifo");
        return 1;
    }
    // Read and write: the FIFO never reads as ended when a test closes its end.
    const int comandi = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    std::string testo;
    std::string righe;
    while (!fermo) {
        pollfd p[2] = {{dispositivo, POLLIN, 0}, {comandi, POLLIN, 0}};
        if (::poll(p, 2, 100) <= 0)
            continue;
        char b[512];
        if (p[0].revents & POLLIN) {
            const ssize_t n = ::read(dispositivo, b, sizeof b);
            for (ssize_t i = 0; i < n; ++i) {
                if (b[i] != '\r') {
                    testo += b[i];
                    continue;
                }
                registra(testo);
                if (!inChiamata || testo.rfind("AT", 0) == 0 || testo.rfind("at", 0) == 0)
                    comandoModem(testo);
                testo.clear();
            }
        }
        if (p[1].revents & POLLIN) {
            const ssize_t n = ::read(comandi, b, sizeof b);
            for (ssize_t i = 0; i < n; ++i) {
                if (b[i] != '\n') {
                    righe += b[i];
                    continue;
                }
                comandoTest(righe);
                righe.clear();
            }
        }
    }
    ::unlink(fifo.c_str());
    return 0;
}
