#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks it the way a desktop
# program is used: the desktop entries and AppStream files validate, the
# authoring tool answers --help, every installed edition's subjects pass its
# check, and every installed edition, started as an
# unprivileged user from its read-only program folder, reaches its login
# window, keeps its data in that user's data folder and writes nothing under
# the prefix; its subject tree lists the shipped subjects with one added to a
# machine folder (XDG_DATA_DIRS) and one to the user's own folder.
#   scripts/check-install.sh BUILD_FOLDER
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
builddir="$(cd "$1" && pwd)"
captions="$top/content/template/captions.tsv"

# In /tmp, so the unprivileged user can reach it.
scratch="$(mktemp -d /tmp/lumivera-install.XXXXXX)"
chmod 755 "$scratch"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  chmod -R u+w "$scratch" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() { echo "check-install: $*" >&2; exit 1; }

prefix="$scratch/prefix"
cmake --install "$builddir" --prefix "$prefix" >/dev/null
echo "Installed into $prefix"

shopt -s nullglob
entries=("$prefix"/share/applications/*.desktop)
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[ "${#entries[@]}" -gt 0 ] || fail "no desktop entry was installed"
[ "${#entries[@]}" -eq "${#metainfo[@]}" ] || fail "${#entries[@]} desktop entries but ${#metainfo[@]} metainfo files"
desktop-file-validate "${entries[@]}"
report="$(appstreamcli validate --no-net "${metainfo[@]}" 2>&1)" || { echo "$report" >&2; fail "AppStream validation failed"; }
echo "Valid: ${#entries[@]} desktop entries and their AppStream files"
"$prefix/bin/lumivera-subject" --help | grep -q '^Usage:' || fail "lumivera-subject --help printed no usage"
[ -f "$prefix/share/man/man1/lumivera-subject.1.gz" ] || fail "no manual page of lumivera-subject"
"$prefix/bin/lumivera-results" --help | grep -q '^Usage:' || fail "lumivera-results --help printed no usage"
# Every installed edition ships at least ten subjects and a virtual folder,
# which pass the installed tool's check for that edition; and the installed
# tool finds the edition's custom.tpl in its program folder.
for folder in "$prefix"/lib/lumivera/*/; do
  code="$(basename "$folder")"
  mapfile -t subjects < <(find "$folder" -mindepth 2 -maxdepth 2 -type f -name "*.${code:3}" | sort)
  mapfile -t virtuals < <(find "$folder" -mindepth 2 -maxdepth 2 -type f -name "*.v${code:3}" | sort)
  [ "${#subjects[@]}" -ge 10 ] || fail "$code has ${#subjects[@]} installed subjects, fewer than ten"
  [ "${#virtuals[@]}" -ge 1 ] || fail "$code has no shipped virtual folder"
  report="$("$prefix/bin/lumivera-subject" check --code "$code" "${subjects[@]}" "${virtuals[@]}")" \
    || { echo "$report" >&2; fail "$code: an installed subject fails the check"; }
  printf '[Check]\n%s|1\n' "$(basename "${subjects[0]}")" >"$scratch/virtual-$code.txt"
  "$prefix/bin/lumivera-subject" virtual "$scratch/virtual-$code.txt" -o "$scratch/Check.v${code:3}" \
    --code "$code" --subjects "$(dirname "${subjects[0]}")" >/dev/null
  "$prefix/bin/lumivera-subject" check --code "$code" "$scratch/Check.v${code:3}" >/dev/null
  echo "$code: ${#subjects[@]} subjects and ${#virtuals[@]} virtual folder(s) pass the check;" \
    "lumivera-subject made a virtual folder from the installed custom.tpl"
done

# The sound and network modules lie beside each edition's program, where the
# centre looks for them, and every library they need is there.
for folder in "$prefix"/lib/lumivera/*/; do
  for module in lumivera-sound.so lumivera-network.so; do
    [ -f "$folder/$module" ] || fail "$folder has no $module"
    missing="$(ldd "$folder/$module" | grep 'not found' || true)"
    [ -z "$missing" ] || fail "$folder/$module needs libraries that are missing: $missing"
  done
done
echo "Modules: sound and network beside every edition's program"

# Caption n in the column of a language, from the caption sources.
caption() {
  awk -F'\t' -v n="$1" -v language="$2" \
    'NR == 1 { for (i = 1; i <= NF; i++) if ($i == language) column = i; next }
     $1 == n { print $column }' "$captions"
}

# Read-only for everybody, also when these checks run as root's stand-in.
chmod -R a-w "$prefix"
snapshot() { (cd "$prefix" && find . -printf '%p %y %s %m %T@\n' | sort); }
before="$(snapshot)"

# A display of its own. -noreset: by default the server resets when its last
# client leaves, and a centre started during the reset cannot connect (seen
# now and then as one edition closes and the next starts).
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 1 60); do
  [ -s "$scratch/display" ] && break
  sleep 0.5
done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$scratch/display")"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

for entry in "${entries[@]}"; do
  code="$(sed -n 's/^Exec=lumivera-//p' "$entry")"
  title="$(sed -n 's/^Name=//p' "$entry")"
  [ -x "$prefix/bin/lumivera-$code" ] || fail "$entry starts lumivera-$code, which is not installed"
  case "$code" in
    kzrspa|kzrfre|kzrger|kzrita) language=English ;;
    *) language=Spanish ;;
  esac
  login_title="$(caption 29 "$language") $title"
  virtual_folder="$(caption 11 "$language")"

  home="$scratch/home-$code"
  mkdir -p "$home/data" "$home/config" "$home/runtime" "$home/tmp"
  chmod 700 "$home/runtime"
  # Subjects added on the installed system: one for every account in a
  # machine folder under XDG_DATA_DIRS, one in the user's own folder.
  installed_name="$(caption 10 "$language")"
  machine="$scratch/share/lumivera/$code/$installed_name"
  own="$home/data/$title/$installed_name"
  mapfile -t shipped < <(find "$prefix/lib/lumivera/$code/$installed_name" -maxdepth 1 -type f -name "*.${code:3}" | sort)
  mkdir -p "$machine" "$own"
  cp "${shipped[0]}" "$machine/Added_For_Everyone.${code:3}"
  cp "${shipped[1]}" "$own/Added_By_Me.${code:3}"
  [ "${#as_user[@]}" -gt 0 ] && chown -R 65534:65534 "$home"
  run_env=(env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 XDG_DATA_DIRS="$scratch/share:/usr/share"
    XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp")

  # The subject tree the centre builds, as that user, from the read-only
  # program folder: the shipped subjects and both added ones.
  tree="$("${as_user[@]}" "${run_env[@]}" QT_QPA_PLATFORM=offscreen \
    "$builddir/tests/packaging/lumi_tree_probe" "$prefix/lib/lumivera/$code" "$code" 2>"$scratch/$code-tree.log")" \
    || { cat "$scratch/$code-tree.log" >&2; fail "$code: the subject tree could not be built"; }
  grep -qxF "Added For Everyone|$machine/Added_For_Everyone.${code:3}" <<<"$tree" \
    || { echo "$tree" >&2; fail "$code: the subject of the machine folder is not in the tree"; }
  grep -qxF "Added By Me|$own/Added_By_Me.${code:3}" <<<"$tree" \
    || { echo "$tree" >&2; fail "$code: the subject of the user's folder is not in the tree"; }
  from_program="$(grep -cF "|$prefix/lib/lumivera/$code/$installed_name/" <<<"$tree" || true)"
  [ "$from_program" -eq "${#shipped[@]}" ] && [ "$(wc -l <<<"$tree")" -eq $(( ${#shipped[@]} + 2 )) ] \
    || { echo "$tree" >&2; fail "$code: the tree does not list the ${#shipped[@]} shipped subjects and the two added"; }

  "${as_user[@]}" "${run_env[@]}" DISPLAY="$DISPLAY" \
    "$prefix/bin/lumivera-$code" >"$scratch/$code.log" 2>&1 &
  centre=$!
  shown=""
  for _ in $(seq 1 120); do
    kill -0 "$centre" 2>/dev/null || { cat "$scratch/$code.log" >&2; fail "$code ended before its login window showed"; }
    for id in $(xdotool search --onlyvisible --pid "$centre" 2>/dev/null); do
      name="$(xdotool getwindowname "$id" 2>/dev/null || true)"
      case "$name" in
        "$login_title"*) shown="$name" ;;
      esac
    done
    [ -n "$shown" ] && break
    sleep 0.5
  done
  [ -n "$shown" ] || { cat "$scratch/$code.log" >&2; fail "$code showed no window titled \"$login_title\""; }
  data="$home/data/$title"
  [ -f "$data/Users.dat" ] || fail "$code did not create $data/Users.dat"
  [ -d "$data/$virtual_folder" ] || fail "$code did not seed $data/$virtual_folder"
  kill "$centre"
  wait "$centre" 2>/dev/null || true
  echo "$code: login window \"$shown\", data in $data; the tree lists ${#shipped[@]} shipped subjects," \
    "one from $machine and one from $own"
done

[ "$before" = "$(snapshot)" ] || { diff <(echo "$before") <(snapshot) >&2 || true; fail "something was written under $prefix"; }
echo "Nothing was written under the prefix"
