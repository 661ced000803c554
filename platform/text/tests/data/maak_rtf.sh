#!/usr/bin/env bash
# Writes the rich-text files the RTF reader's tests read, each by the program
# it stands for (run once; the files are kept as they came out):
#   pandoc.rtf       pandoc 2.17 from the Markdown below
#   libreoffice.rtf  LibreOffice 7.4 Writer from the HTML below
# wordpad.rtf is written by hand in the form the Windows rich edit control
# (WordPad) writes: \lquote .. \bullet as control words and the letters of
# other scripts as \'hh bytes in fonts of their character set (\fcharset
# 238, 204, 161, 162, 186). LibreOffice 7.4 reads it as
#   Kuur paramyxo
#   Vaccinatie ‘paramyxo’ — “alle jongen” – 2 ml • klaar
#   Reis naar Łódź, Москва, Αθήνα, İstanbul en Rīga.
# Run it in this folder: bash maak_rtf.sh
set -euo pipefail
werk=$(mktemp -d)
trap 'rm -rf "$werk"' EXIT
cat > "$werk/dagboek.md" <<'MD'
Kuur **paramyxo** — ‘enting’ van de *jongen*: “2 ml” per duif – herhalen na 3 weken.

- Hok 1 • Hok 2

Reis naar Łódź en Kraków; Москва; Αθήνα; İstanbul; Rīga.
MD
cat > "$werk/dagboek.html" <<'HTML'
<html><head><meta charset="utf-8"></head><body>
<p align="center"><b>Kuur paramyxo</b></p>
<p>‘Enting’ van de <i>jongen</i> — “2 ml” per duif – herhalen na 3&nbsp;weken • hok 1</p>
<p align="right">Reis naar Łódź; Москва; Αθήνα; İstanbul; Rīga.</p>
</body></html>
HTML
pandoc -s "$werk/dagboek.md" -t rtf -o pandoc.rtf
soffice --headless --infilter="HTML (StarWriter)" --convert-to rtf --outdir "$werk" "$werk/dagboek.html" >/dev/null
cp "$werk/dagboek.rtf" libreoffice.rtf
