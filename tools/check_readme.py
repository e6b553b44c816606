#!/usr/bin/python3
"""Runs the commands the README quotes and compares what they print with what it quotes, so
the README never shows output the programs no longer give.

A quoted block is checked when the line before its opening fence is a comment naming the
content it runs on:

    <!-- checked: broken -->
    ```
    $ ./build/bin/storytool lint --data /tmp/broken
    Story/Story.json:268:48: Story_02[17].name: "阿明" is neither a role, a place nor a chapter title
    ...
    ```

Each `$` line runs with the programs of --bin in place of ./build/bin/, in a fresh folder, on a
fresh copy of the shipped content changed as that content's recipe below says. The folder the
command names (/tmp/broken) stands for the copy; a command that names none gets --data with it.
The lines up to the next `$` line are what it must print, standard output and standard error as
a terminal shows them. Wall-clock figures (`in 0.26 s (2460x)`) are left out of the comparison.

    tools/check_readme.py --bin build/bin            # exit 1 and a diff when a block differs
    tools/check_readme.py --bin build/bin --update   # rewrite the blocks with what is printed

Update from the release build (`make build`): its timings are the ones worth quoting.
"""

import argparse
import difflib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
README = os.path.join(SOURCE, "README.md")
SHIPPED = os.path.join(SOURCE, "data")

CHECKED = re.compile(r"^\s*<!-- checked: ([a-z-]+) -->\s*$")
FENCE = re.compile(r"^(\s*)```")
# What changes from run to run: the wall time of a simulation and its ratio to simulated time.
WALL_CLOCK = re.compile(r" in \d+(\.\d+)? s \(\d+x\)")


# --- Changing a copy of the content the way an author would, in place, so that the lines and
# columns of everything else stay where they are in the shipped tables.

def table_path(resources, name):
    return os.path.join(resources, "Story", name)


def row_line(lines, array, row):
    """The index of the line of `array`'s row `row` (one row a line, as the tables are kept)."""
    start = next(i for i, line in enumerate(lines) if line.strip().startswith('"%s": [' % array))
    rows = [i for i in range(start + 1, len(lines)) if lines[i].lstrip().startswith("{")]
    ends = next(i for i in range(start + 1, len(lines)) if lines[i].strip().startswith("]"))
    rows = [i for i in rows if i < ends]
    return rows[row]


def edit_member(resources, table, array, row, key, edit):
    """Rewrites the line of a row where member `key` stands: `edit(line, at, end)` gives the new
    line, where line[at:end] is the member's JSON value."""
    path = table_path(resources, table)
    with open(path, encoding="utf-8") as file:
        lines = file.read().split("\n")
    index = row_line(lines, array, row)
    line = lines[index]
    at = line.index('"%s": ' % key) + len(key) + 4
    _, end = json.JSONDecoder().raw_decode(line, at)
    lines[index] = edit(line, at, end)
    with open(path, "w", encoding="utf-8") as file:
        file.write("\n".join(lines))


def set_member(resources, table, array, row, key, value):
    """Gives member `key` of a row the JSON value `value`, written where the old one stood."""
    edit_member(resources, table, array, row, key,
                lambda line, at, end: line[:at] + json.dumps(value, ensure_ascii=False) + line[end:])


def drop_comma_after(resources, table, array, row, key):
    """Leaves out the comma after member `key` of a row: a syntax error an editor makes."""
    def drop(line, at, end):
        assert line[end] == ","
        return line[:end] + line[end + 1:]
    edit_member(resources, table, array, row, key, drop)


def translate_in_po(po_file, context, text):
    """What a translator does to one entry of an exported PO file."""
    with open(po_file, encoding="utf-8") as file:
        lines = file.read().split("\n")
    start = lines.index('msgctxt "%s"' % context)
    index = next(i for i in range(start, len(lines)) if lines[i].startswith("msgstr "))
    lines[index] = "msgstr " + json.dumps(text, ensure_ascii=False)
    with open(po_file, "w", encoding="utf-8") as file:
        file.write("\n".join(lines))


def mistyped(resources):
    # A number where a text belongs.
    set_member(resources, "Story.json", "Role", 0, "name", 1)


def broken(resources):
    # A speaker no row knows, a picture no row names.
    set_member(resources, "Story.json", "Story_02", 17, "name", "阿明")
    shutil.copy(os.path.join(resources, "Sprite", "Role", "我.png"), os.path.join(resources, "Sprite", "Role", "旧的.png"))


def too_long(resources):
    set_member(resources, "Multilingualism.json", "RoleInfo", 0, "TraChinese", "我叫林朵朵，三年級二班的女生。" * 14)
    set_member(resources, "Multilingualism.json", "Story_03", 100, "English",
               "The lights went out and the whole street was dark. " * 30)
    set_member(resources, "Multilingualism.json", "Chapter", 0, "Japanese", "新しい作文の題" * 30)


def speaker_typo(resources):
    # The README's round: the twentieth row of Story_01 given a speaker no role has.
    set_member(resources, "Story.json", "Story_01", 19, "name", "小玉")


def missing_comma(resources):
    drop_comma_after(resources, "Story.json", "Story_01", 19, "name")


def translator_edits(command, folder):
    if " strings import " in command + " ":
        translate_in_po(os.path.join(folder, "en.po"), "RoleName:2", "Xiao Yu")


# name: (the folder the README's commands call it, what is done to the copy, what is done
# between the commands)
CONTENTS = {
    "shipped": (None, None, None),
    "mistyped": ("/tmp/mistyped", mistyped, None),
    "broken": ("/tmp/broken", broken, None),
    "too-long": ("/tmp/too-long", too_long, None),
    "speaker-typo": (None, speaker_typo, None),
    "missing-comma": (None, missing_comma, None),
    "translator": (None, None, translator_edits),
}

# A block with no `$` line quotes what the watching game shows when a saved table does not read:
# the message the game starts with for that table, in the reload's words.
RELOAD_COMMAND = "./build/bin/storyplayer --headless --frames 1"


def reload_band(output):
    found = re.search(r"^storyplayer: (.*)$", output, re.MULTILINE)
    return "[error] Reload(): %s (the game goes on as it was)\n" % (found.group(1) if found else output.strip())


# --- The README's blocks

class Block:
    def __init__(self, content, indent, first, last, lines):
        self.content = content   # the name in its comment
        self.indent = indent     # of the fence, which its lines share
        self.first = first       # the index of its first line after the opening fence
        self.last = last         # the index of its closing fence
        self.lines = [line[len(indent):] if line.startswith(indent) else line.lstrip() for line in lines]


def find_blocks(readme_lines):
    blocks = []
    index = 0
    while index < len(readme_lines):
        checked = CHECKED.match(readme_lines[index])
        if checked and index + 1 < len(readme_lines) and FENCE.match(readme_lines[index + 1]):
            indent = FENCE.match(readme_lines[index + 1]).group(1)
            end = next(i for i in range(index + 2, len(readme_lines)) if FENCE.match(readme_lines[i]))
            if checked.group(1) not in CONTENTS:
                sys.exit("README.md:%d: no content is called %s (tools/check_readme.py knows %s)"
                         % (index + 1, checked.group(1), ", ".join(CONTENTS)))
            blocks.append(Block(checked.group(1), indent, index + 2, end, readme_lines[index + 2:end]))
            index = end
        index += 1
    return blocks


def commands_of(block):
    """(command, what the README says it prints) for each `$` line of the block."""
    runs = []
    for line in block.lines:
        if line.startswith("$ "):
            runs.append([line[2:], []])
        elif runs:
            runs[-1][1].append(line)
    return [(command, "".join(text + "\n" for text in printed)) for command, printed in runs]


def run(command, bin_folder, data, folder):
    named, _, _ = CONTENTS[data["name"]]
    line = command.replace("./build/bin/", bin_folder.rstrip("/") + "/")
    if named and named in line:
        line = line.replace(named, data["changed"])
    elif named:
        # Beside a command on the changed copy, one that names no folder runs on the content
        # as it ships.
        line += " --data " + data["shipped"]()
    else:
        line += " --data " + data["changed"]
    environment = dict(os.environ)
    environment.update({"SDL_AUDIODRIVER": "dummy", "XDG_STATE_HOME": os.path.join(folder, "state"),
                        "XDG_DATA_HOME": os.path.join(folder, "share"), "LANGUAGE": "", "LC_ALL": "",
                        "LC_MESSAGES": "", "LANG": "C.UTF-8"})
    result = subprocess.run(line, shell=True, cwd=folder, env=environment, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, timeout=600)
    return result.stdout.decode("utf-8", "replace")


def printed_by(block, bin_folder, scratch):
    """What the block should say: its commands and what each printed, a line each."""
    folder = tempfile.mkdtemp(dir=scratch)

    def copy(name):
        target = os.path.join(folder, name)
        if not os.path.isdir(target):
            shutil.copytree(SHIPPED, target, ignore=shutil.ignore_patterns("icons"))
        return target

    _, change, between = CONTENTS[block.content]
    changed = copy("data")
    if change:
        change(os.path.join(changed, "_Project", "Resources"))
    data = {"name": block.content, "changed": changed, "shipped": lambda: copy("shipped")}
    commands = commands_of(block)
    if not commands:
        return [reload_band(run(RELOAD_COMMAND, bin_folder, data, folder))]
    lines = []
    for command, _ in commands:
        if between:
            between(command, folder)
        lines.append("$ " + command + "\n" + run(command, bin_folder, data, folder))
    return lines


def comparable(text):
    return WALL_CLOCK.sub(" in (wall time)", text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", required=True, help="the folder with storyplayer and storytool")
    parser.add_argument("--update", action="store_true", help="rewrite the blocks with what the programs print")
    arguments = parser.parse_args()
    bin_folder = os.path.abspath(arguments.bin)

    with open(README, encoding="utf-8") as file:
        readme = file.read().split("\n")
    blocks = find_blocks(readme)
    if not blocks:
        sys.exit("README.md has no checked block")
    differences = 0
    scratch = tempfile.mkdtemp(prefix="check-readme-")
    try:
        # From the last block up, so that a rewritten block leaves the lines of those above.
        for block in reversed(blocks):
            quoted = "".join(line + "\n" for line in block.lines)
            actual = "".join(printed_by(block, bin_folder, scratch))
            if comparable(actual) == comparable(quoted):
                continue
            differences += 1
            if arguments.update:
                new = [block.indent + line if line else line for line in actual.rstrip("\n").split("\n")]
                readme[block.first:block.last] = new
                continue
            sys.stdout.write("README.md:%d: the block (%s) is not what the programs print:\n" % (block.first, block.content))
            sys.stdout.writelines(difflib.unified_diff(quoted.splitlines(True), actual.splitlines(True),
                                                       "README.md", "printed"))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if arguments.update:
        with open(README, "w", encoding="utf-8") as file:
            file.write("\n".join(readme))
        print("%d of %d blocks rewritten" % (differences, len(blocks)))
        return 0
    if differences:
        print("%d of %d quoted blocks differ; tools/check_readme.py --bin build/bin --update rewrites them"
              % (differences, len(blocks)))
        return 1
    print("all %d quoted blocks are what the programs print" % len(blocks))
    return 0


if __name__ == "__main__":
    sys.exit(main())
