#!/usr/bin/env python3
"""An installed game makes its replays a document type of the desktop.

    replay_type_test.py BUILD_DIR APP_ID REPLAY

cmake --install puts the build into a scratch DESTDIR under /usr. There the
shared-mime-info package declares application/x-zelvora-replay (*.zrp, the
magic ZRPL at offset 0, a Japanese comment too), the desktop entry names the
type and its Exec line opens one file, or none from the menu, the AppStream
metadata provides the type, and the type's icon is there in every size of the
app icon, each a PNG of that size. Then, as a package manager would,
update-mime-database and update-desktop-database run over the tree, and
GLib's own lookup (gio, reading the tree through XDG_DATA_DIRS as any
desktop does) tells the type of a few files and which application opens it.

check_tree() is also what replay_type_test_test.py plants faults against.
"""
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

TYPE = "application/x-zelvora-replay"
ICON = TYPE.replace("/", "-") + ".png"
MIME_NS = "{http://www.freedesktop.org/standards/shared-mime-info}"
LANG = "{http://www.w3.org/XML/1998/namespace}lang"
JAPANESE = re.compile(r"[\u3040-\u30ff\u4e00-\u9fff]")


def lookups(replay):
    """Files to ask about: what each shows, its name, its bytes, and the type
    shared-mime-info gives it. The name decides where a glob matches it (even
    against the bytes); only a name no glob knows leaves it to the magic."""
    return [
        ("a replay named .zrp", "game.zrp", replay, TYPE),
        ("a replay named in capitals", "GAME.ZRP", replay, TYPE),
        ("a replay saved without the extension: the magic", "from-a-friend", replay, TYPE),
        ("a .zrp that is no replay: the name", "notes.zrp", b"not a replay\n", TYPE),
        ("the magic not at offset 0", "shifted", b"\x00" + replay, "application/octet-stream"),
        ("neither name nor magic", "notes", b"plain words\n", "text/plain"),
    ]


def expand_exec(exec_line, files):
    """What a launcher runs for a desktop entry's Exec line: %f is one local
    file, or dropped when none is given; %% is a percent sign; other field
    codes are dropped."""
    out = []
    for word in shlex.split(exec_line):
        if word == "%f":
            out += files[:1]
        elif not (len(word) == 2 and word[0] == "%" and word != "%%"):
            out.append(word.replace("%%", "%"))
    return out


def desktop_entry(path):
    entry, section = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                section = line
            elif section == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key.strip()] = value.strip()
    return entry


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def package_problems(share, app_id):
    path = os.path.join(share, "mime", "packages", app_id + ".xml")
    if not os.path.isfile(path):
        return [f"no MIME package {path}"]
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        return [f"{path}: {e}"]
    types = [t for t in root.findall(MIME_NS + "mime-type") if t.get("type") == TYPE]
    if not types:
        return [f"{path} declares no {TYPE}"]
    problems = []
    declared = types[0]
    globs = [g.get("pattern") for g in declared.findall(MIME_NS + "glob")]
    if "*.zrp" not in globs:
        problems.append(f"{path}: no glob *.zrp (globs: {globs})")
    matches = [(m.get("type"), m.get("offset"), m.get("value"))
               for m in declared.findall(f"{MIME_NS}magic/{MIME_NS}match")]
    if ("string", "0", "ZRPL") not in matches:
        problems.append(f"{path}: no magic ZRPL at offset 0 (matches: {matches})")
    comments = {c.get(LANG): (c.text or "").strip() for c in declared.findall(MIME_NS + "comment")}
    if not comments.get(None):
        problems.append(f"{path}: no comment")
    if not JAPANESE.search(comments.get("ja", "")):
        problems.append(f"{path}: no Japanese comment (ja: {comments.get('ja')!r})")
    return problems


def desktop_problems(share, app_id, replay_path):
    path = os.path.join(share, "applications", app_id + ".desktop")
    entry = desktop_entry(path)
    problems = []
    if TYPE not in entry.get("MimeType", "").split(";"):
        problems.append(f"{path}: MimeType does not name {TYPE}: {entry.get('MimeType')!r}")
    exec_line = entry.get("Exec", "")
    opened = expand_exec(exec_line, [replay_path])
    if opened != ["zelvora", replay_path]:
        problems.append(f"{path}: Exec={exec_line} opens a replay as {opened}, not zelvora FILE")
    from_menu = expand_exec(exec_line, [])
    if from_menu != ["zelvora"]:
        problems.append(f"{path}: Exec={exec_line} runs {from_menu} from the menu, not zelvora alone")
    return problems


def metainfo_problems(share, app_id):
    path = os.path.join(share, "metainfo", app_id + ".metainfo.xml")
    provided = [e.text for e in ET.parse(path).getroot().findall("provides/mediatype")]
    return [] if TYPE in provided else [f"{path}: <provides> has no <mediatype>{TYPE}</mediatype>"]


def icon_problems(share, app_id):
    hicolor = os.path.join(share, "icons", "hicolor")
    sizes = sorted(int(d.split("x")[0]) for d in os.listdir(hicolor)
                   if os.path.isfile(os.path.join(hicolor, d, "apps", app_id + ".png")))
    if not sizes:
        return [f"no app icon under {hicolor}"]
    problems = []
    for size in sizes:
        path = os.path.join(hicolor, f"{size}x{size}", "mimetypes", ICON)
        if not os.path.isfile(path):
            problems.append(f"no type icon {path}")
        elif png_size(path) != (size, size):
            problems.append(f"{path} is not a {size} x {size} PNG: {png_size(path)}")
    return problems


def run(command, env):
    return subprocess.run(command, env=env, capture_output=True, text=True)


def lookup_problems(share, app_id, replay, scratch):
    """update-mime-database and update-desktop-database over the tree, then
    GLib's answers with the tree before the system's in XDG_DATA_DIRS and an
    empty home, so only these two decide."""
    home = os.path.join(scratch, "home")
    files = os.path.join(scratch, "files")
    for folder in (home, files):
        os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, XDG_DATA_DIRS=f"{share}:/usr/share", XDG_DATA_HOME=home,
               XDG_CONFIG_HOME=home, XDG_CONFIG_DIRS=home, GIO_USE_VFS="local", LANGUAGE="", LC_ALL="C.UTF-8")
    # GLib passes over a desktop entry whose program is not on the PATH.
    env["PATH"] = os.path.join(os.path.dirname(share), "bin") + ":" + env.get("PATH", "")
    problems = []
    for command in (["update-mime-database", os.path.join(share, "mime")],
                    ["update-desktop-database", os.path.join(share, "applications")]):
        done = run(command, env)
        if done.returncode != 0 or done.stderr.strip():
            problems.append(f"{' '.join(command)} ended with {done.returncode}: {done.stderr.strip()}")
    for what, name, data, expected in lookups(replay):
        path = os.path.join(files, name)
        with open(path, "wb") as f:
            f.write(data)
        done = run(["gio", "info", "-a", "standard::content-type", path], env)
        found = re.search(r"standard::content-type: (\S+)", done.stdout)
        answer = found.group(1) if found else f"no answer ({done.stderr.strip()})"
        if answer != expected:
            problems.append(f"{what}: gio says {name} is {answer}, not {expected}")
    done = run(["gio", "mime", TYPE], env)
    if not re.search(rf"^Default application for .{re.escape(TYPE)}.: {re.escape(app_id)}\.desktop$",
                     done.stdout, re.MULTILINE):
        problems.append(f"{app_id}.desktop is not the default application of {TYPE}: {done.stdout.strip()}")
    return problems


def check_tree(share, app_id, replay_path, scratch):
    """Every problem of the installed tree under `share`, as lines."""
    with open(replay_path, "rb") as f:
        replay = f.read()
    return (package_problems(share, app_id) + desktop_problems(share, app_id, replay_path)
            + metainfo_problems(share, app_id) + icon_problems(share, app_id)
            + lookup_problems(share, app_id, replay, scratch))


def install(build, dest):
    """cmake --install of the build into dest under /usr; its share folder."""
    done = subprocess.run(["cmake", "--install", build, "--prefix", "/usr"],
                          env=dict(os.environ, DESTDIR=dest), capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"FAIL: cmake --install ended with {done.returncode}: {done.stderr[-500:]}")
    return os.path.join(dest, "usr", "share")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    build, app_id, replay = sys.argv[1:]
    for tool in ("cmake", "gio", "update-mime-database", "update-desktop-database"):
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is missing (scripts/setup.sh installs it)", file=sys.stderr)
            return 1
    with tempfile.TemporaryDirectory() as scratch:
        share = install(build, os.path.join(scratch, "dest"))
        problems = check_tree(share, app_id, os.path.abspath(replay), scratch)
    for problem in problems:
        print("FAIL:", problem, file=sys.stderr)
    if not problems:
        print(f"PASS: {TYPE} is installed, known by its name and magic, and opens in {app_id}.desktop")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
