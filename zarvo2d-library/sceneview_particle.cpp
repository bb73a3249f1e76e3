/*
 * Traces particles through a solved problem and draws their paths together with the geometry in
 * space. processParticleTracing turns the settings into one start state per particle, hands these
 * to ParticleTracing and keeps the positions, velocities and times, which share one index per
 * particle. It ends in refresh, which drops the compiled display list, so the next paintGL
 * compiles the trajectories again from the stored result. The geometry and trajectory layers draw
 * nothing while m_times is empty, which makes that list the mark of an existing result. Each layer
 * loads its own projection before it draws, so none relies on the matrices of the one before.
 */
#include "sceneview_particle.h"

#include "loopsinfo.h"
#include "particle/particle_tracing.h"
#include "postvosmek.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenenode.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/log.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QElapsedTimer>
#include <cmath>
#include <common/exceptions.h>
#include <limits>

using SceneViewGeometry::revolve;

namespace
{

// Reads the setting anew on each call, so a tracing or a paint works with what the problem holds
// at that moment. Internal linkage keeps it apart from the helper of the same name in
// sceneview_post.cpp.
QVariant value(ProblemSetting::Type type)
{
    return Zarvo2D::problem()->setting()->value(type);
}

bool solved()
{
    return Zarvo2D::problem()->isSolved();
}

bool axisymmetric()
{
    return Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
}

// An edge is drawn straight below this angle (degrees).
constexpr double straightAngle = 1e-10;
// Walls and node circles are revolved in this many steps of a full turn.
constexpr int revolutionSegments = 29;

void vertex(const std::array<double, 3>& p)
{
    glVertex3d(p[0], p[1], p[2]);
}

// In degrees, seen from the arc's centre towards the start node. Callers add the angle travelled
// along the arc first and convert the sum to radians afterwards.
double edgeStartAngle(const SceneEdge* edge)
{
    return SceneViewGeometry::edgeArcStartAngle(edge->center(), edge->nodeStart()->point());
}

// The points of an edge: its end nodes, or the chords of an arc (one per 5 degrees, at least 2).
std::vector<Point> edgePoints(const SceneEdge* edge)
{
    const Point start = edge->nodeStart()->point();
    const Point end = edge->nodeEnd()->point();
    if (std::abs(edge->angle()) < straightAngle)
        return {start, end};
    const int chords = SceneViewGeometry::solidOutlineArcChords(edge->angle());
    std::vector<Point> points;
    const double startAngle = edgeStartAngle(edge);
    // The loop includes k = chords, so there is one point more than chords and both ends are
    // present: 90 degrees in 18 chords give 19 points, 5 degrees apart. The points run from the
    // start node to the end node, which the strips drawn from them rely on.
    for (int k = 0; k <= chords; k++) {
        const double t = (startAngle + k * edge->angle() / chords) / 180.0 * M_PI;
        points.push_back(edge->center() + Point(std::cos(t), std::sin(t)) * edge->radius());
    }
    return points;
}

double speed(const Point3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

// One state serves the whole program: start points and colours draw from the same sequence, so
// what a call returns depends on how many numbers were drawn before it.
int SceneViewParticleTracing::random15()
{
    // A linear congruential generator of 32 bits whose upper bits give 15-bit numbers.
    static std::uint32_t state = 1;
    // Unsigned arithmetic wraps modulo 2^32, which the generator needs; a signed type would
    // overflow with undefined behaviour. From state 1 the new state is 1103527590, and its upper
    // 16 bits, masked to 15, give 16838 as the first number.
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7fff);
}

QList<Point3> SceneViewParticleTracing::startPositions(int count, const Point& start, double radius,
                                                       bool axisymmetric)
{
    // The largest value of random15, so the quotients below cover 0 to 1 with both ends included.
    constexpr double largest = 32767.0;
    QList<Point3> positions;
    for (int i = 0; i < count; i++) {
        Point3 position{start.x, start.y, 0.0};
        // The first particle draws no random number, so a single particle starts exactly at the
        // given point, with angle 0. A count of zero or less gives an empty list.
        if (i > 0) {
            // In axisymmetric problems z holds an angle in radians, from -pi to pi, and not a
            // length; paintParticleTracing reads it the same way.
            if (axisymmetric)
                position.z = -M_PI + 2.0 * M_PI * (random15() / largest);
            // Spreads the point by half of radius to either side. With start.y = 1, radius = 0.2
            // and a draw of 16838 this gives 0.9 + 0.2 * 0.5139 = 1.0028. The order of the draws
            // (angle, y, x) decides which number goes where, so changing it changes the start
            // points.
            position.y = start.y - radius / 2.0 + radius * (random15() / largest);
            position.x = start.x - radius / 2.0 + radius * (random15() / largest);
        }
        positions.append(position);
    }
    return positions;
}

double SceneViewParticleTracing::speedGrey(double speed, double minimum, double maximum)
{
    // Written as a negated comparison so that a NaN range is caught along with an empty or
    // reversed one, before the division below.
    if (!(maximum - minimum > 0.0))
        return 0.2;
    // Linear between the two ends: for speeds from 2 to 6, a speed of 4 gives 1 - 0.8 * 2 / 4 =
    // 0.6.
    return 1.0 - 0.8 * (speed - minimum) / (maximum - minimum);
}

SceneViewParticleTracing::SceneViewParticleTracing(PostVosmek* postVosmek, QWidget* parent)
    : SceneViewCommon3D(postVosmek, parent)
{
    actSceneModeParticleTracing = new QAction(iconView(), tr("Particle\nTracing"), this);
    actSceneModeParticleTracing->setShortcut(tr("Ctrl+7"));
    actSceneModeParticleTracing->setCheckable(true);

    Scene* scene = Zarvo2D::scene();
    // Cleared and default values discard the result, while an invalidated scene or a processed
    // solution only leads to a redraw from the stored one. Qt runs the slots of one signal in the
    // order of connection, so on cleared the result is gone before setControls runs.
    connect(scene, &Scene::defaultValues, this, &SceneViewParticleTracing::clear);
    connect(scene, &Scene::cleared, this, &SceneViewParticleTracing::clear);
    connect(scene, &Scene::invalidated, this, &SceneViewParticleTracing::refresh);
    connect(postVosmek, &PostVosmek::processed, this, &SceneViewParticleTracing::refresh);
    connect(scene, &Scene::cleared, this, &SceneViewParticleTracing::setControls);
    connect(scene, &Scene::invalidated, this, &SceneViewParticleTracing::setControls);
    connect(Zarvo2D::problem(), &Problem::meshed, this, &SceneViewParticleTracing::setControls);
    connect(Zarvo2D::problem(), &Problem::solved, this, &SceneViewParticleTracing::setControls);
    // Sets the initial state of the actions, since no signal has arrived yet.
    setControls();
}

SceneViewParticleTracing::~SceneViewParticleTracing() = default;

QIcon SceneViewParticleTracing::iconView()
{
    return icon("scene-particle");
}

QString SceneViewParticleTracing::labelView()
{
    return tr("Particle Tracing");
}

// Left empty on purpose of the override: a mouse press does not reach the handling of the base
// class.
void SceneViewParticleTracing::mousePressEvent(QMouseEvent*) {}

// Only the viewport depends on the size here; the projections are loaded again by the layers on
// each paint.
void SceneViewParticleTracing::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
}

void SceneViewParticleTracing::setControls()
{
    const bool isSolved = solved();
    actSceneModeParticleTracing->setEnabled(isSolved);
    actSetProjectionXY->setEnabled(isSolved);
    actSetProjectionXZ->setEnabled(isSolved);
    actSetProjectionYZ->setEnabled(isSolved);
}

// Drops the traced result before the base class clears its own state. The zoom is fitted only for
// a solved problem.
void SceneViewParticleTracing::clear()
{
    clearParticleLists();
    SceneViewCommon3D::clear();
    if (solved())
        doZoomBestFit();
}

// Drops the compiled trajectories even when the problem is unsolved; the base class refresh then
// runs only with a solution. The traced result itself stays.
void SceneViewParticleTracing::refresh()
{
    clearGLLists();
    setControls();
    if (solved())
        SceneViewCommon::refresh();
}

// The value -1 stands for "no list". Resetting it matters as much as the deletion:
// paintParticleTracing would otherwise call a deleted list and never compile a new one.
void SceneViewParticleTracing::clearGLLists()
{
    if (m_listParticleTracing != -1)
        glDeleteLists(static_cast<GLuint>(m_listParticleTracing), 1);
    m_listParticleTracing = -1;
}

// Empties the result but leaves the display list alone. The layers check m_times first, so a list
// that still exists is not drawn after this.
void SceneViewParticleTracing::clearParticleLists()
{
    m_positions.clear();
    m_velocities.clear();
    m_times.clear();
    m_minimumSpeed = 0.0;
    m_maximumSpeed = 0.0;
}

// Old results go first, so a failed or skipped tracing cannot leave them on show. With an unsolved
// problem the method just empties the result and redraws.
void SceneViewParticleTracing::processParticleTracing()
{
    QElapsedTimer timer;
    timer.start();
    clearParticleLists();

    if (solved()) {
        Log* log = Zarvo2D::log();
        log->printMessage(tr("Post View"), tr("Particle view"));
        // A reversed range as the starting value; the tracer's own range replaces it on success,
        // and clearParticleLists sets both ends to 0 on failure.
        m_minimumSpeed = std::numeric_limits<double>::max();
        m_maximumSpeed = -std::numeric_limits<double>::max();

        // Declared outside the try block because the messages are logged after it, once the result
        // has been taken over.
        QStringList earlyStops;
        try {
            const int count = value(ProblemSetting::View_ParticleNumberOfParticles).toInt();
            const QList<Point3> positions = startPositions(
                count,
                Point(value(ProblemSetting::View_ParticleStartX).toDouble(),
                      value(ProblemSetting::View_ParticleStartY).toDouble()),
                value(ProblemSetting::View_ParticleStartingRadius).toDouble(), axisymmetric());
            QList<Point3> velocities;
            QList<double> charges, masses;
            // All particles get the same velocity, charge and mass; only their start points
            // differ. The four lists must have equal length, as index i describes one particle in
            // each of them.
            for (int i = 0; i < count; i++) {
                velocities.append(
                    Point3{value(ProblemSetting::View_ParticleStartVelocityX).toDouble(),
                           value(ProblemSetting::View_ParticleStartVelocityY).toDouble(), 0.0});
                charges.append(value(ProblemSetting::View_ParticleConstant).toDouble());
                masses.append(value(ProblemSetting::View_ParticleMass).toDouble());
            }

            ParticleTracing tracing;
            tracing.computeTrajectoryParticles(positions, velocities, charges, masses);
            m_positions = tracing.positions();
            m_velocities = tracing.velocities();
            m_times = tracing.times();
            m_minimumSpeed = tracing.minimumSpeed();
            m_maximumSpeed = tracing.maximumSpeed();
            earlyStops = tracing.earlyStops();
        } catch (const ZarvoException& e) {
            log->printWarning(tr("Particle tracing"),
                              tr("Particle tracing failed (%1)").arg(e.toString()));
            // Removes whatever had been stored before the exception, so positions, velocities and
            // times never remain with different lengths. The second handler does the same for
            // exceptions of other types, which must not leave a slot.
            clearParticleLists();
            return;
        } catch (...) {
            log->printWarning(tr("Particle tracing"),
                              tr("Catched unknown exception in particle tracing"));
            clearParticleLists();
            return;
        }

        // Relies on at least one time per particle, because last() must not be called on an empty
        // list. Particles are numbered from 1 in the log.
        for (int i = 0; i < m_times.size(); i++)
            log->printMessage(tr("Particle Tracing"),
                              tr("Particle %1: %2 steps, final time %3 s")
                                  .arg(i + 1)
                                  .arg(m_times[i].size())
                                  .arg(QString::number(m_times[i].last(), 'g', 6)));
        for (const QString& text : earlyStops)
            log->printWarning(tr("Particle Tracing"), text);
    }

    Zarvo2D::log()->printDebug(tr("Particle Tracing"),
                               tr("Total cpu time %1 ms").arg(timer.elapsed()));
    refresh();
}

// The order of the layers matters: the blended faces are painted without depth test, which also
// leaves the depth buffer unwritten, so the outline and trajectories after them are not hidden by
// the faces. The speed scale follows as a flat overlay.
void SceneViewParticleTracing::paintGL()
{
    if (!isDrawable())
        return;
    makeCurrentForPaint();
    glClearColor(1.0, 1.0, 1.0, 0.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    paintBackground();

    if (solved()) {
        if (value(ProblemSetting::View_ParticleShowBlendedFaces).toBool())
            paintGeometryFaces();
        paintGeometryOutline();
        paintParticleTracing();
        if (value(ProblemSetting::View_ParticleColorByVelocity).toBool())
            paintSpeedScale();
    }

    emit labelCenter(tr("Particle tracing"));

    if (Zarvo2D::configComputer()->value(Config::Config_ShowAxes).toBool())
        paintAxes();
}

void SceneViewParticleTracing::loadModelProjection()
{
    // The model transformation of the 3-D base with the clip cube as projection, as the solid of
    // the 3-D post-processor view draws: the base's depth range would clip the scene.
    loadProjection3d(true, false);
    // Replaces the projection alone and keeps the model transformation. The matrix mode is then
    // put back, so that later matrix calls act on the model view again.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void SceneViewParticleTracing::paintGeometryFaces()
{
    if (m_times.isEmpty())
        return;
    loadModelProjection();

    const RectPoint box = Zarvo2D::scene()->boundingBox();
    // The extrusion depth follows the larger side of the geometry: a box of 0.4 by 0.1 with a
    // setting of 2 gives 0.2, so the end faces lie at z = -0.1 and 0.1. paintGeometryOutline uses
    // the same formula, and both must agree for the lines to meet the faces.
    const double depth = std::max(box.width(), box.height()) /
                         value(ProblemSetting::View_ScalarView3DHeight).toDouble();

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(0.2, 0.4, 0.1, 0.3);

    const QMap<SceneLabel*, QList<LoopsInfo::Triangle>> triangles =
        Zarvo2D::scene()->loopsInfo()->polygonTriangles();
    const bool axi = axisymmetric();
    glBegin(GL_TRIANGLES);
    for (auto it = triangles.cbegin(); it != triangles.cend(); ++it) {
        // Labels that mark holes have no material to fill, so their triangles are left out.
        if (it.key()->isHole())
            continue;
        for (const LoopsInfo::Triangle& t : it.value()) {
            if (axi) {
                for (double phi : {0.0, 90.0, 180.0, 270.0, 360.0}) {
                    vertex(revolve(t.a, phi));
                    vertex(revolve(t.b, phi));
                    vertex(revolve(t.c, phi));
                }
            } else {
                // One triangle becomes two, on the back and the front end face. The second lists
                // its corners in reverse, which gives the two faces opposite winding.
                glVertex3d(t.a.x, t.a.y, -depth / 2.0);
                glVertex3d(t.b.x, t.b.y, -depth / 2.0);
                glVertex3d(t.c.x, t.c.y, -depth / 2.0);
                glVertex3d(t.c.x, t.c.y, depth / 2.0);
                glVertex3d(t.b.x, t.b.y, depth / 2.0);
                glVertex3d(t.a.x, t.a.y, depth / 2.0);
            }
        }
    }
    glEnd();

    // The walls along the edges: extruded, or surfaces of revolution.
    for (const SceneEdge* edge : Zarvo2D::scene()->edges->items()) {
        const std::vector<Point> points = edgePoints(edge);
        if (axi) {
            for (std::size_t k = 0; k + 1 < points.size(); k++) {
                glBegin(GL_TRIANGLE_STRIP);
                // The last step, i = 29, lands on 360 degrees and closes the surface. Each step
                // adds a pair of vertices, one on either end of the chord, and the strip joins
                // neighbouring pairs.
                for (int i = 0; i <= revolutionSegments; i++) {
                    const double phi = i * 360.0 / revolutionSegments;
                    vertex(revolve(points[k], phi));
                    vertex(revolve(points[k + 1], phi));
                }
                glEnd();
            }
        } else {
            glBegin(GL_TRIANGLE_STRIP);
            // Each point gives a back and a front vertex; a straight edge makes one rectangle, an
            // arc one per chord.
            for (const Point& p : points) {
                glVertex3d(p.x, p.y, -depth / 2.0);
                glVertex3d(p.x, p.y, depth / 2.0);
            }
            glEnd();
        }
    }

    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws with depth test, unlike the faces, so nearer lines hide farther ones, and the trajectories
// painted later are tested against the outline.
void SceneViewParticleTracing::paintGeometryOutline()
{
    if (m_times.isEmpty())
        return;
    loadModelProjection();

    const RectPoint box = Zarvo2D::scene()->boundingBox();
    const double depth = std::max(box.width(), box.height()) /
                         value(ProblemSetting::View_ScalarView3DHeight).toDouble();

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LINE_SMOOTH);
    glColor3d(0.0, 0.0, 0.0);
    glLineWidth(1.3f);

    const QList<SceneEdge*> edges = Zarvo2D::scene()->edges->items();
    if (axisymmetric()) {
        for (double phi : {0.0, 90.0, 180.0, 270.0, 360.0})
            for (const SceneEdge* edge : edges) {
                std::vector<Point> points;
                if (std::abs(edge->angle()) < straightAngle) {
                    points = {edge->nodeStart()->point(), edge->nodeEnd()->point()};
                } else {
                    const double startAngle = edgeStartAngle(edge);
                    // The angles are counted from the start of the arc, so the start angle is
                    // added before the conversion to radians. They come from a different helper
                    // than the evenly spaced chords of edgePoints.
                    for (double a : SceneViewGeometry::solidOutlineArcAngles(edge->angle())) {
                        const double t = (startAngle + a) / 180.0 * M_PI;
                        points.push_back(edge->center() +
                                         Point(std::cos(t), std::sin(t)) * edge->radius());
                    }
                }
                glBegin(GL_LINE_STRIP);
                for (const Point& p : points)
                    vertex(revolve(p, phi));
                glEnd();
            }
        // Each node travels on a circle about the axis; these circles join the profiles drawn
        // above at fixed angles.
        for (const SceneNode* node : Zarvo2D::scene()->nodes->items()) {
            glBegin(GL_LINE_STRIP);
            for (int i = 0; i <= revolutionSegments; i++)
                vertex(revolve(node->point(), i * 360.0 / revolutionSegments));
            glEnd();
        }
    } else {
        glBegin(GL_LINES);
        // Lines along the depth are drawn at the ends of straight edges only. The end of an arc
        // gets one when a straight edge shares its node.
        for (const SceneEdge* edge : edges)
            if (std::abs(edge->angle()) < straightAngle)
                for (const Point& p : {edge->nodeStart()->point(), edge->nodeEnd()->point()}) {
                    glVertex3d(p.x, p.y, -depth / 2.0);
                    glVertex3d(p.x, p.y, depth / 2.0);
                }
        glEnd();
        // Repeats the whole outline, arcs included, on the back and the front end face.
        for (double z : {-depth / 2.0, depth / 2.0})
            for (const SceneEdge* edge : edges) {
                glBegin(GL_LINE_STRIP);
                for (const Point& p : edgePoints(edge))
                    glVertex3d(p.x, p.y, z);
                glEnd();
            }
    }

    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_DEPTH_TEST);
}

// The matrices are loaded before the list is called and are not part of it, so a changed view can
// reuse the same list. Settings read further down count only while compiling: a change shows after
// clearGLLists has dropped the list.
void SceneViewParticleTracing::paintParticleTracing()
{
    if (m_times.isEmpty())
        return;
    loadModelProjection();

    if (m_listParticleTracing != -1) {
        glCallList(static_cast<GLuint>(m_listParticleTracing));
        return;
    }
    m_listParticleTracing = static_cast<int>(glGenLists(1));
    // GL_COMPILE records the commands without drawing them, hence the call of the list at the end
    // of the method.
    glNewList(static_cast<GLuint>(m_listParticleTracing), GL_COMPILE);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);

    const bool byVelocity = value(ProblemSetting::View_ParticleColorByVelocity).toBool();
    const bool showPoints = value(ProblemSetting::View_ParticleShowPoints).toBool();
    const bool axi = axisymmetric();
    // At least one copy, because a setting of 0 would draw nothing.
    const int copies =
        axi ? std::max(1, value(ProblemSetting::View_ParticleNumShowParticlesAxi).toInt()) : 1;

    for (int i = 0; i < m_positions.size(); i++) {
        // Drawn once per particle and before the loop over copies, so the copies share one colour.
        // Compiling again continues the sequence and gives the particle other colours.
        const int c1 = random15(), c2 = random15(), c3 = random15();
        const QList<Point3>& positions = m_positions[i];
        const QList<Point3>& velocities = m_velocities[i];

        for (int copy = 0; copy < copies; copy++) {
            // Spreads the copies evenly over a full turn: with 4 copies, copy 1 is turned by pi /
            // 2.
            const double turn = copy * 2.0 * M_PI / copies;
            // In axisymmetric problems x is the distance from the axis and z the angle in radians:
            // x = 2, z = 0 and a turn of pi / 2 end at (0, y, 2). Planar paths lie at z = 0,
            // halfway between the two end faces.
            const auto place = [axi, turn](const Point3& p) {
                if (axi)
                    glVertex3d(p.x * std::cos(p.z + turn), p.y, p.x * std::sin(p.z + turn));
                else
                    glVertex3d(p.x, p.y, 0.0);
            };

            glColor3d(c3 / 32767.0, c2 / 32767.0, c1 / 32767.0);
            glLineWidth(3.0f);
            glBegin(GL_LINES);
            // A path of n positions has n - 1 segments, and a path with fewer than two has none.
            // Each segment takes the grey of the speed at its first point, so velocities must
            // reach as far as positions.
            for (int k = 0; k + 1 < positions.size(); k++) {
                if (byVelocity) {
                    const double grey =
                        speedGrey(speed(velocities[k]), m_minimumSpeed, m_maximumSpeed);
                    glColor3d(grey, grey, grey);
                }
                place(positions[k]);
                place(positions[k + 1]);
            }
            glEnd();

            if (showPoints) {
                glColor3d(0.0, 0.0, 0.0);
                glPointSize(6.0f);
                glBegin(GL_POINTS);
                for (const Point3& p : positions)
                    place(p);
                glEnd();
            }
        }
    }

    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_DEPTH_TEST);
    glEndList();
    glCallList(static_cast<GLuint>(m_listParticleTracing));
}

void SceneViewParticleTracing::paintSpeedScale()
{
    const int W = viewWidth();
    const int H = viewHeight();
    loadProjectionViewPort();
    // Changes to pixel coordinates with the origin at the lower left: x = 0 goes to -1 and x = W
    // to 1, likewise for the height. The translation is applied to the vertices first, as it is
    // the later call.
    glScaled(2.0 / W, 2.0 / H, 1.0);
    glTranslated(-W / 2.0, -H / 2.0, 0.0);

    const Point cell = postFontCell();
    const int decimals = checkedSetting(ProblemSetting::View_ScalarDecimalPlace, 0, 10);
    const QStringList labels =
        SceneViewGeometry::colorBarLabels(m_minimumSpeed, m_maximumSpeed,
                                          /* logarithmic = */ false, 10, decimals);
    const QString caption = QString("%1 (m/s)").arg(tr("Vel."));
    const SceneViewGeometry::ColorBarLayout bar = SceneViewGeometry::colorBarLayout(
        W, cell.x, cell.y, SceneViewGeometry::colorBarTextChars(labels),
        Zarvo2D::configComputer()->value(Config::Config_ShowRulers).toBool(),
        static_cast<int>(caption.length()));
    const double left = bar.left, bottom = bar.bottom, top = bar.top;

    drawBlend(Point(left, bottom), Point(left + bar.barWidth - 10, top), 0.91, 0.91, 0.91, 0.75);

    glDisable(GL_DEPTH_TEST);
    glColor3d(0.0, 0.0, 0.0);
    glBegin(GL_QUADS);
    glVertex2d(left + 30, top - 50);
    glVertex2d(left + 10, top - 50);
    glVertex2d(left + 10, bottom + 10);
    glVertex2d(left + 30, bottom + 10);
    glEnd();

    // Black at the top (the fastest) to grey 0.8 at the bottom.
    glBegin(GL_QUADS);
    glColor3d(0.0, 0.0, 0.0);
    glVertex2d(left + 28, top - 52);
    glVertex2d(left + 12, top - 52);
    glColor3d(0.8, 0.8, 0.8);
    glVertex2d(left + 12, bottom + 12);
    glVertex2d(left + 28, bottom + 12);
    glEnd();

    glColor3d(0.0, 0.0, 0.0);
    glLineWidth(1.0);
    // The frame takes 60 pixels less than the bar's height, divided into ten parts: a height of
    // 260 gives a step of 20. Ticks count down from the top and labels up from the bottom with the
    // same step.
    const double step = (bar.barHeight - 60.0) / 10.0;
    glBegin(GL_LINES);
    for (int i = 1; i <= 10; ++i) {
        const double y = top - 49 - i * step;
        glVertex2d(left + 10, y);
        glVertex2d(left + 15, y);
        glVertex2d(left + 25, y);
        glVertex2d(left + 30, y);
    }
    glVertex2d(left + 5, top - 31);
    glVertex2d(left + bar.barWidth - 15, top - 31);
    glEnd();

    for (int i = 0; i < labels.size(); ++i) {
        // A label without a minus sign moves right by one character cell, so that the digits of
        // positive and negative numbers line up.
        const double indent = labels[i].startsWith('-') ? 0.0 : cell.x;
        printPostAt(static_cast<int>(left + 33 + indent),
                    static_cast<int>(bottom + 10 + i * step - cell.y / 2.0), labels[i]);
    }

    // Centres the caption in the panel, taking its width as characters times cell width: a panel
    // of 100 pixels and 10 characters of 6 pixels leave 20 pixels on the left.
    printPostAt(static_cast<int>(left + (bar.barWidth - 10 - caption.length() * cell.x) / 2.0),
                static_cast<int>(top - 20), caption);
}
