# Sourced by run.sh and test.sh. configure_and_build BUILD CMAKE_OPTIONS... [-- TARGETS...]: configures and
# builds BUILD with $jobs jobs, writing one line on the terminal and the rest to BUILD/build.log, which is
# shown whole (but for its progress lines) if a step fails. A new build folder is built with Ninja where
# it is installed. ccache is left to a build folder configured with it (CMAKE_CXX_COMPILER_LAUNCHER,
# kept by later runs): on an empty cache, as in a fresh clone or on CI's fresh machine, it makes a
# build slower, and it hashes the whole precompiled header for every file.

# The one build folder run.sh and test.sh share, optimised as the program ships. Its debug information
# is -g1's (functions and line tables: a backtrace names each file and line) rather than -g's (types and
# variables too), which takes a third of a window file's compile time; a Debug build, as the sanitizer
# pass's build-sanitize, has it whole.
shared_build_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
                      -DMVCALC_PRECOMPILE_HEADERS=ON)
configure_and_build() {
    local build=$1 options=() targets=()
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
    [ $# -eq 0 ] || { shift; targets=(--target "$@"); }
    if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then
        options+=(-G Ninja)
    fi
    mkdir -p "$build"
    local log=$build/build.log
    echo "Building (log: $log)"
    if ! { cmake -S . -B "$build" "${options[@]}" && cmake --build "$build" --parallel "$jobs" "${targets[@]}"; } \
        >"$log" 2>&1; then
        grep -Ev '^\[ *[0-9]+%\]|^\[[0-9]+/[0-9]+\]' "$log" >&2
        echo "The build failed; its whole log is $log" >&2
        return 1
    fi
}
