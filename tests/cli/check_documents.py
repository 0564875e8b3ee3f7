#!/usr/bin/env python3
"""The companion's documents against the program: every option that
--help lists is in the manual page and in the bash completion, and the exit
status is told alike by --help, the manual page and the README.

    check_documents.py PROGRAM README.md rationary-cli.1 BASH_COMPLETION
"""
import re
import subprocess
import sys

# What exit status 1 covers, as each document must say it.
EXIT_ONE = ["refused", "too large", "cut", "reading or writing"]


def rendered(page_path):
    """The manual page as text, in lines too long to wrap and unhyphenated."""
    result = subprocess.run(["groff", "-man", "-Tutf8", "-P-cbou", "-rLL=1000n", "-rHY=0", page_path],
                            capture_output=True, text=True, check=True, env={"GROFF_NO_SGR": "1", "PATH": "/usr/bin:/bin"})
    return result.stdout.replace("\u2010", "-").replace("\u2212", "-")


def words(text):
    return " ".join(text.split())


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    program, readme_path, page_path, completion_path = sys.argv[1:]
    failures = []
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    page = rendered(page_path)
    completion = open(completion_path, encoding="utf-8").read()
    readme = open(readme_path, encoding="utf-8").read()

    options = set(re.findall(r"^ +(-h), --", help_text, re.M)) | set(re.findall(r"^ +(?:-h, )?(--[a-z][a-z-]*)", help_text, re.M))
    if "-h" not in options or "--best" not in options:
        failures.append(f"--help lists no -h or --best: {options}")
    page_options = set(re.findall(r"(?<![\w-])(-h|--[a-z][a-z-]*)", page))
    completion_options = set(re.findall(r"(?<![\w-])(--[a-z][a-z-]*)", completion))
    for option in sorted(options):
        if option not in page_options:
            failures.append(f"{option} is in --help but not in the manual page")
        if option.startswith("--") and option not in completion_options:
            failures.append(f"{option} is in --help but not in the bash completion")

    statements = {
        "--help": words(help_text[help_text.index("Exit status:"):]),
        "the manual page": words(page[page.index("EXIT STATUS"):page.index("EXAMPLES")]),
    }
    found = re.search(r"exit\s+status\s+is\s+0.*?usage\s+error", readme, re.S | re.I)
    if not found:
        failures.append("the README says nothing of the exit status")
    else:
        statements["the README"] = words(found.group(0))
    for document, statement in statements.items():
        for cause in EXIT_ONE:
            if cause not in statement:
                failures.append(f"{document} does not name '{cause}' under exit status 1: {statement!r}")

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print(f"{len(options)} options in --help, the manual page and the completion; exit status 1 told alike")


if __name__ == "__main__":
    main()
