// The Python IDE: a script editor over the embedded interpreter. One instance runs per program
// file; a later start hands its arguments (the files to open) to it and ends.

#include "codrelapplication.h"
#include "pythoneditordialog.h"
#include "pythonengine.h"
#include "util/system_utils.h"

#include <QFileInfo>
#include <memory>

namespace
{

// The arguments for the running instance, the program first, each followed by the separator.
// A file that exists relative to this start's folder goes by its absolute path, since the running
// instance resolves names against its own folder.
QString messageForRunningInstance(const QStringList& arguments)
{
    QString message;
    for (int i = 0; i < arguments.count(); ++i) {
        const QString& argument = arguments.at(i);
        const QFileInfo info(argument);
        message +=
            (i > 0 && info.isRelative() && info.exists()) ? info.absoluteFilePath() : argument;
        message += "#!#";
    }
    return message;
}

} // namespace

int main(int argc, char** argv)
{
    CleanExit cleanExit;
    CodrelApplication application(argc, argv);

    if (application.isRunning()) {
        // Whether it arrived is not examined: this start ends either way.
        application.sendMessage(messageForRunningInstance(QCoreApplication::arguments()),
                                /* timeout = */ 5000);
        return 0;
    }

    auto engine = std::make_unique<PythonEngine>();
    createPythonEngine(engine.get());

    int result = 0;
    {
        PythonEditorDialog dialog(engine.get(), QCoreApplication::arguments());
        QObject::connect(&application, &CodrelApplication::messageReceived, &dialog,
                         &PythonEditorDialog::onOtherInstanceMessage);
        dialog.show();
        result = application.exec();
    }
    return result;
}
