#pragma once

#include <QOpenGLWidget>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <vector>

// The OpenGL panel: a widget that owns its OpenGL context (compatibility profile, the fixed
// function of the drawing units) and raises its init, resize and draw events with the context
// current. Failures are shown through the message handler and leave InitOK false; nothing raises.

enum class TTamponBits { t16bits, t24bits, t32bits };

enum TFPixels : quint32 {
    pxDoubleBuffer = 1,
    pxDrawToWindow = 2,
    pxSupportGDI = 4,
    pxSupportOpenGL = 8,
    pxDrawToBitmap = 16,
    pxStereo = 32,
    pxGenericAccelerated = 64,
};
using TFormatPixels = quint32; // a set of TFPixels

struct TResolution
{
    quint32 m_BitsParPixels = 0;
    quint32 m_Largeur = 0;
    quint32 m_Hauteur = 0;
    quint32 m_Frequence = 0;
};

class TGLbox : public QOpenGLWidget
{
public:
    explicit TGLbox(QWidget* parent = nullptr);
    ~TGLbox() override;

    bool InitOK = false;
    qint32 F_CouleurProf = 16;
    qint32 F_TamponBits = 16;
    qint32 F_StencilBits = 16;
    qint32 F_AccumProf = 16;
    TFormatPixels F_FormatPix = pxDoubleBuffer | pxDrawToWindow | pxSupportOpenGL;
    bool F_StencilActif = false;
    bool F_AccumActif = false;
    quint16 F_FlagPixels = 0;
    std::function<void()> FOnInit, FOnResize, FOnDraw;
    qint32 NbResoPossible = 0;
    std::vector<TResolution> TabResolution;
    bool noRedraw = false;

    TTamponBits ProfondeurCouleur() const { return Lire(F_CouleurProf); }
    void SetProfondeurCouleur(TTamponBits v) { F_CouleurProf = Ecrire(v); }
    TTamponBits ProfondeurTampon() const { return Lire(F_TamponBits); }
    void SetProfondeurTampon(TTamponBits v) { F_TamponBits = Ecrire(v); }
    TTamponBits ProfondeurStencil() const { return Lire(F_StencilBits); }
    void SetProfondeurStencil(TTamponBits v) { F_StencilBits = Ecrire(v); }
    TTamponBits ProfondeurAccum() const { return Lire(F_AccumProf); }
    void SetProfondeurAccum(TTamponBits v) { F_AccumProf = Ecrire(v); }

    // The pixel-format flags of F_FormatPix, in the values of the Windows descriptor (draw to
    // window 4, to bitmap 8, OpenGL 32, generic acceleration 0x1000, stereo 2, double buffer 1,
    // GDI 16 only without double buffering).
    quint16 CalculerFlagPixels() const;
    // The surface format asked of Qt from the settings: a 2.1 compatibility context.
    QSurfaceFormat FormatDemande() const;

    void CloseOGL();
    // With a context: Resize, then ReDraw.
    void Reinitialise();
    void ReDraw();
    void Resize();
    void BasculeTampon();
    void AfficherCurseur(bool visible);
    // The picture as a colour JPEG of quality 100 on the clipboard.
    void CopyToClipboard();
    void InfoSurMateriel(QStringList& liste);
    // "%d x %d  %d bpp  %dMhz" per display mode: here the current mode of the screen.
    void ObtenirResolutions(QStringList& liste);
    // Display modes are not changed here: false.
    bool ChangerResolution(qint32 index);
    void ResetResolution();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    static TTamponBits Lire(qint32 bits);
    static qint32 Ecrire(TTamponBits v);
    void ListerModes();
    bool ContexteCompatible() const;
    QMetaObject::Connection ConnexionContexte;
};
