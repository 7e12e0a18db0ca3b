#!/usr/bin/env python3
"""The desktop entry and the AppStream metadata speak Japanese too.

    japanese_test.py DESKTOP_FILE METAINFO_FILE

The desktop entry has Name[ja], GenericName[ja] and Comment[ja]; the metadata
has a Japanese name and summary, and every paragraph and list item of the
description is followed by its Japanese version. Texts other than the name
must hold Japanese characters, so an English line copied under xml:lang="ja"
is caught.
"""
import re
import sys
import xml.etree.ElementTree as ET

LANG = "{http://www.w3.org/XML/1998/namespace}lang"
JAPANESE = re.compile(r"[\u3040-\u30ff\u4e00-\u9fff]")


def desktop_problems(path):
    entry = {}
    section = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                section = line
            elif section == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key.strip()] = value.strip()
    problems = []
    for key, needs_japanese in (("Name", False), ("GenericName", True), ("Comment", True)):
        value = entry.get(f"{key}[ja]", "")
        if not value:
            problems.append(f"{path}: no {key}[ja]")
        elif needs_japanese and not JAPANESE.search(value):
            problems.append(f"{path}: {key}[ja] is not Japanese: {value}")
    return problems


def metainfo_problems(path):
    root = ET.parse(path).getroot()
    problems = []
    for tag, needs_japanese in (("name", False), ("summary", True)):
        texts = [e.text or "" for e in root.findall(tag) if e.get(LANG) == "ja"]
        if not texts or not texts[0].strip():
            problems.append(f"{path}: no <{tag} xml:lang=\"ja\">")
        elif needs_japanese and not JAPANESE.search(texts[0]):
            problems.append(f"{path}: <{tag} xml:lang=\"ja\"> is not Japanese: {texts[0]}")
    description = root.find("description")
    if description is None:
        return problems + [f"{path}: no <description>"]
    # Paragraphs and list items, in order: each untranslated one followed by its Japanese.
    blocks = [e for e in description.iter() if e.tag in ("p", "li")]
    for i, block in enumerate(blocks):
        if block.get(LANG) is not None:
            continue
        after = blocks[i + 1] if i + 1 < len(blocks) else None
        words = " ".join((block.text or "").split())
        if after is None or after.tag != block.tag or after.get(LANG) != "ja":
            problems.append(f"{path}: <{block.tag}> \"{words[:40]}…\" has no Japanese version after it")
        elif not JAPANESE.search(after.text or ""):
            problems.append(f"{path}: the Japanese version of \"{words[:40]}…\" is not Japanese")
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    problems = desktop_problems(sys.argv[1]) + metainfo_problems(sys.argv[2])
    for problem in problems:
        print("FAIL:", problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
