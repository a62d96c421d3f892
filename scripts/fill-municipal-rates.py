#!/usr/bin/env python3
"""Fills the municipalities' income-tax rates of the built-in territories list.

    scripts/fill-municipal-rates.py [RATES_FILE]

RATES_FILE is the published table of the lower and higher income-tax rate of every municipality
and town (name, lower rate, higher rate in percent, tab-separated, "#" comment lines); by
default the copy kept with the tests, tests/codelists/data/municipal-income-tax-2026.tsv.

Rewrites the cells of the MunicipalityList matrix in src/codelists/data/territories.txt in
place: each cell takes its two rates from the row of its name, surtax "0000" (abolished from
2024) and decision "000/00" (the table names none), and loses its "unconfirmed" mark. The cells
in KEPT stand as they are: their rates, surtax and decision references are fixed there. Codes,
names, order and comments stay.

A cell is matched by its name in capitals, " – " written " - " as the table writes bilingual
names; NAMES gives the names that the table spells otherwise or qualifies because they occur in
two counties. Nothing is written unless every cell finds a row and every row finds one cell.
"""

import re
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
TERRITORIES = REPO / "src" / "codelists" / "data" / "territories.txt"
DEFAULT_RATES = REPO / "tests" / "codelists" / "data" / "municipal-income-tax-2026.tsv"

# Codes of the cells whose rates, surtax and decision stand as given.
KEPT = {"018", "024", "133", "016", "555", "409", "540"}

# (county code, name in the list) -> name in the published table.
NAMES = {
    ("12", "GornjaVrba"): "GORNJA VRBA",
    ("17", "Otok"): "OTOK (SINJ)",
    ("16", "OTOK"): "OTOK (VINKOVCI)",
    ("16", "Privlaka"): "PRIVLAKA (VUKOVAR)",
    ("13", "Privlaka"): "PRIVLAKA (ZADAR)",
    ("18", "Sveta Nedelja"): "SVETA NEDELJA (LABIN)",
    ("01", "SVETA NEDELJA"): "SVETA NEDELJA (SAMOBOR)",
}

CELL = re.compile(r'^"(\d{3});(\d{4});(\d{4});(\d{4});(\d{3}/\d{2});(.+)"(\tunconfirmed)?$')
RATE = re.compile(r"^(\d{1,2})\.(\d{2})$")


def read_rates(path):
    rates = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        parts = line.split("\t")
        if len(parts) != 3:
            raise SystemExit(f"{path}:{number}: expected name, lower and higher rate")
        name, lower, higher = parts
        digits = []
        for rate in (lower, higher):
            m = RATE.match(rate)
            if not m:
                raise SystemExit(f"{path}:{number}: rate {rate!r} is not in the form 20.00")
            digits.append(f"{int(m.group(1)):02d}{m.group(2)}")
        if name in rates:
            raise SystemExit(f"{path}:{number}: {name} stands twice")
        rates[name] = tuple(digits)
    return rates


def published_name(county, name):
    return NAMES.get((county, name), name.replace(" \u2013 ", " - ").upper())


def main():
    rates_file = Path(sys.argv[1]) if len(sys.argv) > 1 else DEFAULT_RATES
    rates = read_rates(rates_file)
    lines = TERRITORIES.read_text(encoding="utf-8").split("\n")

    counties = []
    in_counties = in_matrix = False
    row = -1
    used = {}
    problems = []
    for i, line in enumerate(lines):
        if line.startswith("list "):
            in_counties = line.startswith("list CountyList ")
            in_matrix = line.startswith("list MunicipalityList ")
            continue
        if in_counties and line.startswith('"'):
            counties.append(line.strip('"')[:2])
        if not in_matrix:
            continue
        if line == "row":
            row += 1
            continue
        if not line.startswith('"'):
            continue
        m = CELL.match(line)
        if not m:
            problems.append(f"line {i + 1}: not a municipality cell: {line}")
            continue
        code, name = m.group(1), m.group(6)
        key = published_name(counties[row], name)
        if key not in rates:
            problems.append(f"line {i + 1}: {name} ({key}) is not in {rates_file.name}")
            continue
        if key in used:
            problems.append(f"line {i + 1}: {key} already went to line {used[key] + 1}")
            continue
        used[key] = i
        if code in KEPT:
            continue
        lower, higher = rates[key]
        lines[i] = f'"{code};{lower};{higher};0000;000/00;{name}"'

    for name in sorted(set(rates) - set(used)):
        problems.append(f"{name} of {rates_file.name} found no cell")
    if len(counties) != 21 or row != 20:
        problems.append(f"{len(counties)} counties and {row + 1} matrix rows, expected 21 each")
    if problems:
        raise SystemExit("\n".join(problems))
    TERRITORIES.write_text("\n".join(lines), encoding="utf-8")
    print(f"{len(used)} municipalities, {len(used) - len(KEPT)} rates written")


if __name__ == "__main__":
    main()
