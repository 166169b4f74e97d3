# shellcheck shell=bash
# Reading Debian packages, for install_checks.sh (sourced): their time
# stamps, their changelog's time, and what differs between two of them.
# Every date is read in UTC, whatever the time zone of the one reading.

# deb_changelog_epoch DEB: the time of the newest entry of the package's
# changelog, in seconds since 1970.
deb_changelog_epoch() {
  local name date
  name=$(dpkg-deb -f "$1" Package)
  date=$(dpkg-deb --fsys-tarfile "$1" | tar -xOf - "./usr/share/doc/$name/changelog.gz" | gzip -dc |
         sed -n 's/^ -- .*>  //p' | head -n 1)
  date -u -d "$date" +%s
}

# deb_stamps DEB EPOCH: prints the archive members and the entries of the
# package's archives whose time stamp is not EPOCH; nothing when all are.
deb_stamps() {
  local deb=$1 ar_date tar_date
  ar_date=$(date -u -d "@$2" '+%b %e %H:%M %Y')
  tar_date=$(date -u -d "@$2" '+%F %T')
  TZ=UTC ar tv "$deb" | grep -vF " $ar_date " | sed 's/^/member: /' || true
  { dpkg-deb --ctrl-tarfile "$deb" | TZ=UTC tar -tv --full-time -f - | sed 's/^/control.tar: /'
    dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time -f - | sed 's/^/data.tar: /'
  } | grep -vF " $tar_date " || true
}

# deb_differences A B SCRATCH: says which archive members of the packages A
# and B differ, which entries differ in name, mode, owner, size or time, and
# which files differ in their bytes; SCRATCH is an empty folder to unpack in.
deb_differences() {
  local a=$1 b=$2 x=$3 member tree file
  mkdir -p "$x/a" "$x/b"
  (cd "$x/a" && ar x "$a") && (cd "$x/b" && ar x "$b")
  diff <(TZ=UTC ar tv "$a") <(TZ=UTC ar tv "$b") | sed -n 's/^\([<>]\)/  ar member \1/p' || true
  for member in $(ar t "$a"); do
    cmp -s "$x/a/$member" "$x/b/$member" && continue
    echo "  member $member differs"
    [[ $member == *.tar* ]] || continue
    diff <(TZ=UTC tar -tv --full-time -f "$x/a/$member") <(TZ=UTC tar -tv --full-time -f "$x/b/$member") |
      sed -n 's/^\([<>]\)/    entry \1/p' || true
    tree=${member%%.*}
    mkdir -p "$x/a/$tree" "$x/b/$tree"
    tar -xf "$x/a/$member" -C "$x/a/$tree" --no-same-owner
    tar -xf "$x/b/$member" -C "$x/b/$tree" --no-same-owner
    (cd "$x/a/$tree" && find . -type f | sort) | while read -r file; do
      cmp -s "$x/a/$tree/$file" "$x/b/$tree/$file" || echo "    $file: its bytes differ"
    done
  done
}
