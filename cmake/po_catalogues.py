"""Compiles the launcher's PO catalogues into one C++ source.

Each po/<code>.po named in po/LINGUAS is checked and compiled by gettext's msgfmt (--check:
format directives, headers and plural forms must be right, else the build stops), and the
compiled catalogue is written out as a sorted table that src/release/tr.cpp searches.
English needs no catalogue: the English text is each text's id.
"""
import argparse
import re
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

LANGUAGE_NAME_CONTEXT = b"language name"
# Plural-Forms expressions are C; only these tokens may appear in one.
PLURAL_TOKENS = re.compile(r"^[n0-9\s()?:%<>=!&|+\-*/]*$")


def fail(message):
    sys.exit(f"po_catalogues: {message}")


def linguas(path):
    codes = []
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        codes.extend(line.split())
    for code in codes:
        if not re.fullmatch(r"[a-z]{2,3}(_[A-Z]{2})?", code):
            fail(f"{path}: \"{code}\" is not a language code (ll or ll_CC)")
    return codes


def read_mo(data):
    """The entries of a compiled catalogue: {key: translation}, keys as msgfmt writes them."""
    if len(data) < 28:
        fail("msgfmt wrote a truncated catalogue")
    magic = struct.unpack_from("<I", data, 0)[0]
    order = "<" if magic == 0x950412DE else ">"
    _, count, originals, translations = struct.unpack_from(order + "4I", data, 4)
    entries = {}
    for i in range(count):
        olen, ooff = struct.unpack_from(order + "2I", data, originals + 8 * i)
        tlen, toff = struct.unpack_from(order + "2I", data, translations + 8 * i)
        entries[data[ooff:ooff + olen]] = data[toff:toff + tlen]
    return entries


def plural_expression(header, po):
    match = re.search(rb"^Plural-Forms:\s*nplurals\s*=\s*(\d+)\s*;\s*plural\s*=\s*(.+?);?\s*$",
                      header, re.M)
    if not match:
        fail(f"{po}: the header has no Plural-Forms line")
    expression = match.group(2).decode("ascii").strip().rstrip(";")
    if not PLURAL_TOKENS.match(expression):
        fail(f"{po}: Plural-Forms \"{expression}\" is not a C expression of n")
    return int(match.group(1)), expression


def c_string(data):
    """A C++ string literal holding data's bytes exactly (UTF-8 kept readable)."""
    out = bytearray(b'"')
    for byte in data:
        if byte in b'"\\':
            out += b"\\" + bytes([byte])
        elif byte == 0x0A:
            out += b"\\n"
        elif byte < 0x20 or byte == 0x7F:
            out += b"\\%03o" % byte  # three octal digits: nothing after can join them
        elif byte == 0x3F:
            out += b"\\?"  # no trigraphs
        else:
            out.append(byte)
    out += b'"'
    return out.decode("utf-8")


def compile_catalogue(msgfmt, po, code):
    with tempfile.TemporaryDirectory() as folder:
        mo = Path(folder) / "catalogue.mo"
        run = subprocess.run([msgfmt, "--check", "-o", str(mo), str(po)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            fail(f"msgfmt --check {po}:\n{run.stderr}")
        entries = read_mo(mo.read_bytes())
    header = entries.pop(b"", None)
    if header is None:
        fail(f"{po}: no header entry")
    nplurals, expression = plural_expression(header, po)
    name = entries.get(LANGUAGE_NAME_CONTEXT + b"\x04English")
    if not name:
        fail(f"{po}: no translation of \"English\" in the context \"language name\" "
             "(the language's own name)")
    table = []
    for key in sorted(entries):
        text = entries[key]
        if b"\0" in key:  # a count: "singular\0plural" and its forms
            key = key.split(b"\0", 1)[0]
            forms = text.count(b"\0") + 1
            if forms != nplurals:
                fail(f"{po}: {key!r} has {forms} forms, Plural-Forms says {nplurals}")
        else:
            forms = 1
        table.append((key, text, forms))
    table.sort(key=lambda row: row[0])
    return {"code": code, "name": name, "plural": expression, "table": table}


def write_source(catalogues, out):
    lines = ["// Generated from po/*.po by cmake/po_catalogues.py: edit the catalogues, not this.",
             '#include "release/catalogue.h"', "", "namespace scf {", "namespace {", "",
             "unsigned long englishPlural(unsigned long n) { return n != 1; }", ""]
    for c in catalogues:
        ident = c["code"].replace("_", "")
        lines.append(f"unsigned long plural_{ident}(unsigned long n) {{")
        lines.append(f"  return static_cast<unsigned long>({c['plural']});")
        lines.append("}")
        lines.append(f"const CatalogueEntry entries_{ident}[] = {{")
        for key, text, forms in c["table"]:
            lines.append(f"    {{{c_string(key)},\n     {c_string(text)}, {forms}}},")
        lines.append("};")
        lines.append("")
    lines += ["}  // namespace", "", "const Catalogue kCatalogues[] = {",
              '    {"en", "English", englishPlural, nullptr, 0},']
    for c in catalogues:
        ident = c["code"].replace("_", "")
        lines.append(f'    {{"{c["code"]}", {c_string(c["name"])}, plural_{ident}, entries_{ident}, '
                     f"sizeof entries_{ident} / sizeof entries_{ident}[0]}},")
    lines += ["};", "const std::size_t kCatalogueCount = sizeof kCatalogues / sizeof kCatalogues[0];",
              "", "}  // namespace scf", ""]
    text = "\n".join(lines)
    out = Path(out)
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.write_text(text, encoding="utf-8")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--po-dir", required=True)
    parser.add_argument("--msgfmt", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    po_dir = Path(args.po_dir)
    catalogues = [compile_catalogue(args.msgfmt, po_dir / f"{code}.po", code)
                  for code in linguas(po_dir / "LINGUAS")]
    write_source(catalogues, args.out)


main()
