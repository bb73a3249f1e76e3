/*
 * Stores numbers of coordinate-dependent values by value and point, so that an assembly looks them
 * up instead of evaluating. While collecting, values answers an unknown point with 0.0 and notes
 * it; evaluateRequested then computes the noted points, and a later pass finds them. Outside
 * collecting, an unknown point is an error. The mutex guards only the request list, so
 * evaluateRequested and clear, which change the numbers, must not run alongside values.
 */
#include "vosmek2d/coordinate_values.h"

#include "common/exceptions.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <functional>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("CoordinateValues", text);
}

// Where the value is read at the point: the edge of its boundary condition nearest to the point,
// or its material's labels; empty for a value of no marker of the scene.
QString placeOf(const Value* value, const Point& point)
{
    const Scene* scene = Zarvo2D::scene();
    if (!scene)
        return QString();
    // Compares addresses, so a copy of a marker's value is not recognised.
    const auto holds = [value](const Marker* marker) {
        const QHash<QString, QSharedPointer<Value>> values = marker->values();
        return std::any_of(values.cbegin(), values.cend(),
                           [value](const QSharedPointer<Value>& v) { return v.data() == value; });
    };
    for (SceneBoundary* boundary : scene->boundaries->items()) {
        if (!holds(boundary))
            continue;
        int nearest = -1;
        // Has a meaning only once nearest is set, which is why the condition below tests nearest
        // first.
        double distance = 0.0;
        const QList<SceneEdge*> edges = scene->edges->items();
        for (int i = 0; i < edges.count(); i++)
            if (edges[i]->hasMarker(boundary) &&
                (nearest < 0 || edges[i]->distance(point) < distance)) {
                nearest = i;
                distance = edges[i]->distance(point);
            }
        return tr(" on edge %1 (boundary condition '%2' of field '%3')")
            .arg(nearest)
            .arg(boundary->name())
            .arg(boundary->fieldInfo() ? boundary->fieldInfo()->fieldId() : QString());
    }
    for (SceneMaterial* material : scene->materials->items()) {
        if (!holds(material))
            continue;
        QStringList labels;
        const QList<SceneLabel*> all = scene->labels->items();
        for (int i = 0; i < all.count(); i++)
            if (all[i]->hasMarker(material))
                labels.append(QString::number(i));
        return tr(" in label %1 (material '%2' of field '%3')")
            .arg(labels.join(", "))
            .arg(material->name())
            .arg(material->fieldInfo() ? material->fieldInfo()->fieldId() : QString());
    }
    return QString();
}

} // namespace

// Multiplying by 31 makes the order count, so the points (1, 2) and (2, 1) generally hash
// differently.
std::size_t CoordinateValues::KeyHash::operator()(const Key& key) const
{
    const std::size_t a = std::hash<const Value*>()(key.value);
    const std::size_t b = std::hash<double>()(key.x);
    const std::size_t c = std::hash<double>()(key.y);
    return (a * 31 + b) * 31 + c;
}

void CoordinateValues::values(const Value& value, int n, const double* x, const double* y,
                              double* result) const
{
    for (int i = 0; i < n; ++i) {
        const Key key{&value, x[i], y[i]};
        const auto found = m_numbers.find(key);
        if (found != m_numbers.end()) {
            result[i] = found->second;
            continue;
        }
        if (!m_collecting)
            throw Vosmek::Exceptions::Exception(
                "Value '%s' has not been evaluated at the point (%g, %g) that the assembly reads.",
                value.text().toStdString().c_str(), x[i], y[i]);
        // Only a placeholder: what is assembled from it must be discarded and assembled again once
        // the number is known.
        result[i] = 0.0;
        const std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requested.push_back(key);
    }
}

std::size_t CoordinateValues::evaluateRequested(double time)
{
    std::size_t evaluated = 0;
    std::vector<Key> requested;
    {
        const std::lock_guard<std::mutex> lock(m_requestMutex);
        // Swapping keeps the lock short and leaves an empty list for new requests; the evaluation
        // runs unlocked.
        requested.swap(m_requested);
    }
    for (const Key& key : requested) {
        // The same point may be requested repeatedly. With nothing stored, requests P, P and Q
        // evaluate two numbers and return 2.
        if (m_numbers.count(key))
            continue;
        double number = 0.0;
        const Point point(key.x, key.y);
        if (!key.value->tryNumberAtTimeAndPoint(time, point, number)) {
            // The copy is evaluated again only to obtain the error text, leaving the original
            // value untouched. Throwing drops the rest of this round's requests, but numbers
            // already stored remain.
            Value at(*key.value);
            at.evaluateAtTimeAndPoint(time, point);
            throw ZarvoException(tr("Value '%1' cannot be evaluated at the point (%2, %3)%4. %5")
                                     .arg(key.value->text())
                                     .arg(key.x)
                                     .arg(key.y)
                                     .arg(placeOf(key.value, point))
                                     .arg(at.evaluationError())
                                     .trimmed());
        }
        // What the assembly would make of it is a solution of NaNs.
        if (!std::isfinite(number))
            throw ZarvoException(
                tr("Value '%1' gives %2 at the point (%3, %4)%5, which is not a finite number.")
                    .arg(key.value->text())
                    .arg(number)
                    .arg(key.x)
                    .arg(key.y)
                    .arg(placeOf(key.value, point)));
        m_numbers.emplace(key, number);
        ++evaluated;
    }
    return evaluated;
}

// The time is not part of the key, so numbers of an earlier time would be found again unless they
// are cleared first.
void CoordinateValues::clear()
{
    m_numbers.clear();
    const std::lock_guard<std::mutex> lock(m_requestMutex);
    m_requested.clear();
}
