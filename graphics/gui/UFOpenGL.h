#pragma once

#include "graphics/USceneGL.h"
#include "graphics/UZoom.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class TChrgt;
class TCustomObjXQ;
class TGLbox;
class TWinReg;
class TNoeud;

// The one OpenGL view of the program: the picture of the model from a cached picture list, the
// per-frame layers, the picking pass, hover, click and rubber-band selection, the mouse and keys
// of navigation, the off-screen rendering of a saved, printed or copied view.
//
// The drawing units of the model and result kinds, the labels, triads, result bar, information
// windows, rubber band and view saving are other modules: they plug in through the steps of
// UFOpenGL::Etapes. A drawing step left empty draws nothing; a command whose window is not there
// says "spécification non implantée" (error 103).
namespace UFOpenGL {

constexpr qint32 NbListes = 10;

// The picture lists: slot 0 the still picture, 1 to 9 the phases of the eigenvector animation.
extern std::array<quint32, NbListes> ListesGL;
// The recorded scene of each slot: what its list draws, replayed for picking.
extern std::array<TSceneGL, NbListes> ScenesGL;
// The per-frame pieces of the last pass (triads, manipulator, rotation centre): name table 1.
extern TSceneGL SceneImage;
extern bool RedessinDemande;
extern bool EnSelection;
extern qint32 LargeurGL, HauteurGL, DemiLargeurGL, DemiHauteurGL, DiagonaleGL;
extern std::array<qint32, 4> ViewportGL;
extern TmatGL16 MatriceModelview, MatriceProjection;
extern bool AffichageResultats;
extern quint32 PrmsAffCompiles;
// Drawn over every frame; a drawing object sets it while the list is compiled.
extern std::function<void()> ProcSurimpression;
// Text and symbol sizes of the pass (scaled during an off-screen rendering).
extern double EchelleTextes, UniteSymboles;
// The colour choice of the tool bar: 0 by the display options ... 5 by results.
extern qint32 ModeCouleurs;
// Faces inverted ("rafraichir" of the result bar), element outlines drawn.
extern bool FacesInversees, AfficherContours;
// Degrees turned by a middle-button drag across the whole width.
extern double SensibiliteRotationDeg;
// A visual edit of the preview window is active (above 0).
extern qint32 TypeEditionVisuelle;

// Display-option bits the view reads.
constexpr quint32 paFenetresInfo = 0x00000080;
constexpr quint32 paSurfacesElfis = 0x00002000;
constexpr quint32 paZonesCharge = 0x00100000;
constexpr quint32 paSansAxesDeformees = 0x04000000;

// What other modules give the view. Each drawing step records into the current scene through
// the drawing routines (graphics/gui/Uopengl) and names its pieces through UTableNoms.
struct TEtapesVue
{
    // Per frame, outside the list.
    std::function<void()> RepereGeneral, Manipulateur; // the axis triad, the rings
    std::function<void()> DeformeesAnimees;            // eigenvector and dynamic kinds
    std::function<void()> PreparerGlyphes, Etiquettes; // text labels
    std::function<qint32()> Titre;                     // returns the height it used
    std::function<void()> EchelleLongueurs, EchelleValeurs;
    std::function<void()> MireObjetCherche;
    std::function<void()> SupprimerEtiquettesSansContexte, EtiquettesSansContexte;
    std::function<void()> LibererIsoclines;

    // Into the list.
    std::function<void()> ReperesTravail, CouleursElements;
    // Results mode.
    std::function<void()> ResultatsElfis, Isoclines, ContoursElfis, AxesBarres, DiagrammesEfforts,
        CouleursContraintes, NumerosNoeudsResultats, SymbolesNoeudsResultats, Deformee;
    // Data mode.
    std::function<void()> LignesStructure, Parois, ZonesCharges, ElementsFinis, Maillages, NumerosNoeuds,
        Noeuds, Barres, Joints, Charges;

    // The result controls re-read by MajAff; the display mode and case.
    std::function<void()> LireControlesResultats;
    std::function<void(qint32 maf, TChrgt* cas)> ModeAffichage;
    // Drawing colour i (0 "fond d'écran", 19 "fond de page"); the background stays as set when empty.
    std::function<quint32(qint32 i)> CouleurDessin;

    // Information window.
    std::function<bool()> FenInfoVisible;
    std::function<bool(const QPoint& global)> SourisSurFenInfo;
    std::function<void(TCustomObjXQ* objet)> AfficherFenInfo;
    std::function<void()> MasquerFenInfo;
    std::function<void(const QPoint& global)> RelacherSurFenInfo;
    // The manipulator test of a hover: true when it changed the active ring from none.
    std::function<bool(const QPoint& pos)> SurvolerManipulateur;
    // The window ends of segment seg (0 to 35) of ring axe (1 to 3) of the manipulator, y upwards.
    std::function<bool(qint32 axe, qint32 seg, TV2R& p1, TV2R& p2)> SegmentManipulateur;
    std::function<bool()> ManipulateurAffiche;

    // Rubber band (end point of a drag from the start point), distance tool, selection count.
    std::function<QPoint(const QPoint& debut)> SaisirRectangle;
    std::function<void()> OutilDistance;
    std::function<void()> AffiNbSel;
    std::function<std::vector<TCustomObjXQ*>()> BarresSelectionnees;
    std::function<void(quint32 nom)> AppliquerEditionVisuelle;
    // F2 changed the "fenêtres d'info" bit: the options panel shows it.
    std::function<void()> RafraichirOptions;

    // Windows opened from the context menu.
    std::function<void(qint32 page)> OptionsAffichage;
    std::function<void(TCustomObjXQ* noeud)> InfosNoeud;
    std::function<void(const std::vector<TCustomObjXQ*>& barres)> InfosBarres;
    // The view-saving window: the picture and the mode (1 print, 2 save, 3 copy) give its result text.
    std::function<QString(const QImage& image, qint32 mode)> FenetreVue;
    // The picture size of an off-screen rendering (drawing parameters); the panel's when empty.
    std::function<QSize()> TailleImage;
    // Width over height of the page in page mode.
    std::function<double()> RapportPage;
};
extern TEtapesVue Etapes;

// "spécification non implantée : " + what (error 103), through the message handler.
void SignalerNonImplante(const QString& quoi);

} // namespace UFOpenGL

class TFOpenGL : public QWidget
{
public:
    explicit TFOpenGL(QWidget* parent = nullptr);
    ~TFOpenGL() override;

    // Controls.
    QWidget* PnTop = nullptr;
    QToolButton* SBtDistance = nullptr;
    QComboBox* CmBxCouleurs = nullptr;
    QToolButton* SBtRotClr = nullptr;
    std::array<QCheckBox*, 5> CkBxNeutraliser = {};
    QWidget* PnModAffResultats = nullptr;
    QWidget* PnInfo = nullptr;
    QLabel* LbValMax = nullptr;
    QWidget* PnOGL = nullptr;
    TGLbox* VGL = nullptr;
    QTimer TimRedessin;
    QMenu* PUManal = nullptr;

    QPoint DebutGlissementSelection, FinSelection;
    bool DebutRotation = false;
    bool RotationEnCours = false;
    bool GlissementSelection = false;
    QPoint mouseold{-1, -1}, pnul{-1, -1};
    bool initOK = false;
    bool DessinEnCours = false;
    std::array<quint32, 1024> hits = {};
    qint32 num = 0;
    std::vector<TCustomObjXQ*> SelectionPourMenu;

    static QSize GetMinSize() { return {950, 300}; }

    void executer();
    void Fin();
    void InvaliderListes();
    void Redessiner(bool viderleslistes);
    void MajAff(bool redess);
    void ModeAffichage(qint32 maf, TChrgt* cas);
    // 1 print, 2 save, 3 copy, 0 the drawing frame's: the view-saving window's result text.
    QString VueImpEnr(qint32 mode);
    void OglResize();
    TNoeud* LireObjetFrole(const QPoint& p);
    QPoint CooFenNoeud(const TNoeud* noeud) const;
    void WRChargeReg(TWinReg* reg);
    void WRRangeReg(TWinReg* reg);

    // 1 draw (from the panel's paint), 2 pick the object under the mouse, 3 pick a node.
    bool Afficher(qint32 mode);
    // Compiles the picture list of the current slot now, in the panel's context (never from a
    // paint); false when nothing could be compiled.
    bool CompilerMaintenant();
    // The picture of the view at the given size, off screen (null for a size it cannot make).
    QImage RendreImage(const QSize& taille);
    // The redraw timer's tick.
    void TimRedessinTimer();
    // The compiles done since creation (zoom and rotation must not add any).
    qint32 NbCompilations() const { return Compilations; }

    // Input, as the panel's events give it (also forwarded by the drawing frame for keys).
    void SourisEnfoncee(Qt::MouseButton bouton, Qt::KeyboardModifiers mods, const QPoint& p);
    void SourisDeplacee(Qt::MouseButtons boutons, Qt::KeyboardModifiers mods, const QPoint& p);
    void SourisRelachee(const QPoint& p, Qt::KeyboardModifiers mods = {});
    void Molette(qint32 delta, const QPoint& p);
    void ToucheRelachee(int touche, Qt::KeyboardModifiers mods);
    void TouchePanneau(int touche);
    void Tourner(qint32 a, qint32 b);
    void SelectionnerParFenetre(bool shift);
    // The window point of the panel in GL pixels (device pixels, y downwards).
    QPoint PointGL(const QPoint& p) const;

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SupprimerListes();
    void LibererDessin();
    void TracerInfo(const QString& texte);
    void DefinirProjection();
    void DessinerScene(double facteur);
    void CompilerListe(TSceneGL& scene);
    QString RendreHorsEcran(qint32 mode);
    void DessinerImageCourante(bool selection);
    void PeindrePanneau();
    void OuvrirMenu(const QPoint& global);
    void MajNeutraliser();
    std::vector<TV3R> NoeudsPourCentre() const;
    void DessinerCouche(const std::function<void()>& etape, bool deuxD);
    void FixerCouleurFond();
    void FixerEchelles(double facteur);

    qint32 Compilations = 0;
    bool CompilationPostee = false;
    bool ListesInvalidees = false;
    bool CompilationEchouee = false;
    bool ElastiqueEnCours = false;
    bool HorsEcran = false;
    QPoint DernierPointMilieu;
    QPoint DernierPointManipulateur;
    std::array<qint32, 4> FenetreSelection = {};
    QAction* ActInfosNoeud = nullptr;
    QAction* ActInfosBarre = nullptr;
    TCustomObjXQ* ObjetMenu = nullptr;
};

namespace UFOpenGL {

// The single view of the run (none before CreerFOpenGL).
extern TFOpenGL* FOpenGL;
// Creates the single view in the host panel (owned by it).
TFOpenGL* CreerFOpenGL(QWidget* proprietaire, QWidget* panneau);

} // namespace UFOpenGL
