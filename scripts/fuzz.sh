#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang++ (libFuzzer, AddressSanitizer, UBSan) in their own
# build folder and runs each for a number of executions or seconds, then prints per target the
# executions, the coverage (cov: edges, ft: features) and the findings (files written by libFuzzer:
# crash-, leak-, timeout-, oom-). Not run by ./test nor .ci/run; the seed-corpus test of the
# ordinary build keeps the targets compiling.
#
#   scripts/fuzz.sh [-n runs | -t seconds] [-p processes] [-b build-folder] [-l] [-x] [target ...]
#
# Default: 100000 executions of every target, in build-fuzz/. Leak detection after every input
# (-l) slows the file readers tenfold: without it, run the grown corpus once with -l -n 0 to
# check for leaks. -x skips the build (runs of several targets side by side). The corpus grows in
# <build>/corpus/<target> (the committed seeds of fuzz/corpus/<target> are read, never written);
# findings go to <build>/trouvailles/<target>/, logs to <build>/journaux/<target>.log (with -p,
# <target>-<k>.log).
# -p runs that many processes of each target side by side on its corpus (executions summed).
# Extra libFuzzer options may be given in FUZZ_OPTIONS.
#
# Speed: AddressSanitizer records no allocation stacks and fills no new block (ASAN_OPTIONS, unless
# set), and the private folders go to /dev/shm where it exists (TMPDIR, unless set), since the
# file readers' writes and syncs cost more than the reading on a disk. A finding is run again
# with ASAN_OPTIONS= for the full report.
set -euo pipefail

racine="$(cd "$(dirname "$0")/.." && pwd)"
build="$racine/build-fuzz"
limite=(-runs=100000)
fuites=0
construire=1
processus=1
while getopts "n:t:p:b:lxh" opt; do
    case "$opt" in
        n) limite=(-runs="$OPTARG") ;;
        t) limite=(-max_total_time="$OPTARG") ;;
        p) processus="$OPTARG" ;;
        b) build="$(realpath -m "$OPTARG")" ;;
        l) fuites=1 ;;
        x) construire=0 ;;
        *) sed -n '2,22p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

export ASAN_OPTIONS="${ASAN_OPTIONS-malloc_context_size=0:max_malloc_fill_size=0:quarantine_size_mb=16}"
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

toutes=(calcul langage evaluateur fichpb materiaux profils contours regles matrices reglages)
cibles=("$@")
[ ${#cibles[@]} -eq 0 ] && cibles=("${toutes[@]}")

if [ "$construire" = 1 ] && [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$racine" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTRAMVIK_FUZZ=ON -DBUILD_TESTING=OFF -DTRAMVIK_BENCH=OFF >/dev/null
fi
if [ "$construire" = 1 ]; then
    ninja -C "$build" -j3 $(printf 'fuzz_%s ' "${cibles[@]}") tramvik_data >/dev/null
fi

resume=()
for c in "${cibles[@]}"; do
    mkdir -p "$build/corpus/$c" "$build/trouvailles/$c" "$build/journaux"
    options=(-rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 -print_final_stats=1 -detect_leaks=$fuites
             -artifact_prefix="$build/trouvailles/$c/")
    # The calculation target reads studies: the language's reserved words.
    dico="$racine/fuzz/$c.dict"
    [ "$c" = calcul ] && dico="$racine/fuzz/langage.dict"
    [ -f "$dico" ] && options+=(-dict="$dico")
    echo "fuzz: $c ${limite[*]} x$processus" >&2
    rm -f "$build/journaux/$c".log "$build/journaux/$c"-*.log
    for ((k = 1; k <= processus; k++)); do
        journal="$build/journaux/$c.log"
        [ "$processus" -gt 1 ] && journal="$build/journaux/$c-$k.log"
        # shellcheck disable=SC2086
        (cd "$build/trouvailles/$c" && "$build/bin/fuzz_$c" "${options[@]}" "${limite[@]}" ${FUZZ_OPTIONS:-} \
            "$build/corpus/$c" "$racine/fuzz/corpus/$c") >"$journal" 2>&1 &
    done
    wait || true
    # A run of one process writes <target>.log, of several <target>-<k>.log: grep must not be
    # given the absent one (its status 2 would end the script under pipefail).
    journaux=()
    for j in "$build/journaux/$c".log "$build/journaux/$c"-*.log; do
        [ -f "$j" ] && journaux+=("$j")
    done
    journaux+=(/dev/null)
    execs=$(grep -sho 'stat::number_of_executed_units: [0-9]*' "${journaux[@]}" | awk '{s += $2} END {print s + 0}')
    couverture=$(grep -shoE 'cov: [0-9]+ ft: [0-9]+' "${journaux[@]}" | sort -t' ' -k4 -n | tail -1 | sed 's/cov: \([0-9]*\) ft: \([0-9]*\)/\1 \2/')
    trouvailles=$(find "$build/trouvailles/$c" -maxdepth 1 -type f \
        \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    resume+=("$(printf '%-11s %12s %7s %8s %9s' "$c" "$execs" ${couverture:-? ?} "$trouvailles")")
done

printf '%-11s %12s %7s %8s %9s\n' cible executions cov ft findings
printf '%s\n' "${resume[@]}"
