// printvane: prints text, rich text and tables from a terminal or a script,
// through the suite's print tasks.
#include "cli/CliError.h"
#include "cli/CliOptions.h"
#include "cli/InputLoader.h"
#include "cli/LayoutJson.h"
#include "cli/OutputWriter.h"
#include "cli/PrintJob.h"
#include "engine/NQXPrinter.h"
#include "platform/Warnings.h"
#include "tasks/NQXLayoutRenderPrintTask.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int kExitError = 2;

// The toolkit's notes (runtime folders, platform plugins) are not the
// user's business; its errors are, and so are the suite's own warnings.
void QuietMessages(QtMsgType AType, const QMessageLogContext& AContext, const QString& AMessage)
{
    if (AType == QtCriticalMsg || AType == QtFatalMsg)
        std::fprintf(stderr, "printvane: %s\n", qUtf8Printable(AMessage));
    else if (AType == QtWarningMsg && AContext.category &&
             qstrcmp(AContext.category, NQXWarnings::Category().categoryName()) == 0)
        std::fprintf(stderr, "printvane: warning: %s\n", qUtf8Printable(AMessage));
}

// The exact words of the command line, before the toolkit sees any of them.
QStringList Arguments(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// The modal preview on the prepared pages. With ASnapshot, the window saves
// an image of itself once shown and closes, so scripts can use it.
void ShowPreview(TNQXPrinter& APrinter, const QString& ASnapshot)
{
    QString failure;
    if (!ASnapshot.isEmpty()) {
        QTimer::singleShot(0, [&] {
            QWidget* window = QApplication::activeModalWidget();
            if (!window) {
                failure = QStringLiteral("the preview window did not open");
                return;
            }
            QCoreApplication::processEvents();
            if (!window->grab().save(ASnapshot, "PNG"))
                failure = QStringLiteral("cannot write %1").arg(ASnapshot);
            window->close();
        });
    }
    APrinter.ExecPreviewDlg();
    if (!failure.isEmpty())
        throw TCliError(failure);
}

int Run(const TCliOptions& AOptions)
{
    // Settle the output's type before any work, so a wrong name costs nothing.
    std::optional<TOutputKind> kind;
    if (!AOptions.OutputFile.isEmpty())
        kind = OutputKindOf(AOptions.OutputFile);

    TPrintJob job(AOptions, LoadInput(AOptions.InputFile, AOptions.Type));
    job.PreparePages();
    const int pages = job.PagesCount();
    if (AOptions.Count) {
        std::printf("%d\n", pages);
        return 0;
    }
    if (AOptions.LayoutJson) {
        WriteLayoutJson(job.Task(), stdout);
        return 0;
    }

    if (AOptions.Preview) {
        ShowPreview(job.Printer(), AOptions.PreviewSnapshot);
        return 0;
    }

    const int first = AOptions.FirstPage - 1;
    const int last = AOptions.LastPage == 0 ? pages - 1 : AOptions.LastPage - 1;
    if (first >= pages || last >= pages)
        throw TCliError(QStringLiteral("bad page range %1-%2: the document has %3 page%4")
                            .arg(first + 1)
                            .arg(last + 1)
                            .arg(pages)
                            .arg(pages == 1 ? "" : "s"));
    if (kind == TOutputKind::Pdf)
        WritePdf(job.Printer(), AOptions.OutputFile, first, last);
    else if (kind == TOutputKind::PagePerFile)
        WritePageFiles(job.Printer(), AOptions.OutputFile, first, last);
    if (AOptions.Print)
        job.Task().Print(first, last - first + 1);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    TCliOptions options;
    try {
        options = ParseCommandLine(Arguments(argc, argv));
    } catch (const Exception& e) {
        std::fprintf(stderr, "printvane: %s\n", e.what());
        return kExitError;
    }
    if (options.Help) {
        std::fputs(qUtf8Printable(UsageText()), stdout);
        return 0;
    }
    if (options.Version) {
        std::printf("printvane %s\n", PRINTVANE_VERSION);
        return 0;
    }

    // Pages are measured and drawn off screen; only the preview window needs
    // a display.
    const bool onScreen = options.Preview && options.PreviewSnapshot.isEmpty();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !onScreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "printvane: %s\n", e.what());
        return kExitError;
    }
}
