// A library the install tests put in place of bin/TivConteggi.so: one entry giving the version it was built
// as.
extern "C" __attribute__((visibility("default"))) int versione() {
    return TIV_VERSIONE_LIBRERIA;
}
