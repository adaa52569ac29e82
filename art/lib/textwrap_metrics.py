"""Line wrapping for body text set in Liberation Sans.

Liberation Sans has the same advance widths as the classic grotesque core
font, so the widths below (in 1/1000 em) measure its text exactly enough
to break lines by hand before the SVG is rendered.
"""

REGULAR = {
    " ": 278, "!": 278, '"': 355, "#": 556, "$": 556, "%": 889, "&": 667, "'": 191, "(": 333, ")": 333,
    "*": 389, "+": 584, ",": 278, "-": 333, ".": 278, "/": 278, ":": 278, ";": 278, "<": 584, "=": 584,
    ">": 584, "?": 556, "@": 1015, "A": 667, "B": 667, "C": 722, "D": 722, "E": 667, "F": 611, "G": 778,
    "H": 722, "I": 278, "J": 500, "K": 667, "L": 556, "M": 833, "N": 722, "O": 778, "P": 667, "Q": 778,
    "R": 722, "S": 667, "T": 611, "U": 722, "V": 667, "W": 944, "X": 667, "Y": 667, "Z": 611, "a": 556,
    "b": 556, "c": 500, "d": 556, "e": 556, "f": 278, "g": 556, "h": 556, "i": 222, "j": 222, "k": 500,
    "l": 222, "m": 833, "n": 556, "o": 556, "p": 556, "q": 556, "r": 333, "s": 500, "t": 278, "u": 556,
    "v": 500, "w": 722, "x": 500, "y": 500, "z": 500, "\u201c": 333, "\u201d": 333, "\u2019": 222,
    "\u2013": 556, "\u2014": 1000,
}
BOLD_EXTRA = 1.06  # bold is a little wider on average
DIGIT = 556


def width(s, size, bold=False):
    w = sum(REGULAR.get(ch, DIGIT) for ch in s) * size / 1000.0
    return w * (BOLD_EXTRA if bold else 1.0)


def wrap(body, size, max_width, bold=False):
    """Greedy word wrap; returns the lines."""
    lines, cur = [], ""
    for word in body.split():
        trial = word if not cur else cur + " " + word
        if width(trial, size, bold) <= max_width or not cur:
            cur = trial
        else:
            lines.append(cur)
            cur = word
    if cur:
        lines.append(cur)
    return lines
