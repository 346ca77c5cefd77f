#!/usr/bin/env python3
"""The manual page of brinvolt-cli, made from the tool's own help so that it
never says other than the tool: help2man reads --help and --version; every
command's help (and its subcommands') and the report names are added as
sections of their own.

    packaging/manpage.py CLI OUT.1.gz [HELP2MAN]
"""
import gzip
import os
import re
import subprocess
import sys
import tempfile

cli, out = sys.argv[1], sys.argv[2]
help2man = sys.argv[3] if len(sys.argv) > 3 else "help2man"


def tool(*args):
    return subprocess.run([cli, *args], check=True, capture_output=True, text=True).stdout


def roff(text):
    """Plain text as roff: backslashes and dashes escaped, no line taken for a request."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return re.sub(r"^([.'])", r"\\&\1", text, flags=re.M)


OPTION = re.compile(r"^  (--\S+(?: \S+)?)\s{2,}(.*)$")


def help_section(text):
    """One command's help: its usage line in bold, the options as tagged paragraphs."""
    lines, prose = [], False
    for line in text.rstrip("\n").split("\n"):
        if line.startswith("usage: "):
            lines += [".PP", ".B " + roff(line[len("usage: "):])]
        elif m := OPTION.match(line):
            lines += [".TP", ".B " + roff(m.group(1)), roff(m.group(2))]
        elif line != "options:":
            # Lines of one note run on as one paragraph.
            lines += ([] if prose else [".PP"]) + [roff(line.strip())]
        prose = not line.startswith("usage: ") and not OPTION.match(line) and line != "options:"
    return "\n".join(lines) + "\n"


def subcommands(name, text):
    """The subcommands a command's usage line names ("grv import", "fingerprints check|info|pack")."""
    m = re.search(r"^usage: brinvolt-cli \[--db URL\] " + re.escape(name) + r" ([a-z][a-z|-]*)\b", text, re.M)
    return m.group(1).split("|") if m else []


def description(usage):
    """The general help without its usage lines: what URL is, then each command and its summary."""
    head, listing = usage.split("\ncommands:\n", 1)
    lines = [".PP"]
    for line in head.split("\n"):
        if line.startswith("  ") and not line.strip().startswith("brinvolt-cli"):
            lines += [roff(line.strip()), ".br"]
    for line in listing.rstrip("\n").split("\n"):
        if m := re.match(r"^  ([a-z][a-z-]*)\s+(.*)$", line):
            lines += [".TP", ".B " + roff(m.group(1)), roff(m.group(2))]
        else:
            lines += [".PP", roff(line)]
    return lines


usage = tool("--help")
names = re.findall(r"^  ([a-z][a-z-]*)  ", usage.split("\ncommands:\n", 1)[1], re.M)
sections = ["[SYNOPSIS]", ".B brinvolt\\-cli", "[\\fB\\-\\-db\\fR \\fIURL\\fR] \\fICOMMAND\\fR [\\fIoptions\\fR]",
            ".br", ".B brinvolt\\-cli \\-\\-version", "[=DESCRIPTION]", *description(usage), "[COMMANDS]"]
for name in names:
    if name == "help":
        continue
    text = tool("help", name)
    sections += [".SS " + roff(name), help_section(text)]
    for sub in subcommands(name, text):
        sections.append(help_section(tool(name, sub, "--help")))
reports = tool("report", "--list")
sections += [".SS \"report names\"", ".PP", "\\fBreport\\fR \\fINAME\\fR \\fB\\-\\-help\\fR prints the options of one report.",
             ".PP", ".nf", roff(reports).rstrip("\n"), ".fi"]
sections += ["[EXIT STATUS]",
             "0 when done, 1 when the work failed, 2 for a command line that cannot be used, 3 when a business "
             "rule refused the work; one line on standard error says why.",
             "[ENVIRONMENT]",
             ".TP", ".B BRINVOLT_STATEMENT_TIMEOUT", "seconds a PostgreSQL statement may run (600; 0: no limit)",
             ".TP", ".B PGCONNECT_TIMEOUT", "seconds to wait for the PostgreSQL server (10)",
             "[FILES]",
             ".TP", ".I ~/.config/Brinvolt/mail\\-password",
             "the report mail password of this user (owner only), saved on the program's Parameters page"]

with tempfile.TemporaryDirectory() as tmp:
    include = os.path.join(tmp, "brinvolt-cli.h2m")
    with open(include, "w") as f:
        f.write("\n".join(sections) + "\n")
    page = os.path.join(tmp, "brinvolt-cli.1")
    subprocess.run([help2man, "--no-info", "--section", "1", "--include", include,
                    "--name", "command-line tool of the Brinvolt back office", "--output", page, cli], check=True)
    with open(page, "rb") as src, open(out, "wb") as dst:
        # No name or time in the gzip header: the same page gives the same bytes.
        with gzip.GzipFile(filename="", mode="wb", fileobj=dst, compresslevel=9, mtime=0) as z:
            z.write(src.read())
