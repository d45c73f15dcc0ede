#!/usr/bin/python3
"""Makes the committed test workbooks with openpyxl (Debian's python3-openpyxl), for what
libxlsxwriter cannot write: the 1904 calendar, theme and indexed colours with tints, error
cells, another producer's layout and a theme of its own. Run it from any folder; it writes
beside itself."""

import datetime
import os

from openpyxl import Workbook
from openpyxl.styles import Font
from openpyxl.styles.colors import Color
from openpyxl.utils.datetime import CALENDAR_MAC_1904

HERE = os.path.dirname(os.path.abspath(__file__))

# Each slot a colour of its own, so a test can tell them apart.
THEME = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Test Theme"><a:themeElements>
<a:clrScheme name="Test Colours">
<a:dk1><a:sysClr val="windowText" lastClr="010101"/></a:dk1>
<a:lt1><a:sysClr val="window" lastClr="FEFEFE"/></a:lt1>
<a:dk2><a:srgbClr val="202020"/></a:dk2><a:lt2><a:srgbClr val="E0E0E0"/></a:lt2>
<a:accent1><a:srgbClr val="A10000"/></a:accent1><a:accent2><a:srgbClr val="00A200"/></a:accent2>
<a:accent3><a:srgbClr val="0000A3"/></a:accent3><a:accent4><a:srgbClr val="A4A400"/></a:accent4>
<a:accent5><a:srgbClr val="00A5A5"/></a:accent5><a:accent6><a:srgbClr val="A600A6"/></a:accent6>
<a:hlink><a:srgbClr val="0000FF"/></a:hlink><a:folHlink><a:srgbClr val="800080"/></a:folHlink>
</a:clrScheme>
<a:fontScheme name="Test Fonts"><a:majorFont><a:latin typeface="Cambria"/><a:ea typeface=""/><a:cs typeface=""/></a:majorFont>
<a:minorFont><a:latin typeface="Calibri"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont></a:fontScheme>
<a:fmtScheme name="Office"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:fillStyleLst></a:fmtScheme>
</a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>"""


def make_1904_workbook():
    workbook = Workbook()
    workbook.epoch = CALENDAR_MAC_1904
    workbook.loaded_theme = THEME.encode("utf-8")
    first = workbook.active
    first.title = "Cover"
    first["A1"] = "not this one"
    sheet = workbook.create_sheet("Dates 1904")
    sheet["A1"] = datetime.datetime(2023, 3, 15, 13, 45)
    sheet["A1"].number_format = "yyyy-mm-dd hh:mm"
    sheet["A2"] = datetime.date(1904, 1, 1)
    sheet["A2"].number_format = "dddd d mmmm yyyy"
    sheet["A3"] = 0.5
    sheet["A3"].number_format = "[h]:mm"
    sheet["B1"] = "#DIV/0!"
    sheet["B2"] = "=1/0"
    sheet["B3"] = True
    sheet["C1"] = "theme"
    sheet["C1"].font = Font(name="Georgia", size=12, color=Color(theme=4, tint=0.3999755851924192))
    sheet["C2"] = "indexed"
    sheet["C2"].font = Font(bold=True, color=Color(indexed=10, tint=-0.25))
    sheet["C3"] = 1234.5
    sheet["C3"].number_format = "#,##0.00 [$€-407];[Red]-#,##0.00 [$€-407]"
    workbook.active = 1
    workbook.save(os.path.join(HERE, "openpyxl_1904.xlsx"))


if __name__ == "__main__":
    make_1904_workbook()
