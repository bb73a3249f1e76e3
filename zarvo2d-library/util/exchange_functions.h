#pragma once

// The entry of the exchange library: DXF drawings (read and written with dxflib) and solution
// archives (zip files, with QuaZip) go through the functions of its table, which only the exchange
// library links, so that their libraries load with the first drawing or archive rather than with
// the program.

class QString;
class QStringList;
class Scene;

struct ExchangeFunctions {
    /// Raised whenever the table changes; the program takes only a library of its own build.
    static constexpr int currentVersion = 1;
    int version;
    /// DxfFilter::read: adds the drawing's segments to the scene (throws ZarvoException).
    void (*readDxf)(Scene* scene, const QString& fileName);
    /// DxfFilter::write: writes the scene's geometry as a drawing.
    void (*writeDxf)(const Scene* scene, const QString& fileName);
    /// Packs the folder (with its subfolders) into the archive: false when it cannot be written.
    bool (*packFolder)(const QString& archive, const QString& folder);
    /// SolutionArchive::unpack with the default limits.
    bool (*unpackArchive)(const QString& archive, const QString& folder, QStringList* errors);
};

/// The library's table, loaded with the first call. A library that cannot be loaded (a broken
/// installation) ends the program with the reason, as a missing library of the program would.
const ExchangeFunctions& exchange();

/// The library's one exported function, resolved by name.
#define ZARVO_EXCHANGE_FUNCTIONS "zarvo2d_exchange_functions"
