#pragma once

#include <QIcon>
#include <QString>

/// Makes the widget style of that name the style of the whole application; a name that Qt's style
/// factory does not know leaves the current style in place.
void setGUIStyle(const QString& styleName);

/// The style the configuration starts with: "Fusion" on Linux and other desktops; on Windows the
/// newest native style available ("WindowsVista", "WindowsXP", then "Windows").
QString defaultGUIStyle();

/// The application's icon of that name from the compiled resources, from a process-wide cache
/// (GUI thread only). ":/<name>-windows.png" wins over ":/<name>.svg", which wins over
/// ":/<name>.png"; without any of them the icon is empty, and stays so without a second look-up.
QIcon icon(const QString& name);

/// Opens the help page "<data directory>/resources/help/<page>" (the index page for an empty name)
/// with the desktop's handler for local files.
void showPage(const QString& page = QString());

class QWidget;
class QSize;

/// Gives a window the size stored under the settings key (the bytes of saveGeometry) or, before
/// one is stored, `preferred`; never less than its content asks for, never more than the screen
/// offers. Its place is left to showWindowCentred (a dialog of a parent is centred by Qt itself).
void restoreWindowSize(QWidget* window, const QString& key, const QSize& preferred);

/// Shows a top-level window centred on the window it belongs to (its parent's window, else the
/// active window), and brings it to the front.
void showWindowCentred(QWidget* window, const QWidget* over);
