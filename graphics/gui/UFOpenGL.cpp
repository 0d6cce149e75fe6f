/*
 * Runs the model view: a panel with its toolbar, OpenGL box and context menu, which draws, picks
 * and renders to images. The drawing steps in Etapes first record a scene; that scene is compiled
 * into an OpenGL list, one slot per animation phase, and a paint calls the list and adds per-frame
 * pieces and overlays. Picking replays the recorded scenes around the pointer, while an image is
 * recorded anew in a context of its own. DessinEnCours keeps these passes from overlapping.
 * executer must run before the first draw, and whatever changes the content must drop the lists,
 * whereas a changed view only needs a repaint.
 */
#include "graphics/gui/UFOpenGL.h"

#include "foundation/CwinReg.h"
#include "foundation/Exception.h"
#include "foundation/KQZR.Utils.h"
#include "graphics/UTableNoms.h"
#include "graphics/UVariablesDessin.h"
#include "graphics/gui/GLbox.h"
#include "graphics/gui/Uopengl.h"
#include "listing/UListeurXQ.h"
#include "model/UBaseDo.h"
#include "model/UEltsGlb.h"
#include "model/UO_Barre.h"
#include "model/UO_Maillages.h"
#include "model/UO_Noeud.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

using namespace KQZR::UtilsVect;
using namespace UVariablesDessin;

namespace UFOpenGL {

// Zero means that the slot must be compiled. A slot's list and its entry in ScenesGL are made from
// the same recording and emptied together by SupprimerListes.
std::array<quint32, NbListes> ListesGL = {};
// Kept after compilation because picking replays the recorded scene instead of calling the list.
std::array<TSceneGL, NbListes> ScenesGL;
// Recorded again on each DessinerScene, so the triad and the manipulator follow the view without a
// compilation.
TSceneGL SceneImage;
// Set when a screen draw is asked for during another pass; the timer then retries, and the next
// pass that starts clears it.
bool RedessinDemande = false;
bool EnSelection = false;
// Sizes in device pixels, taken from the widget at each Afficher. RendreImage puts the picture's
// size here for a while and restores the old values.
qint32 LargeurGL = 0, HauteurGL = 0, DemiLargeurGL = 0, DemiHauteurGL = 0, DiagonaleGL = 0;
std::array<qint32, 4> ViewportGL = {};
// The matrices of the last draw, without any pick window. Mouse actions, node projection and
// picking work from them, so they match what is on the screen.
TmatGL16 MatriceModelview = {}, MatriceProjection = {};
bool AffichageResultats = false;
// The options under which the lists were compiled; a difference from PrmsAff makes them void.
quint32 PrmsAffCompiles = 0;
// Cleared at the start of each recording, then drawn as a 2-D layer in each frame while it is set.
std::function<void()> ProcSurimpression;
double EchelleTextes = 1, UniteSymboles = 1;
qint32 ModeCouleurs = 0;
bool FacesInversees = false, AfficherContours = false;
double SensibiliteRotationDeg = 90;
qint32 TypeEditionVisuelle = 0;
TEtapesVue Etapes;
TFOpenGL* FOpenGL = nullptr;

void SignalerNonImplante(const QString& quoi)
{
    KQZR::Utils::TDemandeMessage m;
    m.Texte = QStringLiteral("spécification non implantée : ") + quoi + QStringLiteral(" (erreur 103 )");
    m.Genre = KQZR::Utils::TGenreMessage::Erreur;
    KQZR::Utils::AfficherMessage(m);
}

// Keeps a single view. A later call with a panel moves the existing view there; a call without one
// returns it where it is.
TFOpenGL* CreerFOpenGL(QWidget* proprietaire, QWidget* panneau)
{
    if (!FOpenGL) {
        FOpenGL = new TFOpenGL(panneau ? panneau : proprietaire);
        // The parent may delete the view; clearing the pointer lets the next call build a new one
        // instead of returning a dead one.
        QObject::connect(FOpenGL, &QObject::destroyed, [] { FOpenGL = nullptr; });
    } else if (panneau) {
        FOpenGL->setParent(panneau);
    }
    if (panneau) {
        // A panel that already has a layout keeps it, and the view is added to it.
        if (!panneau->layout()) {
            auto* l = new QVBoxLayout(panneau);
            l->setContentsMargins(0, 0, 0, 0);
        }
        panneau->layout()->addWidget(FOpenGL);
    }
    return FOpenGL;
}

} // namespace UFOpenGL

using namespace UFOpenGL;

namespace {

qint32 SlotCourant()
{
    // Phase -1 uses slot 0, phase 0 slot 1 and so on; phases past the end share the last slot.
    return std::clamp(PhaseAnimation + 1, 0, NbListes - 1);
}

// The sighting cursors of 5, 10 and 15 pixels: a cross of that size with a hollow centre.
QCursor CurseurVisee(qint32 taille)
{
    // The centre of a 32-pixel square is also the hot spot. With taille 10 the left arm runs from
    // 2 to 14 and the box from 6 to 26; with 15 the arm would start at -3 and is clipped.
    const int c = 16, d = 32;
    QPixmap pm(d, d);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(c - taille - 4, c, c - 2, c);
    p.drawLine(c + 2, c, c + taille + 4, c);
    p.drawLine(c, c - taille - 4, c, c - 2);
    p.drawLine(c, c + 2, c, c + taille + 4);
    p.drawRect(c - taille, c - taille, 2 * taille, 2 * taille);
    return QCursor(pm, c, c);
}

// The 2-D matrices of the per-frame overlays: (0, W) x (0, H), identity model view.
void Matrices2D(TmatGL16& mv, TmatGL16& proj)
{
    // Must agree with the glOrtho call in DessinerScene: a picking replay receives these matrices
    // as arguments and does not read the OpenGL stacks.
    mv = UZoom::MatriceIdentite();
    proj = UZoom::MatriceOrtho(0, LargeurGL, 0, HauteurGL, -1, 1);
}

} // namespace

// Builds the toolbar, the OpenGL box and the menu, then installs the hooks through which the
// drawing units reach the scene and the context. No drawing happens until executer has run.
TFOpenGL::TFOpenGL(QWidget* parent) : QWidget(parent)
{
    setMinimumWidth(725);
    setFocusPolicy(Qt::StrongFocus);
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    PnTop = new QWidget(this);
    auto* haut = new QHBoxLayout(PnTop);
    haut->setContentsMargins(2, 2, 2, 2);
    SBtDistance = new QToolButton(PnTop);
    SBtDistance->setText(QStringLiteral("↔"));
    SBtDistance->setToolTip(QStringLiteral("Mesure des distances (touche F3)"));
    haut->addWidget(SBtDistance);
    haut->addWidget(new QLabel(QStringLiteral(" Couleurs"), PnTop));
    CmBxCouleurs = new QComboBox(PnTop);
    CmBxCouleurs->addItems({QStringLiteral("selon paramètres d'affichage"), QStringLiteral("des éléments"),
                            QStringLiteral("des types"), QStringLiteral("des matériaux"),
                            QStringLiteral("des couches"), QStringLiteral("des résultats")});
    CmBxCouleurs->setCurrentIndex(0);
    haut->addWidget(CmBxCouleurs);
    SBtRotClr = new QToolButton(PnTop);
    SBtRotClr->setText(QStringLiteral("↻"));
    SBtRotClr->setProperty("tag", 0);
    haut->addWidget(SBtRotClr);
    auto* PnFenInfo = new QWidget(PnTop);
    auto* info = new QHBoxLayout(PnFenInfo);
    info->setContentsMargins(0, 0, 0, 0);
    info->addWidget(
        new QLabel(QStringLiteral("Neutraliser l'affichage des fenêtres d'info pour :"), PnFenInfo));
    const char* const noms[5] = {"noeuds", "barres", "maillages", "élts.finis", "isoclines"};
    for (int i = 0; i < 5; ++i) {
        CkBxNeutraliser[i] = new QCheckBox(QString::fromUtf8(noms[i]), PnFenInfo);
        info->addWidget(CkBxNeutraliser[i]);
        connect(CkBxNeutraliser[i], &QCheckBox::clicked, this, [this] { MajNeutraliser(); });
    }
    auto* tous = new QPushButton(QStringLiteral("tous"), PnFenInfo);
    auto* aucun = new QPushButton(QStringLiteral("aucun"), PnFenInfo);
    info->addWidget(tous);
    info->addWidget(aucun);
    for (auto [bouton, coche] : {std::pair{tous, true}, std::pair{aucun, false}}) {
        // Structured bindings cannot be captured directly in C++17, hence the copy into a capture
        // of the same name.
        connect(bouton, &QPushButton::clicked, this, [this, coche = coche] {
            // setChecked does not emit clicked, so the mask is rebuilt once after the loop and not
            // once per box.
            for (QCheckBox* c : CkBxNeutraliser)
                c->setChecked(coche);
            MajNeutraliser();
        });
    }
    haut->addWidget(PnFenInfo);
    haut->addStretch();
    principal->addWidget(PnTop);

    PnModAffResultats = new QWidget(this);
    PnModAffResultats->hide();
    principal->addWidget(PnModAffResultats);

    PnOGL = new QWidget(this);
    // The box has no layout inside this panel; the filter catches the panel's resize and OglResize
    // then places the box.
    PnOGL->installEventFilter(this);
    principal->addWidget(PnOGL, 1);
    VGL = new TGLbox(PnOGL);
    VGL->SetProfondeurCouleur(TTamponBits::t24bits);
    VGL->SetProfondeurTampon(TTamponBits::t16bits);
    VGL->SetProfondeurStencil(TTamponBits::t16bits);
    VGL->SetProfondeurAccum(TTamponBits::t32bits);
    VGL->F_StencilActif = true;
    VGL->F_AccumActif = true;
    VGL->F_FormatPix = pxDoubleBuffer | pxSupportGDI | pxSupportOpenGL;
    // The box's constructor used the default fields, so the format is set again now, before a
    // context exists.
    VGL->setFormat(VGL->FormatDemande());
    // A paint that does not draw leaves the last complete picture on the screen.
    VGL->setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    // Moves must arrive with no button pressed, since hovering drives the picking.
    VGL->setMouseTracking(true);
    VGL->setFocusPolicy(Qt::StrongFocus);
    VGL->installEventFilter(this);
    // The lists die with their context (re-parenting, closing): compile again.
    VGL->FOnInit = [] { ListesGL.fill(0); };
    VGL->FOnDraw = [this] { PeindrePanneau(); };

    PnInfo = new QWidget(this);
    auto* bas = new QHBoxLayout(PnInfo);
    bas->setContentsMargins(2, 0, 2, 0);
    LbValMax = new QLabel(PnInfo);
    bas->addWidget(LbValMax);
    PnInfo->hide();
    principal->addWidget(PnInfo);

    // Retry period for a draw refused during another pass. The timer repeats until a draw in
    // Afficher stops it.
    TimRedessin.setInterval(100);
    connect(&TimRedessin, &QTimer::timeout, this, [this] { TimRedessinTimer(); });

    // Connected after the box is filled and its index set, so that construction does not trigger
    // MajAff.
    connect(CmBxCouleurs, &QComboBox::currentIndexChanged, this, [this] { MajAff(true); });
    connect(SBtRotClr, &QToolButton::clicked, this, [this] {
        SBtRotClr->setProperty("tag", SBtRotClr->property("tag").toInt() + 1);
        MajAff(true);
    });
    connect(SBtDistance, &QToolButton::clicked, this, [] {
        if (Etapes.OutilDistance)
            Etapes.OutilDistance();
        else
            SignalerNonImplante(QStringLiteral("outil de mesure des distances"));
    });

    PUManal = new QMenu(this);
    PUManal->addAction(QStringLiteral("réglages d'affichage ..."), this, [] {
        if (Etapes.OptionsAffichage)
            Etapes.OptionsAffichage(0);
        else
            SignalerNonImplante(QStringLiteral("réglages d'affichage"));
    });
    PUManal->addAction(QStringLiteral("rechercher noeud ou élément..."), this, [] {
        if (Etapes.OptionsAffichage)
            Etapes.OptionsAffichage(4);
        else
            SignalerNonImplante(QStringLiteral("recherche de noeud ou d'élément"));
    });
    PUManal->addSeparator();
    ActInfosNoeud = PUManal->addAction(QStringLiteral("infos Noeud"), this, [this] {
        if (Etapes.MasquerFenInfo)
            Etapes.MasquerFenInfo();
        if (Etapes.InfosNoeud)
            Etapes.InfosNoeud(ObjetMenu);
        else
            SignalerNonImplante(QStringLiteral("informations sur le noeud"));
    });
    ActInfosBarre = PUManal->addAction(QStringLiteral("infos Barre"), this, [this] {
        if (Etapes.MasquerFenInfo)
            Etapes.MasquerFenInfo();
        // Uses the bars remembered by OuvrirMenu unless there is a single object under the menu.
        // OuvrirMenu clears that object when there is a selection, so the two do not compete.
        std::vector<TCustomObjXQ*> barres = SelectionPourMenu;
        if (ObjetMenu)
            barres = {ObjetMenu};
        if (Etapes.InfosBarres)
            Etapes.InfosBarres(barres);
        else
            SignalerNonImplante(QStringLiteral("informations sur les barres"));
    });
    PUManal->addSeparator();
    PUManal->addAction(QStringLiteral("copier dernière fen.info dans presse-papiers"), this, [] {
        if (!UListeurXQ::ListeurInfo)
            return;
        // The document strips the markup; the plain text is then escaped, so that a "<" in it is
        // not read as a tag when it is wrapped as HTML.
        QTextDocument doc;
        doc.setHtml(UListeurXQ::ListeurInfo->ContenuHTML());
        auto* donnees = new QMimeData;
        donnees->setData(QStringLiteral("HTML Format"),
                         (QStringLiteral("<HTML><BODY>") + doc.toPlainText().toHtmlEscaped() +
                          QStringLiteral("</BODY></HTML>"))
                             .toUtf8());
        donnees->setText(doc.toPlainText());
        QGuiApplication::clipboard()->setMimeData(donnees);
    });
    for (auto [texte, tag] : {std::pair{"enregistrer la vue ...", 2}, std::pair{"imprimer la vue ...", 1},
                              std::pair{"copier la vue", 3}})
        PUManal->addAction(QString::fromUtf8(texte), this, [this, tag = tag] { VueImpEnr(tag); });

    // The drawing units name their pieces into the scene being recorded; the message step of a
    // long compilation gives the view its context back.
    UTableNoms::ProcChargerNom = [](quint32 nom) {
        // Names may be loaded while nothing is being recorded, in which case there is no scene to
        // receive them.
        if (USceneGL::SceneCourante)
            USceneGL::SceneCourante->Nom = nom;
    };
    Uopengl::ProcContexteVue = [this] {
        // An off-screen pass must keep its own context current, so the view's context comes back
        // only during a screen pass.
        if (DessinEnCours && !Uopengl::RenduHorsEcran && VGL->context())
            VGL->makeCurrent();
    };
}

// Lists are deleted while the box, a child widget, still exists and its context can be made
// current. The hooks are removed last because one of them captures this object.
TFOpenGL::~TFOpenGL()
{
    TimRedessin.stop();
    if (VGL->context() && VGL->context()->isValid()) {
        VGL->makeCurrent();
        for (quint32& l : ListesGL)
            if (l > 0)
                glDeleteLists(l, 1);
        VGL->doneCurrent();
    }
    ListesGL.fill(0);
    for (TSceneGL& s : ScenesGL)
        s.Vider();
    SceneImage.Vider();
    UTableNoms::ProcChargerNom = nullptr;
    Uopengl::ProcContexteVue = nullptr;
}

// Converts widget units to the device pixels that the view sizes use: at a ratio of 1.5, (100, 40)
// becomes (150, 60).
QPoint TFOpenGL::PointGL(const QPoint& p) const
{
    const double r = VGL->devicePixelRatioF();
    return {qRound(p.x() * r), qRound(p.y() * r)};
}

// The first call sets the lighting, display mode and cursor; each call discards lists and drawing
// objects and checks the context again. Until then Afficher returns at once, as initOK is false.
void TFOpenGL::executer()
{
    if (!initOK) {
        initOK = true;
        // A light the user already chose stays.
        if (EclAmbiance == 0) {
            PositionProjecteur = 0;
            EclAmbiance = 10;
        }
        FacesInversees = false;
        AfficherContours = false;
        ModeAffichage(1, nullptr);
        // Integer division selects the cursor size: a DistAccroPixels of 0 gives 5, 5 gives 10,
        // and 10 or more gives 15.
        VGL->setCursor(CurseurVisee(5 * (std::min(2 + DistAccroPixels / 5, 4) - 1)));
    }
    // Places the pointer outside the picture until a mouse event supplies a real position.
    mouseold = pnul = QPoint(-1, -1);
    SupprimerListes();
    LibererDessin();
    VGL->Reinitialise();
}

void TFOpenGL::Fin()
{
    SupprimerListes();
    LibererDessin();
}

void TFOpenGL::InvaliderListes()
{
    SupprimerListes();
}

// Pass false when only the view has changed, since its matrices are applied at draw time. Pass
// true when the content or its colours change, because these are fixed in the lists.
void TFOpenGL::Redessiner(bool viderleslistes)
{
    if (viderleslistes)
        SupprimerListes();
    if (Etapes.MasquerFenInfo)
        Etapes.MasquerFenInfo();
    VGL->update();
}

void TFOpenGL::MajAff(bool redess)
{
    // The controls are read first so that the next recording uses their new values.
    if (Etapes.LireControlesResultats)
        Etapes.LireControlesResultats();
    Redessiner(redess);
}

void TFOpenGL::ModeAffichage(qint32 maf, TChrgt* cas)
{
    // When the hook is set it takes over completely, and the two assignments below are not
    // reached.
    if (Etapes.ModeAffichage) {
        Etapes.ModeAffichage(maf, cas);
        return;
    }
    TypeAffichage = maf;
    ChargementAffiche = cas;
}

void TFOpenGL::SupprimerListes()
{
    // The off-screen pass is let through; for a screen compilation the request is only noted, and
    // CompilerMaintenant carries it out when it ends.
    if (DessinEnCours && !HorsEcran) {
        // A compilation is running (a message came through its message step): it ends first.
        ListesInvalidees = true;
        return;
    }
    bool existe = false;
    for (quint32 l : ListesGL)
        existe = existe || l > 0;
    // With nothing compiled, the context need not be made current. With no valid context the lists
    // have already gone with it, and clearing the numbers is enough.
    if (existe && VGL->context() && VGL->context()->isValid()) {
        VGL->makeCurrent();
        for (quint32& l : ListesGL)
            if (l > 0)
                glDeleteLists(l, 1);
    }
    ListesGL.fill(0);
    for (TSceneGL& s : ScenesGL)
        s.Vider();
    // Allows another attempt: after a failed compilation Afficher posts no new one until the lists
    // are dropped.
    CompilationEchouee = false;
    if (Etapes.SupprimerEtiquettesSansContexte)
        Etapes.SupprimerEtiquettesSansContexte();
}

void TFOpenGL::LibererDessin()
{
    UBaseDo::LibererObjetsDessin();
    if (Etapes.LibererIsoclines)
        Etapes.LibererIsoclines();
}

void TFOpenGL::TracerInfo(const QString& texte)
{
    // The newest text goes in front, and the old text is cut to 255 characters so that the label
    // does not grow without limit.
    LbValMax->setText(texte + QStringLiteral("*") + LbValMax->text().left(255));
    Uopengl::TraiterMessages();
}

void TFOpenGL::TimRedessinTimer()
{
    TracerInfo(QStringLiteral("redessin"));
    VGL->update();
}

void TFOpenGL::PeindrePanneau()
{
    // An Exception must not escape into Qt's paint event, so its message goes to the information
    // label instead.
    try {
        Afficher(1);
    } catch (const Exception& e) {
        TracerInfo(QStringLiteral("erreur : ") + e.Message());
    }
}

void TFOpenGL::FixerCouleurFond()
{
    // The choice depends on ModePage; without the hook the previous background colour stays.
    if (Etapes.CouleurDessin)
        CouleurFond = qint32(Etapes.CouleurDessin(ModePage ? 19 : 0));
}

// Mode 1 draws and higher modes pick at mouseold. Returns true when a pass has run to its end, and
// false when it was refused, postponed, or overtaken by a new request.
bool TFOpenGL::Afficher(qint32 mode)
{
    if (!initOK || !isVisible() || !VGL->InitOK)
        return false;
    if (DessinEnCours) {
        // Only a screen draw is worth retrying. A pick refused here is dropped, as a later mouse
        // move makes another.
        if (mode == 1 && !Uopengl::RenduHorsEcran) {
            RedessinDemande = true;
            TimRedessin.start();
        }
        return false;
    }
    // New display options make the lists void.
    if (PrmsAff != PrmsAffCompiles) {
        // Must come before the slot is tested, so that a list made under the old options is seen
        // as missing.
        SupprimerListes();
        PrmsAffCompiles = PrmsAff;
    }
    const qint32 slot = SlotCourant();
    // With no list there is no scene to pick from. The request becomes a draw, which posts a
    // compilation below and returns before touching OpenGL.
    if (ListesGL[slot] == 0)
        mode = 1;
    EnSelection = mode > 1;
    AffichageResultats = TypeAffichage > 1;
    // Read at each pass, since the pixel ratio can change when the window moves to another screen.
    LargeurGL = qRound(VGL->width() * VGL->devicePixelRatioF());
    HauteurGL = qRound(VGL->height() * VGL->devicePixelRatioF());
    DemiLargeurGL = LargeurGL / 2;
    DemiHauteurGL = HauteurGL / 2;
    if (LargeurGL < 1 || HauteurGL < 1)
        return false;
    if (mode == 1) {
        TimRedessin.stop();
        if (ListesGL[slot] == 0) {
            // Never compile inside a paint: the compilation runs next, the last picture stays.
            if (!CompilationPostee && !CompilationEchouee) {
                // One compilation is queued at a time, however many paints arrive meanwhile. The
                // failure flag prevents repeated paints from retrying a compilation that cannot
                // succeed.
                CompilationPostee = true;
                QTimer::singleShot(0, this, [this] {
                    CompilationPostee = false;
                    // The slot is computed again, because the animation phase may have moved on,
                    // or its list been made, before this runs.
                    if (ListesGL[SlotCourant()] == 0 && CompilerMaintenant())
                        VGL->update();
                });
            }
            return false;
        }
    }
    DessinEnCours = true;
    Uopengl::RenduHorsEcran = false;
    RedessinDemande = false;
    // Lowers DessinEnCours on each way out, exceptions included; left raised, it would block later
    // passes.
    struct TFinPasse
    {
        bool& drapeau;
        ~TFinPasse() { drapeau = false; }
    } fin{DessinEnCours};
    if (mode == 1) {
        FixerCouleurFond();

        // No hourglass here: showing it processes messages, which may paint in the middle of
        // this one; the compilation, the long part, shows it.
        try {
            // DefinirProjection comes first: it clears the picture and sets the sizes and matrices
            // that the scene is drawn with.
            DefinirProjection();
            DessinerScene(1);
        } catch (...) {
            // The request that arrived during the failed pass is still honoured, through the
            // timer.
            if (RedessinDemande)
                TimRedessin.start();
            throw;
        }
        ++num;
        // Something asked for a newer picture meanwhile, so this one counts as incomplete.
        if (RedessinDemande) {
            TimRedessin.start();
            return false;
        }
        glFlush();
        return true;
    }
    // The picking pass.
    VGL->makeCurrent();
    // OpenGL requires the buffer before it enters selection mode. One name is then pushed because
    // glLoadName is an error on an empty name stack.
    glSelectBuffer(GLsizei(hits.size()), hits.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    DefinirProjection();
    DessinerScene(1);
    // Leaving selection mode yields the number of hit records, or -1 if the buffer overflowed.
    const GLint n = glRenderMode(GL_RENDER);
    VGL->doneCurrent();
    // Cleared beforehand so that a pick without a hit leaves no object from the previous one.
    UTableNoms::ObjetFrole = nullptr;
    UTableNoms::ChoisirObjetTouche(hits.data(), qint32(hits.size()), n, mode);
    // The information window stays while the pointer is over it, even though no object is found
    // there.
    if (!UTableNoms::ObjetFrole && Etapes.MasquerFenInfo &&
        !(Etapes.SourisSurFenInfo && Etapes.SourisSurFenInfo(QCursor::pos())))
        Etapes.MasquerFenInfo();
    return true;
}

void TFOpenGL::DefinirProjection()
{
    // A combo box without a selection gives -1, which is treated as the first entry.
    ModeCouleurs = std::max(CmBxCouleurs->currentIndex(), 0);
    const TCouleurGL fond = Uopengl::CouleurEnReels(TColor(CouleurFond), 255);
    glClearColor(fond[0], fond[1], fond[2], 1);
    glClearDepth(1);
    // A picking pass leaves the picture on the screen as it is.
    if (!EnSelection)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The diagonal in pixels: 800 x 600 gives 1000.
    DiagonaleGL = qRound(std::sqrt(double(LargeurGL) * LargeurGL + double(HauteurGL) * HauteurGL));
    glViewport(0, 0, LargeurGL, HauteurGL);
    ViewportGL = {0, 0, LargeurGL, HauteurGL};
    TmatGL16 mv{}, proj{};
    // Also rewrites EchAff in VueCourante for this picture size.
    UZoom::MatricesVue(VueCourante, LargeurGL, HauteurGL, mv, proj);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (EnSelection) {
        GLint vp[4] = {0, 0, LargeurGL, HauteurGL};
        // The pick matrix must be multiplied before the projection. Mouse y runs downwards and
        // window y upwards, hence the subtraction from the height.
        gluPickMatrix(mouseold.x(), HauteurGL - mouseold.y(), 9, 9, vp);
        // The same spot for scene replays, as left, bottom, right, top. A pointer at (100, 50) in
        // a picture 600 high gives 95, 545, 105, 555.
        FenetreSelection = {mouseold.x() - 5, HauteurGL - mouseold.y() - 5, mouseold.x() + 5,
                            HauteurGL - mouseold.y() + 5};
    }
    glMultMatrixd(proj.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(mv.data());
    // Picking keeps the matrices of the last draw (the same, without the pick window).
    if (!EnSelection) {
        MatriceModelview = mv;
        MatriceProjection = proj;
    }
}

// Records one step into a temporary scene, then draws it or replays it for picking. deuxD matters
// only for picking: a draw uses the matrices already loaded in OpenGL.
void TFOpenGL::DessinerCouche(const std::function<void()>& etape, bool deuxD)
{
    if (!etape)
        return;
    TSceneGL scene;
    USceneGL::SceneCourante = &scene;
    // The scene is local, so the shared pointer must be cleared on an exception too, or it would
    // outlive the scene.
    try {
        etape();
    } catch (...) {
        USceneGL::SceneCourante = nullptr;
        throw;
    }
    USceneGL::SceneCourante = nullptr;
    if (!EnSelection) {
        Uopengl::ExecuterScene(scene);
        return;
    }
    TmatGL16 mv = MatriceModelview, proj = MatriceProjection;
    if (deuxD)
        Matrices2D(mv, proj);
    Uopengl::RejouerPourSelection(scene, mv, proj, ViewportGL, FenetreSelection[0], FenetreSelection[1],
                                  FenetreSelection[2], FenetreSelection[3]);
}

// Factor 1 suits the screen; an image passes its size ratio. With a model diagonal of 100 and a
// symbol scale of 1, the unit is 100 / 50 / 10 = 0.2.
void TFOpenGL::FixerEchelles(double facteur)
{
    EchelleTextes = facteur * EchelleAffichage(eaTextes);
    UniteSymboles = facteur * EchelleAffichage(eaSymboles) * UZoom::DiagonaleModele() / 50 / 10;
}

// Draws in a fixed order: the per-frame pieces, the compiled model, then the 2-D overlays with the
// depth test off. DefinirProjection must have run before, both for drawing and for picking.
void TFOpenGL::DessinerScene(double facteur)
{
    FixerEchelles(facteur);
    Uopengl::ViderPiles();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glLineWidth(1);
    UTableNoms::ChoisirTableNoms(1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Reversed faces are handled by changing the side that is culled, not by altering the
    // geometry.
    glCullFace(FacesInversees ? GL_FRONT : GL_BACK);
    Uopengl::Eclairer(PositionProjecteur, EclAmbiance);

    // The per-frame pieces: triad, manipulator, rotation centre.
    SceneImage.Vider();
    USceneGL::SceneCourante = &SceneImage;
    Uopengl::ModeEclaire();
    if (Etapes.RepereGeneral)
        Etapes.RepereGeneral();
    if (Etapes.Manipulateur)
        Etapes.Manipulateur();
    // The rotation centre is marked by a red point only while a drag is turning the model.
    if (RotationEnCours) {
        UTableNoms::NommerRien();
        Uopengl::FixerCouleur({1, 0, 0, 1});
        Uopengl::DessinerPoint(VueCourante.CentreRotAbs, 5);
    }
    Uopengl::ModeAplat();
    UTableNoms::NommerRien();
    USceneGL::SceneCourante = nullptr;
    if (EnSelection)
        Uopengl::RejouerPourSelection(SceneImage, MatriceModelview, MatriceProjection, ViewportGL,
                                      FenetreSelection[0], FenetreSelection[1], FenetreSelection[2],
                                      FenetreSelection[3]);
    else
        Uopengl::ExecuterScene(SceneImage);

    // The number matches the name table chosen by CompilerListe when it recorded the model; the
    // per-frame pieces above use table 1.
    UTableNoms::ActiverTableNoms(2);
    const qint32 slot = SlotCourant();
    if (HorsEcran) {
        // Its own list in the off-screen context, compiled at the size of the picture.
        TSceneGL scene;
        CompilerListe(scene);
        // The off-screen context does not share lists with the view, so the list is made, called
        // once and deleted here, and ListesGL is left alone.
        const quint32 liste = Uopengl::CompilerScene(scene);
        if (liste > 0) {
            glCallList(liste);
            glDeleteLists(liste, 1);
        }
    } else if (EnSelection) {
        Uopengl::RejouerPourSelection(ScenesGL[slot], MatriceModelview, MatriceProjection, ViewportGL,
                                      FenetreSelection[0], FenetreSelection[1], FenetreSelection[2],
                                      FenetreSelection[3]);
    } else if (ListesGL[slot] > 0) {
        glCallList(ListesGL[slot]);
    }

    // Overlays: an error there costs the frame's overlays only.
    try {
        // These two types move between frames, so their shape is recorded per frame. Type 2 is
        // fixed and goes into the list instead.
        if (TypeAffichage == 5 || TypeAffichage == 6)
            DessinerCouche(Etapes.DeformeesAnimees, false);
        glMatrixMode(GL_PROJECTION);
        // Saves the 3-D matrices while the overlays use pixel coordinates; the pops below restore
        // them.
        glPushMatrix();
        glLoadIdentity();
        if (EnSelection) {
            // glLoadIdentity has removed the pick window set by DefinirProjection, so it is
            // applied again for the 2-D projection.
            GLint vp[4] = {0, 0, LargeurGL, HauteurGL};
            gluPickMatrix(mouseold.x(), HauteurGL - mouseold.y(), 9, 9, vp);
        }
        glOrtho(0, LargeurGL, 0, HauteurGL, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        // Overlays cover the model whatever its depth, and later layers cover earlier ones. The
        // next DessinerScene turns the test on again.
        glDisable(GL_DEPTH_TEST);
        // Without this, a hit on what follows could carry the last name loaded by the model.
        if (EnSelection)
            glLoadName(0);
        if (Etapes.PreparerGlyphes)
            Etapes.PreparerGlyphes();
        DessinerCouche(Etapes.Etiquettes, true);
        DessinerCouche(ProcSurimpression, true);
        // Called directly, with no scene being recorded, unlike the layers around it.
        if (Etapes.Titre)
            Etapes.Titre();
        if (AfficherEchelle) {
            if (!AffichageResultats)
                DessinerCouche(Etapes.EchelleLongueurs, true);
            // With results shown, the scale of values gives way to an overlay procedure; otherwise
            // it depends on a bit of ObjetsAffiches.
            if ((AffichageResultats && !ProcSurimpression) ||
                (!AffichageResultats && (ObjetsAffiches & 4) != 0))
                DessinerCouche(Etapes.EchelleValeurs, true);
        }
        Uopengl::ModeAplat();
        DessinerCouche(Etapes.MireObjetCherche, true);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    } catch (const Exception&) {
    } catch (const std::exception&) {
    }
}

// Records the model into a scene by running the steps that suit the display type; turning it into
// an OpenGL list is left to the caller. On an exception the pieces recorded so far stay in the
// scene.
void TFOpenGL::CompilerListe(TSceneGL& scene)
{
    scene.Vider();
    USceneGL::SceneCourante = &scene;
    // Resets the shared pointer on return and on exception alike, so that no later step writes
    // into a finished scene.
    struct TFinScene
    {
        ~TFinScene() { USceneGL::SceneCourante = nullptr; }
    } finScene;
    if (Etapes.EtiquettesSansContexte)
        Etapes.EtiquettesSansContexte();
    // Removes what an earlier recording left, so an overlay or second title lasts only if this
    // recording sets it again.
    ProcSurimpression = nullptr;
    TitreDessin2.clear();
    UTableNoms::ChoisirTableNoms(2);
    scene.DeuxFaces = true;
    // A step that has not been supplied is skipped silently.
    const auto etape = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    try {
        if (AfficherReperesTravail)
            etape(Etapes.ReperesTravail);
        etape(Etapes.CouleursElements);
        Uopengl::FixerEpaisseurTrait(1);
        if (AffichageResultats) {
            const bool maillages = UO_Maillages::Maillages && UO_Maillages::Maillages->Count() > 0;
            if (maillages || !UEltsGlb::ElementsFinisDuModele.empty()) {
                Uopengl::ModeEclaire();
                etape(Etapes.ResultatsElfis);
                Uopengl::ModeAplat();
                etape(Etapes.Isoclines);
                if (AfficherContours)
                    etape(Etapes.ContoursElfis);
            }
            if (!UEltsGlb::BarresDuModele.empty()) {
                // Types 2, 5 and 6 draw a deformed shape; an option then leaves out the undeformed
                // bar axes, which stay for the other result types.
                const bool deformee = TypeAffichage == 2 || TypeAffichage == 5 || TypeAffichage == 6;
                if (!(deformee && (PrmsAff & paSansAxesDeformees)))
                    etape(Etapes.AxesBarres);
                if (TypeAffichage == 3)
                    etape(Etapes.DiagrammesEfforts);
                if (TypeAffichage == 4)
                    etape(Etapes.CouleursContraintes);
            }
            etape(Etapes.NumerosNoeudsResultats);
            etape(Etapes.SymbolesNoeudsResultats);
            if (TypeAffichage == 2)
                etape(Etapes.Deformee);
        } else {
            Uopengl::ModeEclaire();
            // With this bit set the structure lines replace the nodes, bars, joints and loads,
            // which are recorded only in the branch at the end.
            const bool structure = (ObjetsAffiches & 32) != 0;
            if (structure)
                etape(Etapes.LignesStructure);
            if (ObjetsAffiches & 2) {
                etape(Etapes.Parois);
                if ((ObjetsAffiches & 4) && (PrmsAff & paZonesCharge))
                    etape(Etapes.ZonesCharges);
            }
            if (ObjetsAffiches & 16) {
                // Applies to the finite elements alone and is put back straight after, so the
                // other pieces stay two-sided.
                scene.DeuxFaces = (PrmsAff & paSurfacesElfis) != 0;
                etape(Etapes.ElementsFinis);
                scene.DeuxFaces = true;
            }
            Uopengl::ModeAplat();
            if (ObjetsAffiches & 1)
                etape(Etapes.Maillages);
            etape(Etapes.NumerosNoeuds);
            if (!structure) {
                etape(Etapes.Noeuds);
                etape(Etapes.Barres);
                etape(Etapes.Joints);
                etape(Etapes.Charges);
            }
        }
        // Ends the last name, so that pieces recorded afterwards are not taken for the last
        // element.
        UTableNoms::NommerRien();
    } catch (...) {
        TracerInfo(QStringLiteral("stop"));
        throw;
    }
}

// Records and compiles the current slot. It must run outside a paint, which is why Afficher posts
// it. Returns true when the slot has a usable list, and false when it was refused, failed or was
// overtaken by an invalidation.
bool TFOpenGL::CompilerMaintenant()
{
    if (!VGL->InitOK || DessinEnCours || !VGL->context())
        return false;
    // Fixed once, so the scene and the list go to the same slot even if the phase changes while
    // messages are processed.
    const qint32 slot = SlotCourant();
    if (PrmsAff != PrmsAffCompiles) {
        SupprimerListes();
        PrmsAffCompiles = PrmsAff;
    }
    AffichageResultats = TypeAffichage > 1;
    // The units size their symbols and texts as the draw will.
    FixerEchelles(1);
    DessinEnCours = true;
    // Cleared before recording starts, so that the test at the end sees only requests made during
    // this compilation.
    ListesInvalidees = false;
    // Showing the hourglass processes messages: what comes then waits for this compilation.
    KQZR::Utils::CurseurSablier();
    bool ok = true;
    try {
        CompilerListe(ScenesGL[slot]);
    } catch (const Exception& e) {
        // The partial scene is what the list shows.
        TracerInfo(QStringLiteral("erreur : ") + e.Message());
    } catch (const std::exception& e) {
        TracerInfo(QStringLiteral("erreur : ") + QString::fromLocal8Bit(e.what()));
    }
    // Messages processed during the recording may have left another context current, and both the
    // deletion and the compilation act on the current one.
    VGL->makeCurrent();
    if (ListesGL[slot] > 0)
        glDeleteLists(ListesGL[slot], 1);
    ListesGL[slot] = Uopengl::CompilerScene(ScenesGL[slot]);
    VGL->doneCurrent();
    ++Compilations;
    // Must be lowered before SupprimerListes is called below, which would otherwise only note the
    // request again.
    DessinEnCours = false;
    KQZR::Utils::RestaurerCurseur();
    if (ListesGL[slot] == 0) {
        CompilationEchouee = true;
        ok = false;
    }
    // What was just compiled is already out of date. It is dropped, and the repaint finds an empty
    // slot and posts a new compilation.
    if (ListesInvalidees) {
        ListesInvalidees = false;
        SupprimerListes();
        VGL->update();
        return false;
    }
    return ok;
}

// Renders the view at any size in a separate context and framebuffer, borrowing the shared view
// variables and restoring them afterwards. A null image means refusal or failure. The screen lists
// are lost, so the view compiles again at its next paint.
QImage TFOpenGL::RendreImage(const QSize& taille)
{
    const qint64 w = taille.width(), h = taille.height();
    // The limit is 67,108,864 pixels: 8192 x 8192 passes and 10000 x 7000 is refused. The 64-bit
    // sizes keep the product from overflowing.
    if (w <= 0 || h <= 0 || w * h > 64LL * 1024 * 1024 || Uopengl::RenduHorsEcran || DessinEnCours)
        return {};
    // The screen size before the rendering; at least 1, since its diagonal is a divisor below.
    const qint32 pw = std::max(LargeurGL, 1), ph = std::max(HauteurGL, 1);
    // The screen lists are compiled at the screen's sizes: the picture compiles its own.
    SupprimerListes();
    QOffscreenSurface surface;
    surface.setFormat(VGL->FormatDemande());
    surface.create();
    QOpenGLContext contexte;
    QSurfaceFormat format = VGL->FormatDemande();
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    contexte.setFormat(format);
    QImage image;
    if (surface.isValid() && contexte.create() && contexte.makeCurrent(&surface)) {
        GLint maxi = 0;
        glGetIntegerv(0x84E8 /* GL_MAX_RENDERBUFFER_SIZE */, &maxi);
        // The driver's own limit may be lower than the one above.
        if (maxi > 0 && w <= maxi && h <= maxi) {
            QOpenGLFramebufferObjectFormat ff;
            ff.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
            QOpenGLFramebufferObject fbo(int(w), int(h), ff);
            if (fbo.isValid() && fbo.bind()) {
                // Everything that DefinirProjection and DessinerScene overwrite and that mouse
                // handling later reads for the screen.
                const auto sauve = std::tuple(LargeurGL, HauteurGL, DemiLargeurGL, DemiHauteurGL, DiagonaleGL,
                                              ViewportGL, MatriceModelview, MatriceProjection, EnSelection);
                // The first flag keeps the view's context from being made current, the second
                // makes DessinerScene compile its own list, and the third blocks screen passes
                // meanwhile.
                Uopengl::RenduHorsEcran = true;
                HorsEcran = true;
                DessinEnCours = true;
                AffichageResultats = TypeAffichage > 1;
                EnSelection = false;
                LargeurGL = qint32(w);
                HauteurGL = qint32(h);
                DemiLargeurGL = LargeurGL / 2;
                DemiHauteurGL = HauteurGL / 2;
                // The ratio of the diagonals: from a screen of 800 x 600 to a picture of 1600 x
                // 1200 it is 2000 / 1000 = 2, so texts and symbols double and keep their
                // proportion.
                const double facteur =
                    std::sqrt((double(w) * w + double(h) * h) / (double(pw) * pw + double(ph) * ph));
                try {
                    FixerCouleurFond();
                    DefinirProjection();
                    DessinerScene(facteur);
                    glFinish();
                    image = fbo.toImage().convertToFormat(QImage::Format_RGB888);
                } catch (const Exception&) {
                    image = QImage();
                } catch (const std::exception&) {
                    image = QImage();
                }
                fbo.release();
                // Restored in the order in which they were saved; the two lists must be changed
                // together.
                std::tie(LargeurGL, HauteurGL, DemiLargeurGL, DemiHauteurGL, DiagonaleGL, ViewportGL,
                         MatriceModelview, MatriceProjection, EnSelection) = sauve;
                FixerEchelles(1);
                DessinEnCours = false;
                HorsEcran = false;
                Uopengl::RenduHorsEcran = false;
            }
        }
        contexte.doneCurrent();
    }
    // The scenes recorded at the picture's size never serve the screen.
    SupprimerListes();
    // Brings the box back into use and schedules the paint that will lead to a new compilation.
    VGL->Reinitialise();
    return image;
}

QString TFOpenGL::RendreHorsEcran(qint32 mode)
{
    if (Uopengl::RenduHorsEcran)
        return {};
    // Without the hook the picture takes the size of the view; a turned page exchanges width and
    // height.
    QSize taille = Etapes.TailleImage ? Etapes.TailleImage() : QSize(LargeurGL, HauteurGL);
    if (RotationPage)
        taille.transpose();
    const QImage image = RendreImage(taille);
    if (image.isNull()) {
        KQZR::Utils::TDemandeMessage m;
        m.Texte = QStringLiteral("la vue n'a pas pu être rendue hors écran (%1 x %2 pixels)")
                      .arg(taille.width())
                      .arg(taille.height());
        m.Genre = KQZR::Utils::TGenreMessage::Erreur;
        KQZR::Utils::AfficherMessage(m);
        return {};
    }
    // FenetreVue must be set: VueImpEnr checks it before calling.
    return Etapes.FenetreVue(image, mode);
}

QString TFOpenGL::VueImpEnr(qint32 mode)
{
    if (!Etapes.FenetreVue) {
        SignalerNonImplante(QStringLiteral("enregistrement et impression des vues"));
        return {};
    }
    return RendreHorsEcran(mode);
}

void TFOpenGL::OglResize()
{
    const QRect client = PnOGL->rect();
    // The height test avoids a division by zero in the ratio below.
    if (ModePage && Etapes.RapportPage && Etapes.RapportPage() > 0 && client.height() > 0) {
        const double r = Etapes.RapportPage();
        int w = client.width(), h = client.height();
        // Fits the page inside the panel and centres it. For a panel of 1000 x 500, a ratio of 1.5
        // gives 750 x 500 with margins of 125 at the sides; a ratio of 2.5 gives 1000 x 400 with
        // 50 above and below.
        if (r < double(client.width()) / client.height())
            w = qRound(h * r);
        else
            h = qRound(w / r);
        VGL->setGeometry((client.width() - w) / 2, (client.height() - h) / 2, w, h);
    } else {
        VGL->setGeometry(client);
    }
    VGL->Reinitialise();
    Redessiner(true);
}

// Runs a node pick at p, in device pixels with y downwards. The result is null when the object
// found is not a node.
TNoeud* TFOpenGL::LireObjetFrole(const QPoint& p)
{
    mouseold = p;
    Afficher(UTableNoms::ModeNoeud);
    return dynamic_cast<TNoeud*>(UTableNoms::ObjetFrole);
}

// Uses the matrices of the last draw and turns y downwards again. A null node or a point that
// cannot be projected gives (0, 0).
QPoint TFOpenGL::CooFenNoeud(const TNoeud* noeud) const
{
    TV3R f;
    if (!noeud || !UZoom::Projeter(noeud->Co, MatriceModelview, MatriceProjection, ViewportGL, f))
        return {};
    return {qRound(f.x), HauteurGL - qRound(f.y)};
}

void TFOpenGL::WRChargeReg(TWinReg* reg)
{
    if (reg)
        reg->SetCleFiche(QStringLiteral("FOpenGL"));
    MajAff(true);
}

void TFOpenGL::WRRangeReg(TWinReg* reg)
{
    if (reg)
        reg->SetCleFiche(QString());
}

void TFOpenGL::MajNeutraliser()
{
    // One bit per check box, in the order of the labels in the constructor. With the first and
    // third checked the mask is 1 + 16 = 17.
    static constexpr quint32 bits[5] = {1, 2, 16, 512, 524288};
    quint32 masque = 0;
    for (int i = 0; i < 5; ++i)
        if (CkBxNeutraliser[i]->isChecked())
            masque |= bits[i];
    MasqueSansFenInfo = masque;
    MajAff(true);
}

std::vector<TV3R> TFOpenGL::NoeudsPourCentre() const
{
    std::vector<TV3R> points;
    // Gathers the nodes of both tables; a table that does not exist and empty entries are skipped.
    for (TNoeuds* t : {UO_Noeud::NoeudsCourants, UO_Noeud::NoeudsDescriptifs}) {
        for (qint32 i = 0; t && i < t->Count(); ++i)
            if (TNoeud* nd = t->Items(i))
                points.push_back(nd->Co);
    }
    return points;
}

void TFOpenGL::SelectionnerParFenetre(bool shift)
{
    if (Etapes.MasquerFenInfo)
        Etapes.MasquerFenInfo();
    // A click without movement selects nothing and leaves the lists alone.
    if (FinSelection != DebutGlissementSelection) {
        const QPoint& a = DebutGlissementSelection;
        const QPoint& b = FinSelection;
        const auto projeter = [](const TNoeud* nd, TV2R& fenetre) {
            TV3R f;
            if (!UZoom::Projeter(nd->Co, MatriceModelview, MatriceProjection, ViewportGL, f))
                return false;
            fenetre = TV2R(f.x, f.y);
            return true;
        };
        // The first argument tells whether the drag went from left to right. Turning y upwards
        // exchanges the bounds: in a picture 600 high, rows 100 to 250 become 350 to 500.
        const UTableNoms::TComptesSelection c = UTableNoms::SelectionnerDansRectangle(
            a.x() < b.x(), !shift, std::min(a.x(), b.x()), std::max(a.x(), b.x()),
            HauteurGL - std::max(a.y(), b.y()), HauteurGL - std::min(a.y(), b.y()), qint32(ModeSelection),
            projeter);
        LbValMax->setText(c.Texte());
        Redessiner(true);
    }
    GlissementSelection = false;
    if (Etapes.AffiNbSel)
        Etapes.AffiNbSel();
}

// The order of the tests sets the priority: visual editing and the Ctrl toggle on a hovered object
// come before the right-button menu, then the information window, the middle button, the
// manipulator and last the selection rectangle.
void TFOpenGL::SourisEnfoncee(Qt::MouseButton bouton, Qt::KeyboardModifiers mods, const QPoint& p)
{
    // The object comes from the last pick; pressing a button does not pick again.
    TCustomObjXQ* objet = UTableNoms::ObjetFrole;
    if (auto* s = dynamic_cast<TObjStrucXQ*>(objet)) {
        if (TypeEditionVisuelle > 0) {
            if (Etapes.AppliquerEditionVisuelle)
                Etapes.AppliquerEditionVisuelle(UTableNoms::NomObjetFrole);
            else
                SignalerNonImplante(QStringLiteral("édition visuelle"));
            Redessiner(true);
            return;
        }
        if (mods & Qt::ControlModifier) {
            s->SetObjSel(!s->ObjSel());
            UTableNoms::ObjetFrole = nullptr;
            Redessiner(true);
            return;
        }
    }
    if (bouton == Qt::RightButton) {
        OuvrirMenu(VGL->mapToGlobal(p));
        return;
    }
    GlissementSelection = false;
    if (Etapes.SourisSurFenInfo && Etapes.SourisSurFenInfo(QCursor::pos()))
        return;
    GlissementSelection = true;
    DebutGlissementSelection = p;
    if (bouton == Qt::MiddleButton) {
        DebutRotation = !(mods & Qt::ShiftModifier);
        // Forces a new rotation centre at the first real step of the drag. With Shift the drag
        // pans, and DebutRotation stays false.
        VueCourante.BonPourRotation = false;
        DernierPointMilieu = p;
        return;
    }
    if (VueCourante.AxeManipulateurActif > 0) {
        DernierPointManipulateur = p;
        return;
    }
    if (Etapes.SaisirRectangle) {
        // The hook returns the end of the rectangle, so the selection is completed within the
        // press. The modifiers are read afresh because Shift may have changed during the drag.
        FinSelection = Etapes.SaisirRectangle(p);
        SelectionnerParFenetre((QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
        return;
    }
    // Without the rubber-band window the drag ends at the button's release.
    FinSelection = p;
    ElastiqueEnCours = true;
}

void TFOpenGL::SourisDeplacee(Qt::MouseButtons boutons, Qt::KeyboardModifiers mods, const QPoint& p)
{
    if (mods & Qt::ControlModifier) {
        mouseold = p;
        Afficher(UTableNoms::ModeObjet);
    }
    if (GlissementSelection && (boutons & Qt::MiddleButton)) {
        const qint32 dx = p.x() - DernierPointMilieu.x(), dy = p.y() - DernierPointMilieu.y();
        // Moves under 10 pixels on both axes are ignored, but the reference point stays, so they
        // add up: after three moves of 4 the distance is 12 and the view follows.
        if (std::abs(dx) < 10 && std::abs(dy) < 10)
            return;
        DernierPointMilieu = p;
        DebutGlissementSelection = p;
        if (mods & Qt::ShiftModifier) {
            UZoom::Translater(VueCourante, dx, dy, MatriceModelview);
        } else {
            // The centre is found once per drag, then kept, so the model does not jump between
            // centres while it turns.
            if (DebutRotation) {
                UZoom::CalculerCentreRotation(VueCourante, NoeudsPourCentre(), MatriceModelview,
                                              MatriceProjection, ViewportGL);
                DebutRotation = false;
            }
            RotationEnCours = true;
            UZoom::TournerParGlissement(VueCourante, dx, dy, LargeurGL, HauteurGL, SensibiliteRotationDeg);
        }
        Redessiner(false);
        return;
    }
    if (GlissementSelection && (boutons & Qt::LeftButton) && VueCourante.AxeManipulateurActif > 0 &&
        Etapes.ManipulateurAffiche && Etapes.ManipulateurAffiche() && Etapes.SegmentManipulateur) {
        TV2R p1, p2;
        const qint32 axe = VueCourante.AxeManipulateurActif;
        if (Etapes.SegmentManipulateur(axe, VueCourante.SegmentManipulateur0, p1, p2)) {
            // The vertical difference is reversed because the ring segment is given with y
            // upwards.
            const TV2R m(p.x() - DernierPointManipulateur.x(), DernierPointManipulateur.y() - p.y());
            const double angle = UZoom::AngleManipulateur(m, TV2R(p2.x - p1.x, p2.y - p1.y));
            TV3R delta;
            (axe == 1 ? delta.x : axe == 2 ? delta.y : delta.z) = angle;
            VueCourante.ExecRotationParManipulateur(delta);
            // The next move is measured from here, so each step applies only its own angle.
            DernierPointManipulateur = p;
            Redessiner(false);
        }
        return;
    }
    if (ElastiqueEnCours && (boutons & Qt::LeftButton)) {
        FinSelection = p;
        return;
    }
    // Hover.
    mouseold = p;
    if (Etapes.SurvolerManipulateur && Etapes.SurvolerManipulateur(p))
        Redessiner(false);
    if (Etapes.FenInfoVisible && Etapes.FenInfoVisible() && Etapes.SourisSurFenInfo &&
        Etapes.SourisSurFenInfo(QCursor::pos()))
        return;
    // A redraw is pending, so hovering does not start a pick until a new pass has cleared the
    // request.
    if (RedessinDemande)
        return;
    Afficher(UTableNoms::ModeObjet);
    if ((PrmsAff & paFenetresInfo) && Etapes.AfficherFenInfo)
        Etapes.AfficherFenInfo(UTableNoms::ObjetFrole);
}

void TFOpenGL::SourisRelachee(const QPoint& p, Qt::KeyboardModifiers mods)
{
    DebutRotation = false;
    RotationEnCours = false;
    // True only for a drag without the SaisirRectangle hook; with it, the selection was already
    // made at the press.
    if (ElastiqueEnCours) {
        ElastiqueEnCours = false;
        FinSelection = p;
        SelectionnerParFenetre((mods & Qt::ShiftModifier) != 0);
    }
    GlissementSelection = false;
    if (Etapes.RelacherSurFenInfo)
        Etapes.RelacherSurFenInfo(QCursor::pos());
}

void TFOpenGL::Molette(qint32 delta, const QPoint& p)
{
    if (Etapes.MasquerFenInfo)
        Etapes.MasquerFenInfo();
    // The offset from the centre, with y upwards. In a picture of 800 x 600, a pointer at (500,
    // 200) gives (100, 100).
    const double dx = p.x() - DemiLargeurGL, dy = DemiHauteurGL - p.y();
    if (UZoom::ZoomMolette(VueCourante, delta < 0, dx, dy, MatriceModelview))
        Redessiner(false);
}

void TFOpenGL::Tourner(qint32 a, qint32 b)
{
    // The centre is settled from the last draw before the turn changes the orientation.
    UZoom::CalculerCentreRotation(VueCourante, NoeudsPourCentre(), MatriceModelview, MatriceProjection,
                                  ViewportGL);
    VueCourante.ExecRotationLongLat(a, b, false);
    Redessiner(false);
}

void TFOpenGL::ToucheRelachee(int touche, Qt::KeyboardModifiers mods)
{
    const bool shift = (mods & Qt::ShiftModifier) != 0;
    if (touche == Qt::Key_Escape) {
        Redessiner(false);
        return;
    }
    // Plain arrows turn the view by 5 degrees, and Tourner asks for the repaint itself; with Shift
    // they pan by a tenth of the picture, for example 80 pixels for a width of 800.
    if (!shift) {
        switch (touche) {
        case Qt::Key_Left:
            Tourner(5, 0);
            break;
        case Qt::Key_Up:
            Tourner(0, -5);
            break;
        case Qt::Key_Right:
            Tourner(-5, 0);
            break;
        case Qt::Key_Down:
            Tourner(0, 5);
            break;
        default:
            break;
        }
        return;
    }
    switch (touche) {
    case Qt::Key_Left:
        UZoom::Translater(VueCourante, -(LargeurGL / 10), 0, MatriceModelview);
        break;
    case Qt::Key_Up:
        UZoom::Translater(VueCourante, 0, HauteurGL / 10, MatriceModelview);
        break;
    case Qt::Key_Right:
        UZoom::Translater(VueCourante, LargeurGL / 10, 0, MatriceModelview);
        break;
    case Qt::Key_Down:
        UZoom::Translater(VueCourante, 0, -(HauteurGL / 10), MatriceModelview);
        break;
    default:
        break;
    }
    Redessiner(false);
}

void TFOpenGL::TouchePanneau(int touche)
{
    if (touche == Qt::Key_F2) {
        // Toggles the option bit. As PrmsAff then differs from PrmsAffCompiles, the next Afficher
        // drops the lists.
        PrmsAff ^= paFenetresInfo;
        if (Etapes.RafraichirOptions)
            Etapes.RafraichirOptions();
    } else if (touche == Qt::Key_F3) {
        if (Etapes.OutilDistance)
            Etapes.OutilDistance();
        else
            SignalerNonImplante(QStringLiteral("outil de mesure des distances"));
    }
}

void TFOpenGL::OuvrirMenu(const QPoint& global)
{
    ObjetMenu = UTableNoms::ObjetFrole;
    SelectionPourMenu =
        Etapes.BarresSelectionnees ? Etapes.BarresSelectionnees() : std::vector<TCustomObjXQ*>{};
    // A selection takes precedence over the object under the pointer, which also disables the node
    // action.
    if (!SelectionPourMenu.empty())
        ObjetMenu = nullptr;
    ActInfosNoeud->setEnabled(dynamic_cast<TNoeud*>(ObjetMenu) != nullptr);
    ActInfosBarre->setEnabled(dynamic_cast<TBarre*>(ObjetMenu) != nullptr || !SelectionPourMenu.empty());
    PUManal->popup(global);
}

bool TFOpenGL::eventFilter(QObject* objet, QEvent* e)
{
    // Returning false lets the panel handle its own resize as well.
    if (objet == PnOGL && e->type() == QEvent::Resize) {
        OglResize();
        return false;
    }
    if (objet != VGL)
        return QWidget::eventFilter(objet, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        // Positions are converted to device pixels before any handler sees them; returning true
        // then keeps the event from the box.
        SourisEnfoncee(m->button(), m->modifiers(), PointGL(m->position().toPoint()));
        return true;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        SourisDeplacee(m->buttons(), m->modifiers(), PointGL(m->position().toPoint()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        SourisRelachee(PointGL(m->position().toPoint()), m->modifiers());
        return true;
    }
    case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(e);
        Molette(w->angleDelta().y(), PointGL(w->position().toPoint()));
        w->accept();
        return true;
    }
    case QEvent::KeyPress:
        TouchePanneau(static_cast<QKeyEvent*>(e)->key());
        return false;
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        // Consumed here, so the key does not also reach keyReleaseEvent, which would turn or pan
        // the view twice.
        ToucheRelachee(k->key(), k->modifiers());
        return true;
    }
    default:
        return false;
    }
}

// Serves the keys released while the focus is on the panel itself and not on the OpenGL box.
void TFOpenGL::keyReleaseEvent(QKeyEvent* e)
{
    ToucheRelachee(e->key(), e->modifiers());
}

void TFOpenGL::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
}
