#!/usr/bin/python3
"""Checks that README.md, docs/*.md and the man pages stay true to the build.

Usage: scripts/check-docs.py [build directory]      (default build)

- Every option a page or man page names for mipbake, `texconv`, `texconv
  convert` or `texconv info` is one the command's help knows, and every
  option of each help is named on the command's page and in its man page.
- Every repository path named in code (`like/this.h` or in a code block)
  exists; globs must match something.
- Every relative link of README.md and docs/ points at a file that exists,
  and at a heading of it when it has an #anchor; every table row has as
  many cells as the table's header.
- The C and Python examples of README.md (its ```c and ```python blocks)
  build and run against the build.

Prints one line per fault and exits 1 when there is any.
"""

import glob
import os
import re
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE, "build"))
faults = []


def fault(where, message):
    faults.append(f"{where}: {message}")


# --- what each command knows -------------------------------------------------

def run(*args):
    return subprocess.run(args, capture_output=True, text=True)


def help_entries(text):
    """Option groups of a help text: one tuple of aliases per option line."""
    entries = []
    for line in text.splitlines():
        m = re.match(r"\s*(-[^\s,]+(?:,-[^\s,]+)*)", line)
        if m:
            entries.append(tuple(m.group(1).split(",")))
    return entries


def known_options():
    mipbake = os.path.join(BUILD, "mipbake")
    texconv = os.path.join(BUILD, "texconv")
    usage = run(mipbake, "-h")
    entries = {"mipbake": help_entries(usage.stdout)}
    # mipbake's usage text lists -r only: the options that print it count too.
    printing = tuple(o for o in ("-h", "-?") if run(mipbake, o).stdout == usage.stdout)
    entries["mipbake"].append(printing)
    entries["texconv"] = help_entries(run(texconv, "--help").stdout)
    for sub in ("convert", "info"):
        entries[sub] = help_entries(run(texconv, sub, "--help").stdout)
    for name, groups in entries.items():
        if not groups:
            fault(name, "no options found in its help text (is the build there?)")
    return entries


ENTRIES = known_options()
KNOWN = {name: {o for group in groups for o in group} | {"--"} for name, groups in ENTRIES.items()}
TEXCONV_ALL = KNOWN["texconv"] | KNOWN["convert"] | KNOWN["info"]

# --- options named in text ------------------------------------------------------

STOP = {";", "&&", "||", "&", "\\"}


def option_of(token):
    """The option a token names, or None: -x, --long, --long=value, [-x]."""
    token = token.strip("[](){}`'\",.:;")
    if len(token) < 2 or token[0] != "-" or token == "--":
        return None
    # Cube faces are named +x .. -z (and -X in roff), not options.
    if re.fullmatch(r"-[xyzXYZ]", token):
        return None
    if not (token[1].isalpha() or token[1] == "?" or (token[1] == "-" and len(token) > 2 and token[2].isalpha())):
        return None
    # "-m/--max-levels" (as messages name an option): the short form stands for both.
    # "--zstd[=N]": an optional value.
    return token.split("=")[0].split("[")[0].split("/-")[0]


def command_at(tokens, i):
    """(command, index of its first argument) when tokens[i] starts an invocation."""
    word = tokens[i].lstrip("(`")
    after = tokens[i + 1] if i + 1 < len(tokens) else ""
    if re.fullmatch(r"(?:\S*/)?run\.sh", word):
        if after == "texconv":
            return command_at(tokens, i + 1)
        return "mipbake", i + 1
    if re.fullmatch(r"(?:\S*/)?mipbake", word):
        return "mipbake", i + 1
    if re.fullmatch(r"(?:\S*/)?texconv", word):
        if after in ("convert", "info"):
            return after, i + 2
        if after.startswith("-") or after.startswith("[-"):
            return "texconv", i + 1
    return None, i


def options_in(line):
    """[(command or None, option)] for every option a line names; None when
    it stands outside an invocation of one of the commands."""
    found = []
    tokens = line.split()
    i = 0
    while i < len(tokens):
        command, j = command_at(tokens, i)
        if command is None:
            option = option_of(tokens[i])
            if option:
                found.append((None, option))
            i += 1
            continue
        while j < len(tokens):
            token = tokens[j]
            if token in STOP or token.startswith("#") or re.match(r"\d?>", token):
                break
            if token == "|":
                following = tokens[j + 1] if j + 1 < len(tokens) else ""
                if not option_of(following):
                    break
            option = option_of(token)
            if option:
                found.append((command, option))
            j += 1
        i = j
    return found


class Mentions:
    """Options named per command, to check that every option is documented."""

    def __init__(self):
        self.seen = {name: set() for name in ENTRIES}

    def check(self, where, line, context):
        """context: the commands a bare option may belong to (None: not checked)."""
        for command, option in options_in(line):
            if command is not None:
                if option not in KNOWN[command]:
                    fault(where, f"{option} is not an option of {describe(command)}")
                else:
                    self.seen[command].add(option)
            elif context:
                owners = [c for c in context if option in KNOWN[c]]
                if not owners:
                    fault(where, f"{option} is not an option of {' or '.join(map(describe, context))}")
                for c in owners:
                    self.seen[c].add(option)

    def complete(self, where, commands):
        for command in commands:
            for group in ENTRIES[command]:
                if not self.seen[command] & set(group):
                    fault(where, f"does not name {'/'.join(group)} of {describe(command)}")


def describe(command):
    return {"mipbake": "mipbake", "texconv": "texconv"}.get(command, f"texconv {command}")


# --- markdown -------------------------------------------------------------------

PAGE_COMMANDS = {
    "docs/mipbake.md": ["mipbake"],
    "docs/texconv-convert.md": ["convert", "texconv"],
    "docs/texconv-info.md": ["info"],
}
PATH_ROOTS = ("tool", "texconv", "imaging", "decoder", "cli", "inspect", "python", "tests", "bench", "fuzz",
              "scripts", "doc", "docs", "samples", "cmake")
TOP_FILES = ("run.sh", "test.sh", "bench.sh", "fuzz.sh", "CMakeLists.txt", "README.md")
PATH = re.compile(r"(?<![\w./-])(?:\./)?((?:%s)/[\w.*+/-]*|(?:%s)(?![\w.-]))"
                  % ("|".join(PATH_ROOTS), "|".join(re.escape(f) for f in TOP_FILES)))


def split_markdown(text):
    """(code block lines, inline code spans, prose with code removed)."""
    blocks, prose_lines = [], []
    fenced = in_block = False
    previous_blank = True
    for line in text.split("\n"):
        if line.startswith("```"):
            fenced = not fenced
            prose_lines.append("")
            continue
        indented = line.startswith("    ") and (in_block or previous_blank)
        if fenced or indented:
            blocks.append(line)
            prose_lines.append("")
            in_block = not fenced
        else:
            in_block = in_block and not line.strip()
            prose_lines.append(line)
        previous_blank = not line.strip()
    prose = "\n".join(prose_lines)
    spans = [s[1].replace("\n", " ").strip() for s in re.findall(r"(`+)(.+?)\1", prose, re.S)]
    prose = re.sub(r"(`+).+?\1", "", prose, flags=re.S)
    return blocks, spans, prose


def check_path(where, path):
    path = path.rstrip(".,:;)")
    if "<" in path or "..." in path:
        return
    full = os.path.join(SOURCE, path)
    if any(c in path for c in "*?["):
        if not glob.glob(full):
            fault(where, f"{path} matches no file")
    elif not os.path.exists(full):
        fault(where, f"{path} does not exist")


def slug(heading):
    """The anchor GitHub gives a heading."""
    text = re.sub(r"[`*_]", "", heading.strip().lower())
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    result, counts = set(), {}
    _, _, prose = split_markdown(open(path, encoding="utf-8").read())
    for line in open(path, encoding="utf-8").read().split("\n"):
        m = re.match(r"#+\s+(.*)", line)
        if m and line in prose:
            base = slug(m.group(1))
            n = counts.get(base, 0)
            counts[base] = n + 1
            result.add(base if n == 0 else f"{base}-{n}")
    return result


def check_links(page, prose):
    here = os.path.dirname(os.path.join(SOURCE, page))
    for target in re.findall(r"\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)", prose):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        full = os.path.normpath(os.path.join(here, path)) if path else os.path.join(SOURCE, page)
        if not os.path.exists(full):
            fault(page, f"link {target} points nowhere")
        elif anchor and full.endswith(".md") and anchor not in anchors(full):
            fault(page, f"link {target}: no heading #{anchor} in {os.path.relpath(full, SOURCE)}")


def check_tables(page, prose):
    """Every row of a table has as many cells as its header."""
    header = None
    for n, line in enumerate(prose.split("\n"), 1):
        if not line.startswith("|"):
            header = None
            continue
        cells = len(re.split(r"(?<!\\)\|", line.strip().strip("|")))
        if header is None:
            header = cells
        elif cells != header:
            fault(page, f"line {n}: a table row of {cells} cells under a header of {header}")


def check_markdown():
    pages = ["README.md"] + sorted(os.path.relpath(p, SOURCE) for p in glob.glob(os.path.join(SOURCE, "docs/*.md")))
    for page in PAGE_COMMANDS:
        if page not in pages:
            fault(page, "missing")
    for page in pages:
        blocks, spans, prose = split_markdown(open(os.path.join(SOURCE, page), encoding="utf-8").read())
        commands = PAGE_COMMANDS.get(page)
        mentions = Mentions()
        for line in blocks:
            mentions.check(page, line, None)
            for path in PATH.findall(line):
                check_path(page, path)
        for span in spans:
            # A span that is only options (`-l <n>`) speaks of the page's command.
            mentions.check(page, span, commands if span.startswith("-") else None)
            for path in PATH.findall(span):
                check_path(page, path)
        check_links(page, prose)
        check_tables(page, prose)
        if commands:
            mentions.complete(page, commands)


# --- man pages ---------------------------------------------------------------------

def man_lines(path):
    """(section, text) per line of a man page source, synopsis lines joined at .br."""
    section, joined, result = "", [], []
    for raw in open(path, encoding="utf-8"):
        line = raw.rstrip("\n")
        if line.startswith((".SH", ".SS")):
            if joined:
                result.append((section, " ".join(joined)))
                joined = []
            section = line.split(None, 1)[1].strip('"') if " " in line else ""
            continue
        if line.startswith(".br"):
            if joined:
                result.append((section, " ".join(joined)))
                joined = []
            continue
        if line.startswith(".\\\""):
            continue
        line = re.sub(r"^\.[A-Z]{1,2}\b\s*", "", line)
        line = line.replace("\\-", "-").replace('"', "")
        line = re.sub(r"\\f[BIRP]|\\f\(..|\\\(..|\\&|\\e", "", line)
        if section == "SYNOPSIS":
            joined.append(line)
        else:
            result.append((section, line))
    if joined:
        result.append((section, " ".join(joined)))
    return result


def check_man_pages():
    pages = {"doc/man/mipbake.1": ["mipbake"], "doc/man/texconv.1": ["texconv", "convert", "info"]}
    for page, commands in pages.items():
        mentions = Mentions()
        for section, line in man_lines(os.path.join(SOURCE, page)):
            lowered = section.lower()
            if page.endswith("mipbake.1"):
                context = ["mipbake"]
            elif "convert" in lowered:
                context = ["convert"]
            elif "info" in lowered:
                context = ["info"]
            elif "options of texconv" in lowered:
                context = ["texconv"]
            else:
                context = commands
            mentions.check(page, line, context)
        mentions.complete(page, commands)


# --- the README's examples ----------------------------------------------------------

def fenced(text, language):
    return re.findall(r"^```%s\n(.*?)^```" % language, text, re.S | re.M)


def check_examples():
    readme = open(os.path.join(SOURCE, "README.md"), encoding="utf-8").read()
    with tempfile.TemporaryDirectory() as work:
        for n, code in enumerate(fenced(readme, "c")):
            source = os.path.join(work, f"example{n}.c")
            program = os.path.join(work, f"example{n}")
            open(source, "w").write(code)
            built = run("cc", "-std=c99", "-Wall", "-Wextra", "-Werror", "-I" + SOURCE, "-o", program, source,
                        "-L" + BUILD, "-ltexconv", "-Wl,-rpath," + BUILD)
            if built.returncode != 0:
                fault("README.md", f"the C example does not build:\n{built.stderr}")
                continue
            ran = subprocess.run([program], capture_output=True, text=True, cwd=work)
            if ran.returncode != 0:
                fault("README.md", f"the C example fails:\n{ran.stdout}{ran.stderr}")
        cache = open(os.path.join(BUILD, "CMakeCache.txt")).read()
        python_built = "TEXCONV_PYTHON_BUILT:INTERNAL=ON" in cache
        for code in fenced(readme, "python"):
            if not python_built:
                print("check-docs: the Python package is not built; its README example is not run")
                break
            env = dict(os.environ, PYTHONPATH=os.path.join(BUILD, "python"), PYTHONDONTWRITEBYTECODE="1")
            ran = subprocess.run(["/usr/bin/python3", "-c", code], capture_output=True, text=True, cwd=work, env=env)
            if ran.returncode != 0:
                fault("README.md", f"the Python example fails:\n{ran.stdout}{ran.stderr}")


check_markdown()
check_man_pages()
check_examples()
for line in faults:
    print(f"check-docs: {line}", file=sys.stderr)
if faults:
    sys.exit(1)
print("check-docs: README.md, docs/ and the man pages agree with the build")
