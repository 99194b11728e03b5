# Sourced by the test servers' scripts: find_prog NAME... prints the path of the first program found, on the
# PATH or in the system folders that a non-root PATH may leave out.
find_prog() {
    local name
    for name in "$@"; do
        if command -v "$name" >/dev/null 2>&1; then command -v "$name"; return 0; fi
        if [ -x "/usr/sbin/$name" ]; then echo "/usr/sbin/$name"; return 0; fi
        if [ -x "/usr/bin/$name" ]; then echo "/usr/bin/$name"; return 0; fi
    done
    return 1
}
