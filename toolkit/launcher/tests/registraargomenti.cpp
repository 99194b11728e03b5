// A stand-in for the programs the shell starts: writes its arguments, one per line, to the file named as
// itself with ".argv" appended, then stays alive for a while when told so by TIV_PROVA_ATTESA (ms).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    const std::string file = std::string(argv[0]) + ".argv";
    const std::string tmp = file + ".tmp";
    if (FILE* f = std::fopen(tmp.c_str(), "w")) {
        std::fprintf(f, "%d\n", argc - 1);
        for (int i = 1; i < argc; ++i)
            std::fprintf(f, "%s\n", argv[i]);
        std::fclose(f);
        std::rename(tmp.c_str(), file.c_str());
    }
    if (const char* wait = std::getenv("TIV_PROVA_ATTESA"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(wait)));
    return 0;
}
