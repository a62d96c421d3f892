#!/usr/bin/env python3
"""Makes the init files that ship under resources/SYSTEM/INIT.

    scripts/make-init-files.py [DATA_DIR]

DATA_DIR is the shared reference-data folder; by default ../shared/data beside the repository.

Written files (Windows-1250, CR LF, one header line whose first field is the first target field,
so the import skips it):
  DPTT.TXT    postal number, post office, settlement, county, date of the list
  DZSKPD.TXT  one line per six-digit KPD 2025 sub-category with the codes and names of all its
              levels
  FKON.TXT    a small chart of accounts of our own, from the table below

No DZSNKD.TXT is made: there is no complete source for it and nothing imports it.

Fields are tab-separated. The import strips the blanks at both ends of a line, drops the quotes
around a field that begins and ends with a double quote and runs a field that only begins with
one over the next tab, so every field is checked for those cases and quoted where needed.
"""

import csv
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
OUT_DIR = REPO / "resources" / "SYSTEM" / "INIT"

# Date of the settlement list (the day its source was published).
POSTAL_LIST_DATE = "17.11.2022"

# Characters Windows-1250 cannot hold, with the nearest text it can. "Ð" (eth) stands in the
# source where the Croatian "Đ" is meant; the two look alike.
SUBSTITUTES = {
    "\u00d0": "\u0110",  # Ð -> Đ
    "\u2264": "<=",  # ≤
    "\u2265": ">=",  # ≥
    "\u00b3": "3",  # ³ (cm³)
}

# (account, name). Up to three characters is a synthetic account, more an analytic one.
# 1200 and 2200 are the two partner-analytic accounts; 1020 is the cash desk; 1400 and 2400
# carry input and output VAT; 460x take the costs of business trips.
CHART_OF_ACCOUNTS = [
    ("0", "Dugotrajna imovina"),
    ("1", "Novac, kratkotrajna financijska imovina i potraživanja"),
    ("10", "Novac"),
    ("100", "Novac na računima kod banaka"),
    ("1000", "Žiro-račun"),
    ("1009", "Novac na putu"),
    ("102", "Novac u blagajni"),
    ("1020", "Blagajna"),
    ("1021", "Devizna blagajna"),
    ("12", "Potraživanja od kupaca"),
    ("120", "Potraživanja od kupaca u zemlji"),
    ("1200", "Kupci"),
    ("14", "Potraživanja od države i drugih institucija"),
    ("140", "Pretporez"),
    ("1400", "Pretporez po ulaznim računima"),
    ("1401", "Pretporez po predujmovima"),
    ("15", "Potraživanja od zaposlenika"),
    ("150", "Predujmovi zaposlenicima"),
    ("1500", "Predujmovi za službena putovanja"),
    ("2", "Obveze"),
    ("22", "Obveze prema dobavljačima"),
    ("220", "Obveze prema dobavljačima u zemlji"),
    ("2200", "Dobavljači"),
    ("23", "Obveze prema zaposlenicima"),
    ("230", "Obveze za plaće i naknade"),
    ("2300", "Obveze za neto plaće"),
    ("2301", "Obveze za naknade troškova službenih putovanja"),
    ("24", "Obveze za poreze, doprinose i druga davanja"),
    ("240", "Obveze za porez na dodanu vrijednost"),
    ("2400", "Obveza za PDV po izdanim računima"),
    ("2401", "Obveza za PDV po primljenim predujmovima"),
    ("2409", "Obveza za uplatu PDV-a"),
    ("3", "Zalihe sirovina, materijala i sitnog inventara"),
    ("4", "Troškovi poslovanja"),
    ("40", "Materijalni troškovi"),
    ("400", "Troškovi materijala"),
    ("4000", "Uredski materijal"),
    ("41", "Ostali vanjski troškovi"),
    ("410", "Troškovi usluga"),
    ("4100", "Ostale usluge"),
    ("46", "Ostali troškovi poslovanja"),
    ("460", "Troškovi službenih putovanja"),
    ("4600", "Dnevnice za službena putovanja u zemlji"),
    ("4601", "Dnevnice za službena putovanja u inozemstvu"),
    ("4602", "Prijevoz na službenom putovanju"),
    ("4603", "Noćenje na službenom putovanju"),
    ("4604", "Naknade za korištenje privatnog automobila u službene svrhe"),
    ("4605", "Ostali troškovi službenih putovanja"),
    ("5", "Slobodni razred"),
    ("6", "Zalihe proizvoda i robe"),
    ("7", "Prihodi i rashodi razdoblja"),
    ("75", "Poslovni prihodi"),
    ("750", "Prihodi od prodaje"),
    ("7500", "Prihodi od prodaje u zemlji"),
    ("8", "Financijski rezultat"),
    ("9", "Kapital, rezerve i izvanbilančni zapisi"),
]

KPD_LEVELS = ["podrucje", "odjeljak", "skupina", "razred", "kategorija", "potkategorija"]


def read_tsv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


class Writer:
    """Collects lines and counts the characters that had to be replaced."""

    def __init__(self, name):
        self.name = name
        self.lines = []
        self.replaced = {}

    def field(self, value):
        if "\t" in value or "\r" in value or "\n" in value:
            raise SystemExit(f"{self.name}: a value holds a tab or line break: {value!r}")
        out = []
        for ch in value:
            try:
                ch.encode("cp1250")
                out.append(ch)
            except UnicodeEncodeError:
                if ch not in SUBSTITUTES:
                    raise SystemExit(f"{self.name}: no Windows-1250 form for {ch!r} in {value!r}")
                self.replaced[ch] = self.replaced.get(ch, 0) + 1
                out.append(SUBSTITUTES[ch])
        value = "".join(out).strip()
        if value.startswith('"'):
            value = '"' + value + '"'
        return value

    def add(self, fields, check_last=True):
        if check_last and not fields[-1].strip():
            # An empty last field would be dropped and the line skipped as short.
            raise SystemExit(f"{self.name}: empty last field in {fields!r}")
        self.lines.append("\t".join(self.field(v) for v in fields))

    def save(self, out_dir):
        path = out_dir / self.name
        data = "".join(line + "\r\n" for line in self.lines).encode("cp1250")
        tmp = path.with_suffix(".tmp")
        tmp.write_bytes(data)
        tmp.replace(path)
        print(f"{path.relative_to(REPO)}: {len(self.lines) - 1} lines and a header")
        for ch, n in sorted(self.replaced.items()):
            print(f"  {n} x {ch!r} (U+{ord(ch):04X}) written as {SUBSTITUTES[ch]!r}")


def make_postal_places(data_dir):
    rows = read_tsv(data_dir / "code-lists" / "postal-places" / "naselja_postanski_brojevi.tsv")
    w = Writer("DPTT.TXT")
    w.add(["DPTT_BROJ", "DPTT_NAZIV", "DPTT_NASELJE", "DPTT_ZUPANIJA", "DPTT_DATUM"])
    for r in rows:
        w.add([r["postanski_broj"], r["naziv_poste"], r["naselje"], r["zupanija"],
               POSTAL_LIST_DATE])
    return w, len(rows)


def make_product_classification(data_dir):
    rows = read_tsv(data_dir / "code-lists" / "kpd2025" / "kpd2025.tsv")
    w = Writer("DZSKPD.TXT")
    header = [f"DZSKPD_R{i}" for i in range(1, 7)] + ["DZSKPD_SIF"]
    header += [f"DZSKPD_NAZ{i}" for i in range(1, 7)]
    w.add(header)
    names = {}
    section = None
    section_of_division = {}
    count = 0
    for r in rows:
        code, level, name = r["sifra"], r["razina"], r["naziv"]
        if level not in KPD_LEVELS:
            raise SystemExit(f"kpd2025.tsv: unknown level {level!r} of {code!r}")
        names[code] = name
        if level == "podrucje":
            section = code
            continue
        if level == "odjeljak":
            section_of_division[code] = section
        if level != "potkategorija":
            continue
        # 01.11.11 -> division 01, group 01.1, class 01.11, category 01.11.1
        parents = [code[:2], code[:4], code[:5], code[:7]]
        division = parents[0]
        sec = section_of_division.get(division)
        if sec is None or any(p not in names for p in parents):
            raise SystemExit(f"kpd2025.tsv: {code} lacks an upper level")
        levels = [sec] + parents + [code]
        digits = [c.replace(".", "") for c in levels]
        w.add(digits + [code] + [names[c] for c in levels])
        count += 1
    return w, count


def make_chart_of_accounts():
    w = Writer("FKON.TXT")
    w.add(["FKON_SIF", "FKON_NAZ"])
    seen = set()
    for account, name in CHART_OF_ACCOUNTS:
        if account in seen or len(account) > 8 or not account.isdigit():
            raise SystemExit(f"chart of accounts: bad or repeated account {account!r}")
        seen.add(account)
        w.add([account, name])
    return w, len(CHART_OF_ACCOUNTS)


def main():
    data_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else REPO.parent / "shared" / "data"
    if not (data_dir / "code-lists").is_dir():
        raise SystemExit(f"no reference data at {data_dir} (pass the data folder as argument)")
    OUT_DIR.mkdir(parents=True, exist_ok=True)
    for writer, expected in (make_postal_places(data_dir), make_product_classification(data_dir),
                             make_chart_of_accounts()):
        if len(writer.lines) - 1 != expected:
            raise SystemExit(f"{writer.name}: {len(writer.lines) - 1} lines for {expected} rows")
        writer.save(OUT_DIR)


if __name__ == "__main__":
    main()
