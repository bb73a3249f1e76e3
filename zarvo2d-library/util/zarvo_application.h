#pragma once

#include <QApplication>

/// The GUI program's application object. It fixes what the settings store and the number
/// formats depend on (C numeric locale, organisation and application names "Zarvo2D-3", UTF-8,
/// English (United States) as the default locale) and then creates the Zarvo2D singleton.
class ZarvoApplication : public QApplication
{
    Q_OBJECT

public:
    ZarvoApplication(int& argc, char** argv);

    /// Whether the application objects made from now on look the platform's default font up only
    /// when the main window is first made, on a platform that draws nowhere (a run without a
    /// display, whose script may never need the window). Off at first. Until the window, the
    /// application's font is a provisional one: the singleton's actions take it, and their fonts,
    /// set in nothing, draw as the widgets that show them.
    static void setFontDeferred(bool deferred);
    /// Makes the platform's default font the application's where it was deferred (the main window
    /// does so first of all); nothing otherwise.
    static void settleFont();

    /// Delivers the event. A failure that escapes the event's handler is written once as a
    /// critical message ("Vosmek exception thrown: ...", "Exception thrown: ...", "Unknown
    /// exception thrown") and the event counts as not handled: the program goes on with the next
    /// event.
    bool notify(QObject* receiver, QEvent* event) override;

    /// Starts the remote script server (the program's switch "remote-server"). The server lives
    /// to the end of the process.
    void runRemoteServer();
};

/// The organisation name and domain under which the settings are kept.
inline constexpr const char* zarvoOrganisationDomain = "kolvy.org";
