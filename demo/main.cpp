// printvane-demo: the suite's demo application. With --tour DIR it walks its
// windows offscreen, saves a picture of each into DIR and exits.
#include "demo/CellFormatEditor.h"
#include "demo/DemoSupport.h"
#include "demo/Form1.h"
#include "demo/Tour.h"
#include "engine/NQXPrinter.h"
#include "foundation/NQXTranslations.h"
#include "platform/widgets/ErrorHandling.h"
#include "platform/object/Exception.h"

#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace {
bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
} // namespace

int main(int argc, char** argv)
{
    // The tour needs no screen: without one it runs on the offscreen platform.
    bool touring = false;
    for (int i = 1; i < argc; ++i)
        touring = touring || std::strcmp(argv[i], "--tour") == 0;
    if (touring && !HasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("printvane-demo"));
    NQXInstallTranslations(app);
    InstallFontSubstitutes();

    QString tourDir;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--tour") && i + 1 < args.size()) {
            tourDir = args[++i];
        } else {
            std::fprintf(stderr, "usage: printvane-demo [--tour DIR]\n");
            return 2;
        }
    }

    try {
        TForm1 form;
        // An editor owned by the application, as the program has always
        // created one; the window uses its own.
        TCellFormatEditor applicationCellFormatEditor;
        if (UseFileDeviceWithoutPrinter(*form.NQXPrinter1))
            std::fprintf(stderr, "printvane-demo: %s\n",
                         qPrintable(QCoreApplication::translate(
                             "printvane-demo",
                             "no system printer; pages are laid out for A4 at 300 dpi and cannot be printed")));
        if (!tourDir.isEmpty()) {
            for (const QString& file : RunTour(form, tourDir))
                std::printf("%s\n", qPrintable(file));
            return 0;
        }
        form.show();
        return app.exec();
    } catch (const Exception& e) {
        std::fprintf(stderr, "printvane-demo: %s\n", qPrintable(e.Message()));
        return 1;
    }
}
