"""Writes a workbook's parts as an .xlsx file, for the samples' workbook scripts.

Each part is compressed and dated 2026-01-01, so that the file is the same on every run.
"""

import zipfile


def write_xlsx(path, parts):
    """Writes `parts` (part name to XML text) into the .xlsx file at `path`."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in parts.items():
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, text.encode("utf-8"))
