#!/usr/bin/python3
"""Writes raw formation data files in the layout of the exporting system.

Each record is one train: the quoted track number, the time cell in apostrophes, the type and
number cell over two lines, name|notes, destination|code with one via station per line, then one
cell per row object, and the closing "Zugende" cell. Cells may run over several lines. The output
is deterministic for a given seed.

    make_raw_data.py --records 20000 --out big.csv [--seed 7] [--station RM]
                     [--encoding utf-8|cp1252|utf-16]
    make_raw_data.py --records 20000 --out next.csv --next [--change-seed 3] (same other options)

--next writes the following timetable of the station the same options write: some trains
retimed, with changed formations, notes, destinations or tracks, some dropped, some new, and
numbers that run twice a day.

The module's format_record() is also used to write the hand-made sample files.
"""

import argparse
import random
import sys

SECTOR_HEADER = ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;"

# Station codes and names of the station directory, with made-up station numbers as the
# exporter appends them after "|".
STATIONS = [
    ("AH", "Hamburg Hbf"), ("AA", "Hamburg-Altona"), ("BLS", "Berlin Hbf"),
    ("BGS", "Berlin Gesundbrunnen"), ("DH", "Dresden Hbf"), ("EE", "Essen Hbf"),
    ("EDO", "Dortmund Hbf"), ("EDG", "Duisburg Hbf"), ("FF", "Frankfurt(Main)Hbf"),
    ("FFLF", "Frankfurt(Main)Flughafen Fernbahnhof"), ("FD", "Darmstadt Hbf"),
    ("FMZ", "Mainz Hbf"), ("FW", "Wiesbaden Hbf"), ("FK", "Kassel Hbf"),
    ("HH", "Hannover Hbf"), ("HB", "Bremen Hbf"), ("KK", "Köln Hbf"),
    ("KD", "Düsseldorf Hbf"), ("KB", "Bonn Hbf"), ("KKO", "Koblenz Hbf"),
    ("LL", "Leipzig Hbf"), ("MH", "München Hbf"), ("MA", "Augsburg Hbf"),
    ("NN", "Nürnberg Hbf"), ("NWH", "Würzburg Hbf"), ("RK", "Karlsruhe Hbf"),
    ("RM", "Mannheim Hbf"), ("RH", "Heidelberg Hbf"), ("RF", "Freiburg(Breisgau) Hbf"),
    ("RB", "Basel Bad Bf"), ("RO", "Offenburg"), ("SSH", "Saarbrücken Hbf"),
    ("SK", "Kaiserslautern Hbf"), ("TS", "Stuttgart Hbf"), ("TU", "Ulm Hbf"),
    ("TPL", "Plochingen"), ("UE", "Erfurt Hbf"), ("TH", "Heilbronn Hbf"),
]

FOREIGN = ["Basel SBB", "Zürich HB", "Chur", "Interlaken Ost", "Paris Est", "Wien Hbf",
           "Amsterdam Centraal", "Brussel-Zuid", "Praha hl.n.", "Graz Hbf"]

NOTES = [
    "täglich", "Mo-Fr", "Sa, So", "nicht 24., 25., 31.XII.", "fährt nicht am 24.12.",
    "Mo-Sa, nicht 1.V.", "verkehrt bis 12.12.", "Fr, So", "nicht an Feiertagen",
    "Halt nur zum Aussteigen", "Reservierung empfohlen",
]

NAMES = ["Rheingold", "Karwendel", "Bodensee", "Schwarzwald", "Kurpfalz", "Allgäu",
         "Berchtesgadener Land", "Königssee", "Lötschberg", "Frankenland"]


def station_code(name):
    """A stable seven-digit station number for a name (the exporter's suffix)."""
    h = 0
    for ch in name:
        h = (h * 131 + ord(ch)) % 99991
    return "80%05d" % h


def header_line(code, name, year=2025):
    return ("Wagenstandsanzeiger;Fahrplanjahr %d;%s;%s;gültig vom 15.06.%d bis 13.12.%d;"
            % (year, code, name, year, year))


def wagon(class_text, symbols="", own_dest=""):
    """One wagon cell: class text alone, pictograms and class, or destination too."""
    return ("W", class_text, symbols, own_dest)


def loco(letter):
    """A locomotive or head written as a quoted one-letter cell."""
    return ("L", letter)


def bare(letter):
    """A locomotive or head letter written without quotes before the next cell."""
    return ("B", letter)


def _object_cell(obj):
    if obj[0] == "L":
        return '"%s"' % obj[1]
    _, class_text, symbols, own_dest = obj
    if own_dest:
        return '"%s|%s\n%s\n%s"' % (own_dest, station_code(own_dest), symbols, class_text)
    if symbols:
        return '"%s\n%s"' % (symbols, class_text)
    return '"%s"' % class_text


def format_record(track, time, train_type, number, name, notes, dest, vias, objects):
    """The text of one record (lines separated by LF, no final line break).

    track: the track number text ("" for none); notes: list of note lines; vias: list of via
    station names; objects: list of wagon()/loco()/bare() items; a bare() letter is written
    without quotes before whatever follows it (the next cell or "Zugende")."""
    parts = ['"%s";\'%s\';"%s\n%s"' % (track, time, train_type, number)]
    parts.append(';"%s|%s"' % (name, "\n".join(notes)))
    dest_lines = ["%s|%s" % (dest, station_code(dest))]
    dest_lines += ["%s|%s" % (v, station_code(v)) for v in vias]
    parts.append(';"%s"' % "\n".join(dest_lines))
    for obj in objects:
        if obj[0] == "B":
            parts.append(";%s" % obj[1])
        else:
            parts.append(";" + _object_cell(obj))
    parts.append(';"Zugende"')
    return "".join(parts)


# ---- random trains ----

def _first_class(rng, n, start):
    out = []
    for i in range(n):
        sym = rng.choice(["", "", "C", "f", "I", "n", "H"])
        out.append(wagon("1.Kl %d" % (start + i), sym))
    return out


def _second_class(rng, n, start, pictos=("", "", "", "f", "o", "h", "n", "k", "e", "J")):
    out = []
    for i in range(n):
        out.append(wagon("2.Kl %d" % (start + i), rng.choice(pictos)))
    return out


def _ice1(rng):
    objs = [loco("q")] + _first_class(rng, 3, 11) + [wagon("b.Kl 14", "p")]
    objs += _second_class(rng, rng.randint(5, 8), 21)
    objs.append(bare("r"))
    return "ICE", objs


def _ice3(rng):
    def unit(first_no, second_no):
        return ([wagon("1.Kl %d" % first_no, "C")] + [wagon("1.Kl %d" % (first_no + 1), "I")]
                + [wagon("e.Kl %d" % (first_no + 2), "A")]
                + _second_class(rng, rng.randint(3, 5), second_no))
    objs = [loco("t")] + unit(1, 5)
    if rng.random() < 0.3:
        # Double traction: the exporter writes the end car unquoted before the next head.
        objs += [bare("v"), loco("t")] + unit(31, 35)
    objs.append(bare("v"))
    return "ICE", objs


def _intercity(rng, train_type="IC"):
    objs = [loco("s")] + _second_class(rng, rng.randint(3, 6), 21, ("", "f", "h", "k"))
    objs += [wagon("7.Kl 9", "A")] + _first_class(rng, rng.randint(1, 2), 11)
    if train_type == "EC" and rng.random() < 0.5:
        far = rng.choice(FOREIGN)
        objs += [wagon("2.Kl %d" % (260 + i), "k", far) for i in range(2)]
    return train_type, objs


def _tgv(rng):
    objs = ([loco("q")] + _first_class(rng, 3, 1) + [wagon("e.Kl 4", "A")]
            + _second_class(rng, 4, 5) + [loco("r")])
    return "TGV", objs


def _regional(rng):
    train_type = rng.choice(["RE", "RB", "S"])
    objs = []
    if train_type == "RE" and rng.random() < 0.6:
        objs.append(loco("s"))
    for i in range(rng.randint(2, 6)):
        objs.append(wagon("%s.Kl %d" % (rng.choice("hhi"), i + 1), rng.choice(["", "Z", "h", "Zh"])))
    return train_type, objs


def _night(rng):
    train_type = rng.choice(["NJ", "EN"])
    far = rng.choice(FOREIGN)
    objs = [loco("s")]
    objs += [wagon("c.Kl %d" % (130 + i), "l", far if i == 0 else "") for i in range(2)]
    objs += [wagon("5.Kl %d" % (140 + i), "m") for i in range(rng.randint(2, 3))]
    objs += [wagon("2.Kl %d" % (150 + i), "x") for i in range(2)]
    return train_type, objs


KINDS = [(_ice1, 3), (_ice3, 4), (_intercity, 4), (lambda r: _intercity(r, "EC"), 2),
         (_tgv, 1), (_regional, 8), (_night, 1)]


def random_train(rng, tracks, minutes):
    """One random train as a dict of format_record()'s arguments."""
    kinds = [k for k, w in KINDS for _ in range(w)]
    make = rng.choice(kinds)
    train_type, objects = make(rng)
    stations = [s for _, s in STATIONS]
    dest = rng.choice(stations + FOREIGN[:3])
    vias = rng.sample([s for s in stations if s != dest], rng.randint(0, 4))
    number = str(rng.randint(100, 99999))
    name = rng.choice(NAMES) if rng.random() < 0.15 else ""
    notes = rng.sample(NOTES, rng.choice([0, 0, 1, 1, 2, 3]))
    track = "" if rng.random() < 0.02 else str(rng.randint(1, tracks))
    time = "%02d.%02d" % (minutes // 60, minutes % 60)
    return dict(track=track, time=time, train_type=train_type, number=number, name=name,
                notes=notes, dest=dest, vias=vias, objects=objects)


def random_record(rng, tracks, minutes):
    return format_record(**random_train(rng, tracks, minutes))


def trains_of(records, seed=1, tracks=10):
    """The trains generate() writes for these arguments, in file order."""
    rng = random.Random(seed)
    times = sorted(rng.randrange(0, 24 * 60) for _ in range(records))
    return [random_train(rng, tracks, minutes) for minutes in times]


def generate(records, seed=1, station="RM", tracks=10):
    names = dict(STATIONS)
    lines = [header_line(station, names.get(station, station)), SECTOR_HEADER]
    # Times spread over the day and sorted, as the exporter lists them.
    lines += [format_record(**t) for t in trains_of(records, seed, tracks)]
    return "\r\n".join(lines) + "\r\n"


def _retime(train, rng):
    h, m = (int(x) for x in train["time"].split("."))
    minutes = min(24 * 60 - 1, max(0, h * 60 + m + rng.choice([-10, -5, -3, 2, 4, 6, 15])))
    train["time"] = "%02d.%02d" % (minutes // 60, minutes % 60)


def _change_formation(train, rng):
    objs = list(train["objects"])
    wagons = [i for i, o in enumerate(objs) if o[0] == "W"]
    choice = rng.random()
    if wagons and choice < 0.4:
        i = rng.choice(wagons)
        _, class_text, _, own_dest = objs[i]
        objs[i] = ("W", class_text, rng.choice(["", "f", "k", "h", "Z"]), own_dest)
    elif len(wagons) > 1 and choice < 0.7:
        del objs[rng.choice(wagons)]
    elif wagons:
        last = objs[wagons[-1]]
        cls = last[1].split(" ")[0]
        objs.insert(wagons[-1] + 1, ("W", "%s %d" % (cls, 90 + rng.randint(0, 9)), "", ""))
    train["objects"] = objs


def next_trains(trains, seed=1, tracks=10):
    """The next timetable of a station: a few trains retimed, with changed formations, notes,
    destinations or tracks, some dropped, some new, and some numbers that run twice a day.
    Every change is drawn from its own random stream, so the result is fixed by the seed."""
    rng = random.Random(seed * 7919 + 17)
    stations = [s for _, s in STATIONS]
    out = []
    for t in trains:
        roll = rng.random()
        if roll < 0.03:
            continue  # dropped
        t = dict(t, notes=list(t["notes"]), vias=list(t["vias"]))
        if rng.random() < 0.05:
            _retime(t, rng)
        if rng.random() < 0.05:
            _change_formation(t, rng)
        if rng.random() < 0.05:
            t["notes"] = rng.sample(NOTES, rng.choice([1, 1, 2]))
        if rng.random() < 0.03:
            t["dest"] = rng.choice([s for s in stations if s != t["dest"]])
        if rng.random() < 0.04 and t["track"]:
            t["track"] = str(rng.randint(1, tracks))
        out.append(t)
    extra = max(1, len(trains) * 3 // 100)
    fresh = random.Random(seed * 104729 + 3)
    for _ in range(extra):
        out.append(random_train(fresh, tracks, fresh.randrange(0, 24 * 60)))
    # A number that runs twice: another train of the same kind and number later in the day.
    for t in list(out[: max(1, len(out) // 100)]):
        twin = dict(t, notes=["Sa, So"])
        _retime(twin, rng)
        twin["time"] = "%02d.%02d" % ((int(twin["time"][:2]) + 6) % 24, int(twin["time"][3:]))
        out.append(twin)
    out.sort(key=lambda t: t["time"])
    return out


def generate_next(records, seed=1, station="RM", tracks=10, change_seed=1):
    names = dict(STATIONS)
    lines = [header_line(station, names.get(station, station), 2026)
             .replace("gültig vom 15.06.2026 bis 13.12.2026", "gültig vom 14.12.2025 bis 12.12.2026"),
             SECTOR_HEADER]
    lines += [format_record(**t) for t in next_trains(trains_of(records, seed, tracks), change_seed, tracks)]
    return "\r\n".join(lines) + "\r\n"


def encode(text, encoding):
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    if encoding == "utf-16":
        return "\ufeff".encode("utf-16-le") + text.encode("utf-16-le")
    if encoding == "cp1252":
        return text.encode("cp1252", errors="replace")
    return text.encode("utf-8")


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--records", type=int, required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--station", default="RM", help="station code of the header (default RM)")
    ap.add_argument("--tracks", type=int, default=10)
    ap.add_argument("--encoding", choices=["utf-8", "cp1252", "utf-16"], default="utf-8")
    ap.add_argument("--next", action="store_true",
                    help="write the next timetable of the station the other options write")
    ap.add_argument("--change-seed", type=int, default=1, help="seed of the changes of --next")
    args = ap.parse_args(argv)
    if args.records < 0 or args.tracks < 1:
        ap.error("--records must be >= 0 and --tracks >= 1")
    with open(args.out, "wb") as f:
        if args.next:
            text = generate_next(args.records, args.seed, args.station, args.tracks, args.change_seed)
        else:
            text = generate(args.records, args.seed, args.station, args.tracks)
        f.write(encode(text, args.encoding))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
