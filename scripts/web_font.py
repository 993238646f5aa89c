#!/usr/bin/python3
"""A font for the browser edition: cut down to the Latin-1 characters the
windows show, packed as WOFF, and renamed, as a modified version of a font
must be under its licence (the SIL Open Font License reserves the name
"Liberation"; Liberation Sans Narrow's licence is the GPL 2 with the font
exception, and "Liberation" is Red Hat's trademark). The name table's
copyright, trademark and licence records are kept, in every language and
for every platform.

  web_font.py SOURCE.ttf TARGET.woff OLD_FAMILY NEW_FAMILY
"""
import logging
import sys

from fontTools import subset

LATIN_1 = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100))
# Name records that name the font: family, unique id, full name, PostScript
# name, typographic family, compatible full name, WWS family.
NAMING_IDS = (1, 3, 4, 6, 16, 18, 21)


def main():
    logging.getLogger('fontTools').setLevel(logging.ERROR)  # (tables it drops, such as FFTM)
    source, target, old_family, new_family = sys.argv[1:5]
    options = subset.Options()
    options.name_IDs = ['*']
    options.name_legacy = True
    options.name_languages = ['*']
    options.flavor = 'woff'
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=LATIN_1)
    subsetter.subset(font)
    names = font['name']
    old_ps, new_ps = old_family.replace(' ', ''), new_family.replace(' ', '')
    version = names.getDebugName(5) or ''
    style = names.getDebugName(2) or 'Regular'
    for record in names.names:
        if record.nameID not in NAMING_IDS:
            continue
        if record.nameID == 3:
            text = f'{new_family} {style}: Latin-1 subset for the Tarnwick page; {version}'
        else:
            text = record.toUnicode().replace(old_family, new_family).replace(old_ps, new_ps)
        record.string = text
    leftover = [r.nameID for r in names.names if r.nameID in NAMING_IDS and old_ps in r.toUnicode().replace(' ', '')]
    if leftover:
        sys.exit(f'web_font.py: {target}: name records {leftover} still name {old_family}')
    subset.save_font(font, target, options)


if __name__ == '__main__':
    main()
