#!/usr/bin/env python3
"""Writes data/tramvik.ott, the default template of the calculation notes.

The template holds the bookmarks the note fills ("indices" and "debutlistage" where the revision
indices and the listing go; TITRE_CALCUL, SOUSTITRE_CALCUL, COMMENTAIRE and COPYRIGHT, whose text
less its first and last character receives the value) and, in its Basic library "Standard", the
macro MavoParachever, which brings the note's fields and indexes up to date. The file is written
the same byte for byte at each run (fixed dates in the archive).

Usage: modele-tramvik.py [OUTPUT]   (default: data/tramvik.ott beside this script's folder)
"""

import os
import sys
import zipfile
from xml.sax.saxutils import escape

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" '
      'xmlns:dc="http://purl.org/dc/elements/1.1/"')

XML = '<?xml version="1.0" encoding="UTF-8"?>\n'


def signet(nom, texte):
    """A bookmark around its text: blanks first and last, the value going between them."""
    # A blank that starts a paragraph is kept only as a space element.
    return ('<text:bookmark-start text:name="%s"/><text:s/>%s <text:bookmark-end text:name="%s"/>'
            % (nom, escape(texte), nom))


CONTENT = (XML + '<office:document-content ' + NS + ' office:version="1.3">'
           '<office:automatic-styles/>'
           '<office:body><office:text>'
           '<text:p text:style-name="Title">' + signet("TITRE_CALCUL", "titre du calcul") + '</text:p>'
           '<text:p text:style-name="Subtitle">' + signet("SOUSTITRE_CALCUL", "sous-titre") + '</text:p>'
           '<text:p text:style-name="Text_20_body">' + signet("COMMENTAIRE", "commentaire") + '</text:p>'
           '<text:p text:style-name="Heading_20_2">Indices</text:p>'
           '<text:p text:style-name="Text_20_body"><text:bookmark text:name="indices"/></text:p>'
           '<text:p text:style-name="Heading_20_2">Calcul</text:p>'
           '<text:p text:style-name="Text_20_body"><text:bookmark text:name="debutlistage"/></text:p>'
           '<text:p text:style-name="Footer">' + signet("COPYRIGHT", "révision") + '</text:p>'
           '</office:text></office:body></office:document-content>')

STYLES = (XML + '<office:document-styles ' + NS + ' office:version="1.3">'
          '<office:styles>'
          '<style:style style:name="Text_20_body" style:display-name="Text body" style:family="paragraph">'
          '<style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0.25cm"/></style:style>'
          '<style:style style:name="Heading_20_2" style:display-name="Heading 2" style:family="paragraph" '
          'style:next-style-name="Text_20_body">'
          '<style:paragraph-properties fo:margin-top="0.35cm" fo:margin-bottom="0.2cm"/>'
          '<style:text-properties fo:font-size="14pt" fo:font-weight="bold"/></style:style>'
          '</office:styles></office:document-styles>')

META = (XML + '<office:document-meta ' + NS + ' office:version="1.3">'
        '<office:meta><meta:generator>Tramvik</meta:generator>'
        '<dc:title>Note de calcul</dc:title></office:meta></office:document-meta>')

MACRO = '''REM Finishes a calculation note: its fields and indexes brought up to date.
Sub MavoParachever
	Dim i As Integer
	Dim oIndex As Object
	ThisComponent.getTextFields().refresh()
	For i = 0 To ThisComponent.getDocumentIndexes().getCount() - 1
		oIndex = ThisComponent.getDocumentIndexes().getByIndex(i)
		oIndex.update()
	Next i
End Sub
'''

LIBRARIES = (XML + '<!DOCTYPE library:libraries PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" '
             '"libraries.dtd">\n'
             '<library:libraries xmlns:library="http://openoffice.org/2000/library" '
             'xmlns:xlink="http://www.w3.org/1999/xlink">'
             '<library:library library:name="Standard" library:link="false"/></library:libraries>\n')

LIBRARY = (XML + '<!DOCTYPE library:library PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" '
           '"library.dtd">\n'
           '<library:library xmlns:library="http://openoffice.org/2000/library" library:name="Standard" '
           'library:readonly="false" library:passwordprotected="false">'
           '<library:element library:name="Module1"/></library:library>\n')

MODULE = (XML + '<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" '
          '"module.dtd">\n'
          '<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Module1" '
          'script:language="StarBasic" script:moduleType="normal">' + escape(MACRO) + '</script:module>\n')

MIMETYPE = "application/vnd.oasis.opendocument.text-template"

PARTS = [
    ("content.xml", CONTENT),
    ("styles.xml", STYLES),
    ("meta.xml", META),
    ("Basic/script-lc.xml", LIBRARIES),
    ("Basic/Standard/script-lb.xml", LIBRARY),
    ("Basic/Standard/Module1.xml", MODULE),
]

MANIFEST = (XML + '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" '
            'manifest:version="1.3">'
            '<manifest:file-entry manifest:full-path="/" manifest:version="1.3" manifest:media-type="'
            + MIMETYPE + '"/>'
            + ''.join('<manifest:file-entry manifest:full-path="%s" manifest:media-type="text/xml"/>' % n
                      for n, _ in PARTS)
            + '</manifest:manifest>')

DATE = (2026, 1, 1, 0, 0, 0)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "tramvik.ott")
    tmp = out + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        # The media type first and stored, as the format requires.
        z.writestr(zipfile.ZipInfo("mimetype", DATE), MIMETYPE, compress_type=zipfile.ZIP_STORED)
        for name, text in PARTS + [("META-INF/manifest.xml", MANIFEST)]:
            z.writestr(zipfile.ZipInfo(name, DATE), text.encode("utf-8"), compress_type=zipfile.ZIP_DEFLATED)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
