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
