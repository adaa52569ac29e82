#!/usr/bin/env python3
"""Write the game's icon as one scalable SVG (the drawing the PNG icons are rendered from).

usage: make_icon.py OUT.svg
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))

import screens  # noqa: E402

with open(sys.argv[1], "w", encoding="utf-8") as fh:
    fh.write(screens.app_icon().tostring())
