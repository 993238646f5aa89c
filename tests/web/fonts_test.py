#!/usr/bin/python3
"""The page's fonts follow their licences: each WOFF is renamed away from the
reserved name "Liberation" (family, full, PostScript and unique names), keeps
its source font's copyright, trademark and licence records on every platform,
still covers Latin-1, and is the face the style sheet names; every licence
text the fonts need is in the site, the GPL's own text and the Narrow face's
source among them.

  fonts_test.py SITE_DIR
"""
import os
import re
import sys
import unittest

from fontTools.ttLib import TTFont

SITE = sys.argv.pop(1) if len(sys.argv) > 1 else 'build-web/site'
FONTS = os.path.join(SITE, 'fonts')
# shipped file: (source font, family it must carry)
FACES = {
    'TarnwickSans-Regular.woff': ('/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf', 'Tarnwick Sans'),
    'TarnwickSans-Bold.woff': ('/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf', 'Tarnwick Sans'),
    'TarnwickSansNarrow-Regular.woff': ('/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf',
                                        'Tarnwick Sans Narrow'),
}
NAMING = (1, 3, 4, 6, 16, 18, 21)
KEPT = (0, 7, 13, 14)  # copyright, trademark, licence, licence URL


def records(font, ids):
    return {(r.platformID, r.platEncID, r.langID, r.nameID): r.toUnicode() for r in font['name'].names if r.nameID in ids}


class Fonts(unittest.TestCase):
    def test_only_the_renamed_faces_are_shipped(self):
        self.assertEqual(sorted(f for f in os.listdir(FONTS) if f.endswith('.woff')), sorted(FACES))

    def test_renamed_with_licence_records_kept(self):
        for name, (source_path, family) in FACES.items():
            with self.subTest(name):
                font, source = TTFont(os.path.join(FONTS, name)), TTFont(source_path)
                naming = records(font, NAMING)
                self.assertTrue(naming)
                for key, text in naming.items():
                    self.assertNotIn('Liberation', text, key)
                    self.assertNotIn('Liberation', text.replace(' ', ''), key)
                self.assertEqual({t for k, t in naming.items() if k[3] in (1, 16)}, {family})
                self.assertEqual(records(font, KEPT), records(source, KEPT))
                self.assertIn('Liberation is a trademark', font['name'].getDebugName(7))
                cmap = font.getBestCmap()
                for char in 'Aaz09%\u00b5\u00e9\u00ff':
                    self.assertIn(ord(char), cmap, char)

    def test_the_style_sheet_names_the_shipped_faces(self):
        with open(os.path.join(SITE, 'style.css'), encoding='utf-8') as f:
            css = f.read()
        faces = re.findall(r'@font-face\s*{[^}]*font-family:\s*"([^"]+)"[^}]*url\("([^"]+)"\)', css)
        self.assertEqual(sorted(faces), sorted((family, f'fonts/{name}') for name, (_, family) in FACES.items()))
        self.assertNotIn('Liberation', css)

    def test_every_licence_text_is_in_the_site(self):
        def text(name):
            with open(os.path.join(FONTS, name), encoding='utf-8') as f:
                return f.read()
        self.assertIn('SIL Open Font License', text('LICENSE-TarnwickSans.txt'))
        self.assertIn('GNU General Public License v.2', text('LICENSE-TarnwickSansNarrow.txt'))
        gpl = text('GPL-2.txt')
        self.assertIn('GNU GENERAL PUBLIC LICENSE', gpl)
        self.assertIn('Version 2, June 1991', gpl)
        self.assertIn('GPL-2.txt', text('README.txt'))
        source = TTFont(os.path.join(FONTS, 'source', 'LiberationSansNarrow-Regular.ttf'))
        self.assertEqual(source.getBestCmap(), TTFont(FACES['TarnwickSansNarrow-Regular.woff'][0]).getBestCmap())


if __name__ == '__main__':
    unittest.main()
