#!/usr/bin/env python3
"""The installed AppStream metainfo files, read as a software centre does.

usage: metainfo_check.py PREFIX VERSION

Each file is named after its component's id and is a desktop application
whose launchable desktop entry, whose programs and whose release (VERSION)
are the installation's. The lab's listed keys are the keys the installed lab
gives in its --help, each with the same words. Prints one line a file; exits
1 with a line a fault.
"""
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

LAB = "umbrafield-lab"


def help_keys(program):
    """The 'Keys' section of PROGRAM --help: key -> what it does."""
    out = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    keys, in_keys = {}, False
    for line in out.splitlines():
        if line.startswith("Keys"):
            in_keys = True
        elif in_keys:
            match = re.fullmatch(r"  (\S)  (.+)", line)
            if not match:
                break
            keys[match[1]] = match[2]
    return keys


def listed_keys(component):
    """The description's list items that start with a key: key -> the rest."""
    keys = {}
    for item in component.iterfind("description/ul/li"):
        code = item.find("code")
        if code is not None and not item.text and code.tail and code.tail.startswith(": "):
            keys[code.text] = code.tail[2:]
    return keys


def check(path, prefix, version):
    faults = []
    component = ET.parse(path).getroot()
    cid = component.findtext("id")
    if path.name != f"{cid}.metainfo.xml":
        faults.append(f"is named {path.name}, not after its id {cid}")
    if component.get("type") != "desktop-application":
        faults.append(f"is a {component.get('type')}, not a desktop application")
    entries = [e.text for e in component.iterfind("launchable[@type='desktop-id']")]
    if len(entries) != 1 or not (prefix / "share/applications" / entries[0]).is_file():
        faults.append(f"launches {entries}, not one installed desktop entry")
    binaries = [b.text for b in component.iterfind("provides/binary")]
    if not binaries:
        faults.append("provides no program")
    faults += [f"provides {b}, which is not installed" for b in binaries if not (prefix / "bin" / b).is_file()]
    releases = [r.get("version") for r in component.iterfind("releases/release")]
    if releases[:1] != [version]:
        faults.append(f"names the releases {releases}, the newest not {version}")
    if LAB in binaries:
        want, got = help_keys(str(prefix / "bin" / LAB)), listed_keys(component)
        if not want:
            faults.append(f"{LAB} --help lists no keys")
        if got != want:
            listed = {k: v for k, v in got.items() if want.get(k) != v}
            helped = {k: v for k, v in want.items() if got.get(k) != v}
            faults.append(f"lists the keys {listed} where {LAB} --help gives {helped}")
    return cid, binaries, faults


def main():
    prefix, version = Path(sys.argv[1]), sys.argv[2]
    files = sorted((prefix / "share/metainfo").glob("*.xml"))
    failed = False
    provided = set()
    for path in files:
        cid, binaries, faults = check(path, prefix, version)
        provided.update(binaries)
        for fault in faults:
            print(f"FAIL metainfo: {path.name} {fault}", file=sys.stderr)
        failed |= bool(faults)
        print(f"{path.name}: {cid}, {', '.join(binaries)}")
    if "umbrafield" not in provided or LAB not in provided:
        print(f"FAIL metainfo: the files describe {sorted(provided)}, not the demo and the lab", file=sys.stderr)
        failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
