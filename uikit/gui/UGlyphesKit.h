#pragma once

#include <QIcon>
#include <QString>

// (name chosen) The kit's button glyphs ("TABSQZ_*", "nav_*", "UR_*", "DOWNLIST"), drawn by
// scripts/glyphes-uikit.py into the resource file uikit/gui/glyphes: each picture holds two
// glyphs side by side, the normal one and the disabled one. Failures: an unknown name gives an
// empty icon.
namespace UGlyphesKit {

QIcon Glyphe(const QString& nom);

} // namespace UGlyphesKit
