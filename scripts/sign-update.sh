#!/bin/sh
# Writes the signed update information that Uplatch reads, in one go: from a template that
# gives each update's section (with Version= and UpdateURLFileName=), it adds the serial and the
# last day of validity, each installer's Size= and SHA256= (the installers lie beside the
# template, or in the folder given with -d), and signs the result with the Ed25519 key.
#
#   scripts/sign-update.sh -k uplatch-signing.pem [-s SERIAL] [-e DAYS] [-d FOLDER] TEMPLATE OUT
#
# OUT and OUT.sig are written; both go onto the update server beside the installers.
# SERIAL defaults to the time now (yyyymmddHHMMSS, UTC), so that it always grows; DAYS (how long
# the file is valid) defaults to 30: publish a newly signed file before then.
set -eu

usage() {
    echo "usage: $0 -k KEY.pem [-s SERIAL] [-e DAYS] [-d FOLDER] TEMPLATE OUT" >&2
    exit 2
}

key=
serial=$(date -u +%Y%m%d%H%M%S)
days=30
folder=
while getopts k:s:e:d: opt; do
    case $opt in
        k) key=$OPTARG ;;
        s) serial=$OPTARG ;;
        e) days=$OPTARG ;;
        d) folder=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 2 ] && [ -n "$key" ] || usage
template=$1
out=$2
[ -n "$folder" ] || folder=$(dirname -- "$template")
case $serial in '' | *[!0-9]*) echo "$0: the serial must be a number" >&2; exit 2 ;; esac
case $days in '' | *[!0-9]*) echo "$0: the days must be a number" >&2; exit 2 ;; esac
expires=$(date -u -d "+$days days" +%Y-%m-%d)

work=$(mktemp "${out}.XXXXXX")
trap 'rm -f -- "$work" "$work.sig"' EXIT

# The header first; then the template without the keys this script writes, each installer's
# facts after its file name. A section that names an installer must give its Version.
{
    printf 'Serial=%s\nExpires=%s\n' "$serial" "$expires"
    awk -v folder="$folder" '
        function key(line) { sub(/=.*/, "", line); gsub(/[ \t]/, "", line); return tolower(line) }
        function value(line) { sub(/^[^=]*=[ \t]*/, "", line); sub(/[ \t]+$/, "", line); return line }
        function endsection() {
            if (named != "" && !versioned) {
                print "section [" section "] names " named " but gives no Version=" > "/dev/stderr"
                failed = 1
            }
            named = ""; versioned = 0
        }
        { sub(/\r$/, "") }
        /^[ \t]*\[/ { endsection(); section = $0; gsub(/^[ \t]*\[|\][ \t]*$/, "", section); print; next }
        key($0) == "serial" || key($0) == "expires" || key($0) == "size" || key($0) == "sha256" { next }
        key($0) == "version" && value($0) != "" { versioned = 1 }
        key($0) == "updateurlfilename" && section != "" {
            print
            named = value($0)
            if (named == "") next
            n = split(named, parts, "/")
            file = folder "/" parts[n]
            gsub(/"/, "\\\"", file)
            hash = ""; size = ""
            cmd = "sha256sum < \"" file "\""
            if ((cmd | getline hash) <= 0) { print "cannot read " file > "/dev/stderr"; failed = 1 }
            close(cmd)
            cmd = "wc -c < \"" file "\""
            cmd | getline size
            close(cmd)
            split(hash, h, " "); gsub(/[ \t]/, "", size)
            print "Size=" size
            print "SHA256=" h[1]
            next
        }
        { print }
        END { endsection(); exit failed }
    ' "$template"
} >"$work"

openssl pkeyutl -sign -rawin -inkey "$key" -in "$work" -out "$work.sig"
mv -f -- "$work.sig" "$out.sig"
mv -f -- "$work" "$out"
trap - EXIT
echo "$out: serial $serial, valid through $expires; upload it with $out.sig"
