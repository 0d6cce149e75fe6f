/*
 * Wraps a Qt OpenGL widget so that an owner supplies init, resize and draw as callbacks. The
 * settings fields are turned into a surface format, which has to be set before Qt creates the
 * context. When the context is ready it is checked for the fixed function, and InitOK then opens
 * the gate through which the resize and draw callbacks pass. The context's destruction closes the
 * gate again, and Reinitialise can reopen it. The remaining methods report on the screen and the
 * driver or copy the picture, making the context current where they call OpenGL themselves.
 */
#include "graphics/gui/GLbox.h"

#include "foundation/KQZR.Utils.h"

#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QOpenGLContext>
#include <QScreen>

#include <GL/gl.h>

namespace {

void Signaler(const QString& titre, const QString& texte)
{
    KQZR::Utils::TDemandeMessage m;
    m.Titre = titre;
    m.Texte = texte;
    m.Genre = KQZR::Utils::TGenreMessage::Erreur;
    KQZR::Utils::AfficherMessage(m);
}

// glGetString gives null when no context is current; that becomes an empty string here.
QString TexteGL(GLenum nom)
{
    const auto* t = reinterpret_cast<const char*>(glGetString(nom));
    return t ? QString::fromLatin1(t) : QString();
}

} // namespace

TGLbox::TGLbox(QWidget* parent) : QOpenGLWidget(parent)
{
    // Built from the field defaults. An owner that changes the fields afterwards must call
    // setFormat again before the widget is first shown.
    setFormat(FormatDemande());
    ListerModes();
}

TGLbox::~TGLbox()
{
    CloseOGL();
    TabResolution.clear();
    NbResoPossible = 0;
}

TTamponBits TGLbox::Lire(qint32 bits)
{
    // Any depth other than 24 or 32 reads as t16bits, so a field holding 8 would come back through
    // Ecrire as 16.
    return bits == 24 ? TTamponBits::t24bits : (bits == 32 ? TTamponBits::t32bits : TTamponBits::t16bits);
}

qint32 TGLbox::Ecrire(TTamponBits v)
{
    return v == TTamponBits::t24bits ? 24 : (v == TTamponBits::t32bits ? 32 : 16);
}

// The set bits are renumbered, not copied. The default set 1 + 2 + 8 gives 1 + 4 + 32 = 37; double
// buffer, GDI and OpenGL together give 33, because the GDI branch is reached only without double
// buffering.
quint16 TGLbox::CalculerFlagPixels() const
{
    quint16 f = 0;
    if (F_FormatPix & pxDrawToWindow)
        f |= 4;
    if (F_FormatPix & pxDrawToBitmap)
        f |= 8;
    if (F_FormatPix & pxSupportOpenGL)
        f |= 32;
    if (F_FormatPix & pxGenericAccelerated)
        f |= 0x1000;
    if (F_FormatPix & pxStereo)
        f |= 2;
    if (F_FormatPix & pxDoubleBuffer)
        f |= 1;
    else if (F_FormatPix & pxSupportGDI)
        f |= 16;
    return f;
}

QSurfaceFormat TGLbox::FormatDemande() const
{
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    // Without the compatibility profile and the deprecated functions Mesa gives a core context,
    // in which the fixed function draws nothing.
    f.setVersion(2, 1);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setOption(QSurfaceFormat::DeprecatedFunctions);
    // From 24 bits upwards each channel asks for 8 bits; below that the split is 5, 6 and 5, which
    // makes 16.
    const int canal = F_CouleurProf >= 24 ? 8 : 5;
    f.setRedBufferSize(canal);
    f.setGreenBufferSize(F_CouleurProf >= 24 ? 8 : 6);
    f.setBlueBufferSize(canal);
    f.setDepthBufferSize(F_TamponBits);
    // The setter stores at least 16, so the cap makes the request 8 bits when the stencil is
    // active.
    f.setStencilBufferSize(F_StencilActif ? std::min(F_StencilBits, 8) : 0);
    f.setSwapBehavior((F_FormatPix & pxDoubleBuffer) ? QSurfaceFormat::DoubleBuffer
                                                     : QSurfaceFormat::SingleBuffer);
    f.setStereo((F_FormatPix & pxStereo) != 0);
    return f;
}

bool TGLbox::ContexteCompatible() const
{
    const QOpenGLContext* c = context();
    // A context below 3.2 has no profile at all, so the test refuses the core profile rather than
    // requiring the compatibility one.
    return c && c->isValid() && c->getProcAddress("glGenLists") != nullptr &&
           c->format().profile() != QSurfaceFormat::CoreProfile;
}

void TGLbox::initializeGL()
{
    // InitOK stays false through the check, so a refused context leaves resizeGL and paintGL
    // without effect.
    F_FlagPixels = CalculerFlagPixels();
    InitOK = false;
    if (!ContexteCompatible()) {
        Signaler(QStringLiteral("Création de la passerelle OpenGL"),
                 QStringLiteral("OpenGL : contexte sans profil de compatibilité"));
        return;
    }
    // Re-parenting or closing the window destroys the context, and every list with it.
    disconnect(ConnexionContexte);
    // Qt calls initializeGL again for each new context; the previous connection is dropped first
    // so that the handlers do not pile up.
    ConnexionContexte = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { CloseOGL(); });
    // Raised before the callback, which may call methods that test it.
    InitOK = true;
    if (FOnInit)
        FOnInit();
}

void TGLbox::resizeGL(int, int)
{
    if (InitOK && FOnResize)
        FOnResize();
}

void TGLbox::paintGL()
{
    if (!noRedraw && InitOK && FOnDraw)
        FOnDraw();
}

void TGLbox::CloseOGL()
{
    // Only the gate closes: the context itself still belongs to QOpenGLWidget.
    InitOK = false;
}

// Does nothing before the widget has a context. Otherwise InitOK is computed afresh, so a gate
// closed by CloseOGL opens again if the context is suitable.
void TGLbox::Reinitialise()
{
    if (!context() || !context()->isValid())
        return;
    InitOK = ContexteCompatible();
    if (!InitOK)
        return;
    Resize();
    ReDraw();
}

void TGLbox::ReDraw()
{
    if (!FOnDraw || !InitOK)
        return;
    // Only schedules a paint; FOnDraw runs later, from paintGL.
    update();
}

void TGLbox::Resize()
{
    if (!context() || !InitOK)
        return;
    // Outside Qt's own resizeGL nothing makes the context current, so it is done here. On return
    // no context is current, and a caller in the middle of GL work must make its own current
    // again.
    makeCurrent();
    if (FOnResize)
        FOnResize();
    doneCurrent();
}

void TGLbox::BasculeTampon()
{
    if (!InitOK)
        return;
    makeCurrent();
    glFlush();
    doneCurrent();
    // The widget swaps the buffers of its own frame.
    update();
}

void TGLbox::AfficherCurseur(bool visible)
{
    setCursor(visible ? QCursor(Qt::ArrowCursor) : QCursor(Qt::BlankCursor));
}

void TGLbox::CopyToClipboard()
{
    const QImage image = grabFramebuffer().convertToFormat(QImage::Format_RGB888);
    QByteArray jpeg;
    QBuffer tampon(&jpeg);
    tampon.open(QIODevice::WriteOnly);
    // A failed encoding leaves the clipboard as it was.
    if (!image.save(&tampon, "JPEG", 100))
        return;
    auto* donnees = new QMimeData;
    donnees->setData(QStringLiteral("image/jpeg"), jpeg);
    // The image is decoded from the JPEG, so both clipboard formats show the same pixels. The
    // clipboard takes ownership of the data object.
    donnees->setImageData(QImage::fromData(jpeg, "JPEG"));
    QGuiApplication::clipboard()->setMimeData(donnees);
}

void TGLbox::InfoSurMateriel(QStringList& liste)
{
    liste.clear();
    // Without a usable context the list holds this one error line.
    if (!InitOK || !context()) {
        liste << QStringLiteral("ERREUR : Le composant n'est pas initialisé !");
        return;
    }
    makeCurrent();
    const QScreen* ecran = screen();
    const QSize taille = ecran ? ecran->size() : QSize();
    liste << QStringLiteral("Écran :")
          << QStringLiteral("    Résolution : %1 x %2 px").arg(taille.width()).arg(taille.height())
          << QStringLiteral("    Bits par pixels : %1 bpp").arg(ecran ? ecran->depth() : 0)
          << QStringLiteral("    Rafraîchissement vertical : %1 Hertz")
                 .arg(ecran ? qRound(ecran->refreshRate()) : 0)
          << QString() << QStringLiteral("Carte graphique :")
          << QStringLiteral("    Vendeur : ") + TexteGL(GL_VENDOR)
          << QStringLiteral("    Nom : ") + TexteGL(GL_RENDERER)
          << QStringLiteral("    Version : ") + TexteGL(GL_VERSION);
    // The zeros are what the list shows if a query fails, since glGetIntegerv then writes nothing.
    GLint vp[2] = {0, 0}, tex = 0, lumieres = 0, plans = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, vp);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &tex);
    glGetIntegerv(GL_MAX_LIGHTS, &lumieres);
    glGetIntegerv(GL_MAX_CLIP_PLANES, &plans);
    liste << QStringLiteral("    Dimension maximale du Viewport : %1 x %2").arg(vp[0]).arg(vp[1])
          << QStringLiteral("    Dimension maximale des textures : %1 x %1").arg(tex)
          << QStringLiteral("    Nombre maximal de lumières : %1").arg(lumieres)
          << QStringLiteral("    Nombre maximal de plans de découpage : %1").arg(plans)
          << QStringLiteral("    Extensions supportées: ");
    // One space-separated string holds all the names; skipping empty parts avoids a blank line for
    // a trailing space.
    for (const QString& e : TexteGL(GL_EXTENSIONS).split(u' ', Qt::SkipEmptyParts))
        liste << QString(17, u' ') + e;
    doneCurrent();
}

// Lists the primary screen's current mode, so the table has one entry, or none when there is no
// screen or its depth is 8 bits or less.
void TGLbox::ListerModes()
{
    TabResolution.clear();
    const QScreen* ecran = QGuiApplication::primaryScreen();
    if (ecran && ecran->depth() > 8) {
        TResolution r;
        r.m_BitsParPixels = quint32(ecran->depth());
        r.m_Largeur = quint32(ecran->size().width());
        r.m_Hauteur = quint32(ecran->size().height());
        r.m_Frequence = quint32(qRound(ecran->refreshRate()));
        TabResolution.push_back(r);
    }
    NbResoPossible = qint32(TabResolution.size());
}

void TGLbox::ObtenirResolutions(QStringList& liste)
{
    if (!InitOK)
        return;
    // Lines are appended: the caller's list is not cleared first.
    for (const TResolution& r : TabResolution)
        liste << QString::asprintf("%u x %u  %u bpp  %uMhz", r.m_Largeur, r.m_Hauteur, r.m_BitsParPixels,
                                   r.m_Frequence);
}

bool TGLbox::ChangerResolution(qint32 index)
{
    Q_UNUSED(index);
    return false;
}

void TGLbox::ResetResolution() {}
