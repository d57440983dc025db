#!/usr/bin/env python3
"""Writes resources/Gleisfolge.ini: folders, poster geometry, colours, train types, pictogram
priorities and legend texts.

The geometry tables below are the place to tune the poster; the 144 pictogram slot keys are
generated from them so that the three areas and three wagon lengths stay consistent. Run it
from the repository root and commit the resulting file:

    python3 tools/make_ini_geometry.py            # writes resources/Gleisfolge.ini
    python3 tools/make_ini_geometry.py --check    # fails when the committed file is stale
"""
import sys
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "resources" / "Gleisfolge.ini"


def num(v):
    """A real as the program reads it with a German locale: decimal comma, no trailing zeros."""
    if isinstance(v, int):
        return str(v)
    text = f"{v:.4f}".rstrip("0").rstrip(".")
    if text == "-0":
        text = "0"
    return text.replace(".", ",")


# --- wagon symbol -------------------------------------------------------------------------------
# Millimetres on the poster, relative to the top left corner of the object's slot. Lengths are
# drawn 1,3 mm per metre of coach (a long coach of 26,4 m is 34,4 mm): six sectors of a 400 m
# platform then span most of the row, and a long-distance train fills the sectors it stands in.
# Heights stay at 1 mm per metre's worth of the old scale, so pictograms keep their size.
X = 1.3
LONG_W, SHORT_W, LONG1_W, SHORT1_W = 34.4, 17.2, 24.0, 12.2
BODY_H = 12.0
GAP_SHORT, GAP_LONG = 1.6, 3.2          # a long slot is exactly two short slots
ICON = 4.4                               # white square behind a 13 pt pictogram
LABEL_DY, LABEL_DX = -0.5, 0.1           # the pictogram's text box sits a little higher

UPPER_ROW, LOWER_ROW = 0.6, 7.0          # plain area: top row and bottom row
DECK_UP, DECK_DOWN = 0.6, 7.0            # double-deck: upper and lower deck (bar at 5,6 .. 6,4)

# (left, top) of the pictogram's white square for POS1..POS4, per length and area.
SLOTS = {
    # short coach: two rows of two; with a wagon number POS1/POS2 move to POS3/POS4
    ("SHORT", "ICON_"): [(1.2, UPPER_ROW), (7.6, UPPER_ROW), (1.2, LOWER_ROW), (7.6, LOWER_ROW)],
    ("SHORT", "ICON_REGIO_BOTTOM_"): [(1.2, DECK_DOWN), (7.6, DECK_DOWN), (1.2, DECK_DOWN), (7.6, DECK_DOWN)],
    # upper deck: left and right of the wagon number field (5,2 .. 12,0 mm)
    ("SHORT", "ICON_REGIO_TOP_"): [(0.6 / X, DECK_UP), (12.4 / X, DECK_UP), (0.6 / X, DECK_UP), (12.4 / X, DECK_UP)],
    # 18,4 m coach: class digit top left, so the top row starts further right
    ("SHORT18", "ICON_"): [(5.4, UPPER_ROW), (10.6, UPPER_ROW), (1.2, LOWER_ROW), (6.4, LOWER_ROW)],
    ("SHORT18", "ICON_REGIO_BOTTOM_"): [(0.2, DECK_DOWN), (4.8, DECK_DOWN), (9.4, DECK_DOWN), (14.0, DECK_DOWN)],
    # upper deck: between the class digit and the number field (13,2 .. 21,2 mm); 3 and 4 only
    # without a number
    ("SHORT18", "ICON_REGIO_TOP_"): [(4.0 / X, DECK_UP), (8.6 / X, DECK_UP), (14.0, DECK_UP), (14.0, DECK_UP)],
    # long coach: class digit and wagon number on top, pictograms along the bottom
    ("LONG", "ICON_"): [(1.0, LOWER_ROW), (7.0, LOWER_ROW), (13.0, LOWER_ROW), (19.0, LOWER_ROW)],
    ("LONG", "ICON_REGIO_BOTTOM_"): [(1.0, DECK_DOWN), (7.0, DECK_DOWN), (13.0, DECK_DOWN), (19.0, DECK_DOWN)],
    # upper deck: two on each side of the number field (13,2 .. 21,2 mm)
    ("LONG", "ICON_REGIO_TOP_"): [(4.0 / X, DECK_UP), (8.6 / X, DECK_UP), (21.6 / X, DECK_UP), (26.2 / X, DECK_UP)],
}


def pictogram_slot_keys():
    """The 144 slot keys in reading order, each with its value."""
    out = []
    for length in ("SHORT", "SHORT18", "LONG"):
        for area in ("ICON_", "ICON_REGIO_BOTTOM_", "ICON_REGIO_TOP_"):
            for slot in range(1, 5):
                left, top = SLOTS[(length, area)][slot - 1]
                left = round(left * X, 1)
                for part in ("SHAPE", "LABEL"):
                    t, l = (top, left) if part == "SHAPE" else (top + LABEL_DY, left + LABEL_DX)
                    out.append((f"{area}TOP_POS{slot}_{length}_{part}", t))
                    out.append((f"{area}LEFT_POS{slot}_{length}_{part}", l))
    assert len(out) == 144 and len({k for k, _ in out}) == 144
    return out


# Slot pitch in millimetres and in tenths of a millimetre (the wagon placement on the row band).
SLOT_SHORT, SLOT_LONG = SHORT_W + GAP_SHORT, LONG_W + GAP_LONG
SLOT_SHORT_1, SLOT_LONG_1 = SHORT1_W + GAP_SHORT, LONG1_W + GAP_LONG
# First wagon slot: right of the destination column, whose right end is at most about 250 mm.
WAGONS_LEFT = 255.0
WAGONS_TOP = 6.0
BADGE_W, BADGE_W_SMALL, BADGE_H = 8.0, 6.8, 4.4   # room for a three-digit number
BADGE_LONG = ((LONG_W - BADGE_W) / 2, 0.6)         # wagon number plate, centred on the coach
BADGE_SHORT = ((SHORT_W - BADGE_W_SMALL) / 2, 0.6)
SECTOR_SQUARE = 13.0

REPORT = [
    ("SIZE_Wagon_Long_HEIGHT", BODY_H), ("SIZE_Wagon_Long_WIDTH", LONG_W),
    ("SIZE_Wagon_Short_HEIGHT", BODY_H), ("SIZE_Wagon_Short_WIDTH", SHORT_W),
    ("TRAINSPLITTER_SHORT", SLOT_SHORT), ("TRAINSPLITTER_LONG", SLOT_LONG),
    ("SIZE_Wagon_Long_HEIGHT_1", BODY_H), ("SIZE_Wagon_Long_WIDTH_1", LONG1_W),
    ("SIZE_Wagon_Short_HEIGHT_1", BODY_H), ("SIZE_Wagon_Short_WIDTH_1", SHORT1_W),
    ("SIZE_Wagon_Long_WIDTH_Text", "26,4 m"), ("SIZE_Wagon_Short_WIDTH_Text", "13,2 m"),
    ("SIZE_Wagon_Long_WIDTH_1_Text", "18,4 m"), ("SIZE_Wagon_Short_WIDTH_1_Text", "9,4 m"),
    # 0 = normal length, 1 = the alternative length (TGV and similar); the reader of saved
    # documents and the poster take any index other than 0 as the alternative length.
    ("SIZE_Wagon_Long_WIDTH_XML", 0), ("SIZE_Wagon_Short_WIDTH_XML", 0),
    ("SIZE_Wagon_Long_WIDTH_1_XML", 1), ("SIZE_Wagon_Short_WIDTH_1_XML", 1),
    # double-deck bar ("Z"), left and right of the wagon number when there is one
    ("SIZE_Wagon_Long_DoubleStack_Half_WIDTH", BADGE_LONG[0] - 0.4),
    ("SIZE_Wagon_Long_DoubleStack_Half2_WIDTH", LONG_W - (BADGE_LONG[0] + BADGE_W + 0.4)),
    ("SIZE_Wagon_Long_DoubleStack_Half2_LEFT", BADGE_LONG[0] + BADGE_W + 0.4),
    ("SIZE_Wagon_Short_DoubleStack_Half_WIDTH", SHORT_W / 2),
    ("SIZE_Wagon_Short_DoubleStack_Half_WIDTH_1", LONG1_W / 2),
    ("POSITION_DoubleStack_TOP", 5.6), ("POSITION_DoubleStack_HEIGHT", 0.8),
    ("POSITION_Regio_TOP", 5.6), ("POSITION_Regio_HEIGHT", 0.8),
    # slot advances on the row band, in tenths of a millimetre
    ("TRAINSPLITTER_SHORT_WIN7", round(SLOT_SHORT * 10)), ("TRAINSPLITTER_LONG_WIN7", round(SLOT_LONG * 10)),
    ("TRAINSPLITTER_SHORT_1", SLOT_SHORT_1), ("TRAINSPLITTER_LONG_1", SLOT_LONG_1),
    ("TRAINSPLITTER_SHORT_1_WIN7", round(SLOT_SHORT_1 * 10)),
    ("TRAINSPLITTER_LONG_1_WIN7", round(SLOT_LONG_1 * 10)),
    # origin of the first wagon slot (tenths of a millimetre); the left offset sits in
    # KORREKTUR_WIN7_STARTTRAIN_LEFT because POSITION_StartTrain_LEFT also shifts the sector
    # strip, which is laid out in millimetres
    ("POSITION_StartTrain_LEFT", 0), ("POSITION_StartTrain_TOP", round(WAGONS_TOP * 10)),
    ("ICON_WagonBackgroud_WIDTH", BADGE_W), ("ICON_WagonBackgroud_Height", BADGE_H),
    ("ICON_WagonBackgroud_WIDTH_SMALL", BADGE_W_SMALL), ("ICON_WagonBackgroud_Height_SMALL", BADGE_H),
    ("ICON_HEIGHT", ICON), ("ICON_WIDTH", ICON),
    "SLOTS",
    # wavy line below the coach, running days above it (Arial, wrapped)
    ("ICON_TOP_POS16_LONG_LABEL", BODY_H + 0.2), ("ICON_LEFT_POS16_LONG_LABEL", 0.8),
    ("ICON_SIZE_POS16_LONG_LABEL", 10),
    ("ICON_TOP_POS17_LONG_LABEL", -4.8), ("ICON_LEFT_POS17_LONG_LABEL", 0),
    ("ICON_SIZE_POS17_LONG_LABEL", 8),
    ("ICON_Width_POS17_LONG_LABEL", LONG_W), ("ICON_Height_POS17_LONG_LABEL", 4.4),
    # locomotives, power heads and arrows (one pictogram on a white slot)
    ("LOC_SHAPE_TOP_SHORT", 0), ("LOC_SHAPE_LEFT_SHORT", 0),
    ("LOC_LABEL_TOP_ARROW", 2.4), ("LOC_LABEL_LEFT_ARROW", 5.0),
    ("LOC_LABEL_TOP_SHORT", -1.0), ("LOC_LABEL_LEFT_SHORT", 2.6),
    ("LOC_LABEL_LEFT_SHORT_REGIO", 2.4), ("LOC_SHORT_SIZE", 30),
    ("LOC_SHAPE_TOP_LONG", 0), ("LOC_SHAPE_LEFT_LONG", 0),
    ("LOC_LABEL_TOP_LONG", -1.0), ("LOC_LABEL_LEFT_LONG", 2.6), ("LOC_LONG_SIZE", 30),
    # coach body; a two-coloured long coach is split in the middle
    ("BACKGROUNDWAGON_SHAPE_TOP_SHORT", 0), ("BACKGROUNDWAGON_SHAPE_LEFT_SHORT", 0),
    ("BACKGROUNDWAGON_LABLE_TOP_LONG", 0.4), ("BACKGROUNDWAGON_LABLE_LEFT_LONG", 1.3),
    ("BACKGROUNDWAGON_SHAPE1_TOP_LONG", 0), ("BACKGROUNDWAGON_SHAPE1_LEFT_LONG", 0),
    ("BACKGROUNDWAGON_SHAPE2_TOP_LONG", 0), ("BACKGROUNDWAGON_SHAPE2_LEFT_LONG", LONG_W / 2),
    ("BACKGROUNDWAGON_SHAPE2_WIDTH_LONG", LONG_W / 2),
    ("BACKGROUNDWAGON_SHAPE_TOP_LONG", 0), ("BACKGROUNDWAGON_SHAPE_LEFT_LONG", 0),
    ("BACKGROUNDWAGON_SHAPE2_LEFT_LONG_2", LONG1_W / 2),
    ("BACKGROUNDWAGON_SHAPE2_WIDTH_LONG_2", LONG1_W / 2),
    # red marks over "bahn.comfort" and "Nichtraucher"
    ("WACONICON_COLOR_LABEL_TOP_POINT", 0), ("WACONICON_COLOR_LABEL_TOP_POINT_C", -0.1),
    ("WACONICON_COLOR_LABEL_TOP_POINT_C2", 0.1), ("WACONICON_COLOR_LABEL_LEFT_POINT", 0),
    ("WACONICON_COLOR_LABEL_LEFT_POINT_C", 0.1), ("WACONICON_COLOR_LABEL_LEFT_POINT_C2", -0.1),
    ("WACONICON_COLOR_LABEL_TOP_NOSMOKE", 0), ("WACONICON_COLOR_LABEL_TOP_NOSMOKE_C", -0.1),
    ("WACONICON_COLOR_LABEL_TOP_NOSMOKE_C2", 0.1), ("WACONICON_COLOR_LABEL_LEFT_NOSMOKE", 0),
    ("WACONICON_COLOR_LABEL_LEFT_NOSMOKE_C", 0.1), ("WACONICON_COLOR_LABEL_LEFT_NOSMOKE_C2", -0.1),
    # wagon number plate: white shape, the plate pictogram "i", the number centred on it
    ("WAGONICON_SHAPE_TOP_SHORT", BADGE_SHORT[1]), ("WAGONICON_SHAPE_LEFT_SHORT", BADGE_SHORT[0]),
    ("WAGONICON_LABEL_TOP_SHORT", BADGE_SHORT[1] - 1.4), ("WAGONICON_LABEL_LEFT_SHORT", BADGE_SHORT[0]),
    ("WAGONICON_NR_TOP_SHORT", BADGE_SHORT[1] + 0.2),
    ("WAGONICON_NR_LEFT_SHORT", BADGE_SHORT[0]),
    ("WAGONICON_SHAPE_TOP_LONG", BADGE_LONG[1]), ("WAGONICON_SHAPE_LEFT_LONG", BADGE_LONG[0]),
    ("WAGONICON_LABEL_TOP_LONG", BADGE_LONG[1] - 1.8), ("WAGONICON_LABEL_LEFT_LONG", BADGE_LONG[0]),
    ("WAGONICON_NR_TOP_LONG", BADGE_LONG[1] + 0.2),
    ("WAGONICON_NR_LEFT_LONG", BADGE_LONG[0]),
    # destination of a single coach, below it
    ("TRAIN_DEST_LABEL_TOP", BODY_H + 0.4), ("TRAIN_DEST_LABEL_LEFT", 6.5),
    # legend (layout units of 1/9,45 mm; swatch and text width in millimetres)
    ("INITIAL_POSITION_LEFT", 40), ("INITIAL_POSITION_DOWN", 250),
    ("IN_BETWEEN_SPACE", 150), ("COLUMN_SPACE_RIGHT", 900), ("COLUMN_SPACE_DOWN", 20),
    ("WAGGON_LEGENDE_WIDTH", 12), ("WAGGON_LEGENDE_HEIGHT", 6), ("LANGUAGE_WIDTH", 70),
    ("LINESPACE_TRAINTYPE", 60), ("COLUMN_QUANTITY_TRAINTYPE", 20),
    ("LINESPACE_WAGGONTYPE_ONE_LINE", 80), ("LINESPACE_WAGGONTYPE_MULTI_LINE", 70),
    ("COLUMN_QUANTITY_WAGGONTYPE", 15),
    ("LINESPACE_SYMBOLTYPE_ONE_LINE", 70), ("LINESPACE_SYMBOLTYPE_MULTI_LINE", 60),
    ("COLUMN_QUANTITY_SYMBOLTYPE", 17),
    ("KORREKTUR_1", 0), ("KORREKTUR_2", 0), ("KORREKTUR_3", 0), ("KORREKTUR_4", 0),
    ("KORREKTUR_5", 0), ("KORREKTUR_6", 0), ("KORREKTUR_7", 0),
    # read when a poster is printed
    ("KORREKTUR_STADION", 4), ("KORREKTUR_FLUG", 6),
    ("KORREKTUR_WIN7_STARTTRAIN_TOP", 0),
    ("KORREKTUR_WIN7_STARTTRAIN_LEFT", round(WAGONS_LEFT * 10)),
    ("LABEL_Logo_Bahn_Top", 14), ("LABEL_Logo_Bahn_Left", 880),
    ("LABEL_Logo_Bahn_Height", 70), ("LABEL_Logo_Bahn_Width", 140),
    ("DESTSIZE_1", 14), ("DESTCOUNT_1", 4), ("DESTSIZE_2", 12), ("DESTCOUNT_2", 6),
    ("DESTSIZE_3", 10), ("DESTCOUNT_3", 8),
    ("MEMOSIZE_1", 14), ("MEMOCOUNT_1", 4), ("MEMOSIZE_2", 12), ("MEMOCOUNT_2", 5),
    ("MEMOSIZE_3", 10), ("MEMOCOUNT_3", 6),
    # sector letters: 13 mm squares on the heading bar and in the footer, one per short slot
    ("LABEL_POS_LEFT_UPPER", WAGONS_LEFT + (SLOT_SHORT - SECTOR_SQUARE) / 2 + 3.6),
    ("LABEL_POS_TOP_UPPER", 99.0),
    ("SHAPE_POS_LEFT_UPPER", WAGONS_LEFT + (SLOT_SHORT - SECTOR_SQUARE) / 2),
    ("SHAPE_POS_TOP_UPPER", 98.0),
    ("LABEL_POS_LEFT_BOTTOM", WAGONS_LEFT + (SLOT_SHORT - SECTOR_SQUARE) / 2 + 3.6),
    ("LABEL_POS_TOP_BOTTOM", 4.0),
    ("SHAPE_POS_LEFT_BOTTOM", WAGONS_LEFT + (SLOT_SHORT - SECTOR_SQUARE) / 2),
    ("SHAPE_POS_TOP_BOTTOM", 3.0),
]

# --- colours (CMYK percentages) -----------------------------------------------------------------
YELLOW, GREEN, RED = "0-10-100-0", "100-50-100-0", "0-100-100-10"
COLORS = [
    ("CMYK_WAGGONCLASS_1", YELLOW),
    ("CMYK_WAGGONCLASS_2", GREEN),
    ("CMYK_WAGGONCLASS_3", f"{YELLOW}/{GREEN}"),
    ("CMYK_WAGGONCLASS_4", f"{YELLOW}/{RED}"),
    ("CMYK_WAGGONCLASS_5", "100-40-0-20"),
    ("CMYK_WAGGONCLASS_6", f"{GREEN}/0-0-0-50"),
    ("CMYK_WAGGONCLASS_7", f"{GREEN}/{RED}"),
    ("CMYK_WAGGONCLASS_8", "0-0-0-50"),
    ("CMYK_WAGGONCLASS_9", "0-50-100-0"),
    ("CMYK_WAGGONCLASS_a", "0-0-0-40"),
    ("CMYK_WAGGONCLASS_b", RED),
    ("CMYK_WAGGONCLASS_c", "100-80-0-40"),
    ("CMYK_WAGGONCLASS_e", "0-80-100-0"),
    ("CMYK_WAGGONCLASS_g", "100-90-0-60"),
    ("CMYK_WAGGONCLASS_h", GREEN),
    ("CMYK_WAGGONCLASS_i", f"{YELLOW}/{GREEN}"),
    ("CMYK_WAGGONCLASS_k", "0-0-0-30"),
    ("CMYK_NIGHTBLUE", "100-80-0-50"),
    ("CMYK_SIGNALBLUE", "100-60-0-10"),
    ("CMYK_BLACK", "0-0-0-100"),
    ("CMYK_TRAFFICRED", "0-100-100-5"),
    ("CMYK_GREY", "0-0-0-40"),
    ("CMYK_LIGHTGREY", "0-0-0-15"),
    ("CMYK_ORANGE", "0-50-100-0"),
]

# --- train types: short name, long name, colour ---------------------------------------------------
TRAINTYPES = [
    ("ICE", "InterCityExpress", RED),
    ("ECE", "EuroCity-Express", RED),
    ("EC", "EuroCity", RED),
    ("IC", "InterCity", RED),
    ("RJX", "Railjet Xpress", "0-100-100-30"),
    ("RJ", "Railjet", "0-100-100-30"),
    ("TGV", "Train à Grande Vitesse", "100-60-0-20"),
    ("THA", "Thalys", "0-100-60-30"),
    ("EST", "Eurostar", "100-70-0-30"),
    ("FLX", "Flixtrain", "60-0-100-45"),
    ("WB", "WESTbahn", "100-30-0-30"),
    ("EN", "EuroNight", "100-80-0-50"),
    ("NJ", "Nightjet", "100-80-0-50"),
    ("CNL", "CityNightLine", "100-80-0-50"),
    ("D", "Schnellzug", "0-0-0-100"),
    ("IRE", "InterRegioExpress", "0-0-0-100"),
    ("RE", "Regional-Express", "0-0-0-100"),
    ("MEX", "Metropolexpress", "0-0-0-100"),
    ("MET", "metronom", "0-0-0-100"),
    ("ALX", "alex", "0-0-0-100"),
    ("NWB", "NordWestBahn", "0-0-0-100"),
    ("RB", "Regionalbahn", "0-0-0-100"),
    ("S", "S-Bahn", "100-0-100-45"),
]

# Only TGV: its coaches are drawn with the alternative length (index 1) both after import and
# after re-opening a saved document, so the catalogue widths must be that length's widths.
ALTERNATE = [
    ("TGV_SIZE_LONG_WIDTH", LONG1_W), ("TGV_SIZE_SHORT_WIDTH", SHORT1_W),
    ("TGV__SHORT_TRAINSPLITTER", SLOT_SHORT_1), ("TGV_LONG_TRAINSPLITTER", SLOT_LONG_1),
]

# --- pictograms: letter, German, English, French --------------------------------------------------
# In the order the wagon editor offers them; that is also their sort priority.
PICTOGRAMS = [
    ("p", "BordRestaurant", "Restaurant", "Voiture-restaurant"),
    ("A", "BordBistro", "Bistro", "Bistro"),
    ("D", "Snack Point (Imbiss)", "Snack point", "Point snack"),
    ("l", "Schlafwagen", "Sleeping car", "Voiture-lits"),
    ("y", "Schlafabteile Deluxe", "Deluxe sleeping compartments", "Compartiments-lits de luxe"),
    ("m", "Liegewagen", "Couchette car", "Voiture-couchettes"),
    ("x", "Liegesesselwagen", "Reclining seat coach", "Voiture à sièges inclinables"),
    ("B", "Lufthansa", "Lufthansa", "Lufthansa"),
    ("n", "Plätze für Behinderte", "Seats for disabled passengers", "Places pour personnes handicapées"),
    ("o", "Kleinkindabteil", "Compartment for small children", "Compartiment pour jeunes enfants"),
    ("c", "Telefon", "Telephone", "Téléphone"),
    ("g", "Raucher", "Smoking", "Fumeurs"),
    ("f", "Nichtraucher", "Non-smoking", "Non-fumeurs"),
    ("d", "Post", "Mail", "Poste"),
    ("h", "Fahrrad-Beförderung", "Bicycles", "Transport de vélos"),
    ("b", "Autotransport", "Car transport", "Transport d'autos"),
    ("a", "ic:kurier", "ic:kurier", "ic:kurier"),
    ("C", "bahn.comfort", "bahn.comfort", "bahn.comfort"),
    ("G", "Club", "Club", "Club"),
    ("H", "Office", "Office", "Bureau"),
    ("I", "Silence", "Quiet zone", "Zone silence"),
    ("J", "Traveller", "Traveller", "Traveller"),
    ("k", "Großraumwagen", "Open saloon coach", "Voiture à couloir central"),
    ("e", "Rollstuhlgerecht", "Wheelchair accessible", "Accessible en fauteuil roulant"),
    ("w", "Rezeption", "Reception", "Réception"),
    ("{", "Gruppenreservierungen", "Group reservations", "Réservations de groupe"),
    ("}", "Ski-Abteil", "Ski compartment", "Compartiment à skis"),
    ("Z", "Doppelstockwagen", "Double-deck coach", "Voiture à deux niveaux"),
]
WAVY_LINE = ("U", "verkehrt nicht täglich", "does not run daily", "ne circule pas tous les jours")
WAVY_PRIORITY = 30

CLASSES = [
    ("1.Kl", "1. Klasse", "1st class", "1re classe"),
    ("2.Kl", "2. Klasse", "2nd class", "2e classe"),
    ("3.Kl", "1./2. Klasse", "1st/2nd class", "1re/2e classe"),
    ("4.Kl", "1. Klasse mit Restaurant", "1st class with restaurant", "1re classe avec restaurant"),
    ("7.Kl", "2. Klasse mit Restaurant", "2nd class with restaurant", "2e classe avec restaurant"),
    ("b.Kl", "BordRestaurant", "Restaurant", "Voiture-restaurant"),
    ("e.Kl", "BordBistro", "Bistro", "Bistro"),
    ("5.Kl", "2. Klasse Liegewagen", "2nd class couchette car", "Voiture-couchettes 2e classe"),
    ("c.Kl", "Schlafwagen", "Sleeping car", "Voiture-lits"),
    ("g.Kl", "Schlafwagen mit Deluxe-Abteilen", "Sleeping car with deluxe compartments",
     "Voiture-lits avec compartiments de luxe"),
    ("6.Kl", "2. Klasse mit Gepäckabteil", "2nd class with luggage compartment",
     "2e classe avec compartiment à bagages"),
    ("8.Kl", "Gepäckwagen", "Luggage van", "Fourgon à bagages"),
    ("a.Kl", "Autotransportwagen", "Car carrier", "Wagon porte-autos"),
    ("9.Kl", "Sonderwagen", "Special coach", "Voiture spéciale"),
    ("h.Kl", "Doppelstockwagen 2. Klasse", "Double-deck coach 2nd class",
     "Voiture à deux niveaux 2e classe"),
    ("i.Kl", "Doppelstockwagen 1./2. Klasse", "Double-deck coach 1st/2nd class",
     "Voiture à deux niveaux 1re/2e classe"),
    ("d.Kl", "weitere Wagen", "Other coaches", "Autres voitures"),
    ("k.Kl", "weitere Wagenkategorien", "Other coach categories", "Autres catégories de voitures"),
]

WEEKDAYS = [
    ("Mo", "Montag", "Monday", "lundi"), ("Di", "Dienstag", "Tuesday", "mardi"),
    ("Mi", "Mittwoch", "Wednesday", "mercredi"), ("Do", "Donnerstag", "Thursday", "jeudi"),
    ("Fr", "Freitag", "Friday", "vendredi"), ("Sa", "Samstag", "Saturday", "samedi"),
    ("So", "Sonntag", "Sunday", "dimanche"),
]


def legend_key(letter):
    """The legend's text key of a pictogram: lower-case letters and braces "_klein", others
    "_gross", so that "a" and "A" stay apart in the case-insensitive ini file."""
    return letter + ("_klein" if letter.islower() or letter in "{}" else "_gross")


def build():
    lines = []
    add = lines.append
    add("; Haltweiser - Konfiguration: Ordner, Plakatgeometrie, Druckfarben, Zuggattungen,")
    add("; Piktogramm-Prioritäten und Legendentexte. Liegt neben dem Programm.")
    add("; Zahlen mit Dezimalkomma; Längen in Millimetern auf dem Plakat, sofern nicht anders vermerkt.")
    add("")
    add("[PREFERENCE]")
    add("; \"~\" am Anfang steht für das Benutzerverzeichnis, \".\" für den Ordner des Programms.")
    add("Rawdatapath=~/Haltweiser/Rohdaten")
    add("Importpath=~/Haltweiser/Import")
    add("Exportpath=~/Haltweiser/Export")
    add("DSpath=.")
    add("Picturepath=~/Haltweiser/Bilder")
    add("")
    add("[MAXTRAINS   ]")
    add("MaxTrainsPerPrint=40")
    add("")
    add("[EPS]")
    add("; PostScript-Ausgabe für das Werbebanner; \"~\" wie oben. GhostScriptPath 0: Bibliothek suchen.")
    add("PostScriptPath=~/Haltweiser/Export/Haltweiser_Plakat.ps")
    add("GhostScriptPath=/usr/lib/x86_64-linux-gnu/libgs.so.10")
    add("PostScriptPrinterName=Haltweiser PostScript")
    add("OutputPath=~/Haltweiser/Export/Haltweiser_Plakat_EPS.ps")
    add("PDFPath=~/Haltweiser/Export/Haltweiser_Plakat_EPS.pdf")
    add("; Werbebanner (Millimeter auf dem Blatt): linke Kante = linker Rand + EPS_LEFT, untere Kante =")
    add("; Blatthöhe x EPS_TOP / 1000 von oben; EPS_SCALE1/2 = mm je Einheit der EPS-Datei bei 100 %")
    add("; Plakatmaßstab, waagrecht und senkrecht (0,3528: Originalgröße einer in Punkt gezeichneten Datei).")
    add("EPS_TOP=997")
    add("EPS_LEFT=0")
    add("EPS_SCALE1=1")
    add("EPS_SCALE2=1")
    add("PDFOUT=0")
    add("")
    add("[REPORTSETTINGS]")
    add("; Anzahl der Textfelder je Zugzeile; wird beim Drucken bei Bedarf verdoppelt.")
    add("DYN_LABEL_COUNT=20")
    add("; Wagenplatz und -vorschub auf der Zugzeile (*_WIN7, POSITION_StartTrain_*,")
    add("; KORREKTUR_WIN7_*) in Zehntelmillimetern, Legende in Layout-Einheiten (1/9,45 mm).")
    for entry in REPORT:
        if entry == "SLOTS":
            add("; Piktogrammplätze 1-4: kurzer Wagen, 18,4-m-Wagen, langer Wagen; je Fläche")
            add("; (normal, Doppelstock unten, Doppelstock oben) Hintergrund (SHAPE) und Zeichen (LABEL).")
            for key, value in pictogram_slot_keys():
                add(f"{key}={num(value)}")
            continue
        key, value = entry
        add(f"{key}={value if isinstance(value, str) else num(value)}")
    add("")
    add("[CMYK_RGB_COLORS]")
    add("; Cyan-Magenta-Gelb-Schwarz in Prozent; \"a/b\" = zwei Wagenhälften.")
    add("ColorType=CMYK")
    for key, value in COLORS:
        add(f"{key}={value}")
    for short, _, colour in TRAINTYPES:
        add(f"CMYK_TRAINTYPE_{short}={colour}")
    add("")
    add("[SYMBOLS]")
    add("; Reihenfolge der Piktogramme eines Wagens: kleine Zahl zuerst.")
    for prio, (letter, *_rest) in enumerate(PICTOGRAMS, start=1):
        if letter.islower() or letter in "{}":
            add(f"{letter}={prio}")
    add("")
    add("[SYMBOLS_G]")
    add(f"{WAVY_LINE[0]}={WAVY_PRIORITY}")
    for prio, (letter, *_rest) in enumerate(PICTOGRAMS, start=1):
        if not (letter.islower() or letter in "{}"):
            add(f"{letter}={prio}")
    add("")
    add("[TRAINTYPES]")
    for short, long_name, _ in TRAINTYPES:
        add(f"{short}={long_name}")
    add("")
    add("[AlternateTrainDisplay]")
    add("; Wagenbreiten und Wagenplätze je Zuggattung, wenn sie von den Standardwerten abweichen.")
    for key, value in ALTERNATE:
        add(f"{key}={num(value)}")
    add("")
    add("[SYMBOLS_WAGGONTYPES]")
    for prio, (key, *_rest) in enumerate(CLASSES, start=1):
        add(f"{key}={prio}")
    add("")
    add("[SYMBOLS_TRAINTYPES]")
    for prio, (short, *_rest) in enumerate(TRAINTYPES, start=1):
        add(f"{short}={prio}")
    for column, section in ((1, "LANGUAGE_DE"), (2, "LANGUAGE_EN"), (3, "LANGUAGE_FR")):
        add("")
        add(f"[{section}]")
        for entry in CLASSES:
            add(f"{entry[0]}={entry[column]}")
        add(f"i_klein={('Wagennummer', 'Coach number', 'Numéro de voiture')[column - 1]}")
        for entry in PICTOGRAMS:
            add(f"{legend_key(entry[0])}={entry[column]}")
        add(f"{legend_key(WAVY_LINE[0])}={WAVY_LINE[column]}")
        for entry in WEEKDAYS:
            add(f"{entry[0]}={entry[column]}")
    return "\n".join(lines) + "\n"


def main():
    text = build().encode("utf-8")
    if "--check" in sys.argv[1:]:
        if OUT.read_bytes() != text:
            sys.exit(f"{OUT} is not what {Path(__file__).name} writes; run it again")
        return
    OUT.write_bytes(text)


if __name__ == "__main__":
    main()
