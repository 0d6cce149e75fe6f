#include "uikit/gui/UGlyphesKit.h"

#include <QPixmap>

// The resource file lives in a static library: it is registered on first use.
static void InitialiserRessources()
{
    static const bool fait = [] {
        Q_INIT_RESOURCE(glyphes);
        return true;
    }();
    (void)fait;
}

namespace UGlyphesKit {

QIcon Glyphe(const QString& nom)
{
    InitialiserRessources();
    const QPixmap image(QStringLiteral(":/uikit/") + nom + QStringLiteral(".xpm"));
    if (image.isNull())
        return QIcon();
    const int w = image.width() / 2;
    QIcon icone;
    icone.addPixmap(image.copy(0, 0, w, image.height()), QIcon::Normal);
    icone.addPixmap(image.copy(w, 0, w, image.height()), QIcon::Disabled);
    return icone;
}

} // namespace UGlyphesKit
