// printvane: prints text, rich text and tables from a terminal or a script,
// through the suite's print tasks.
#include "cli/CliError.h"
#include "cli/CliOptions.h"
#include "cli/InputLoader.h"
#include "cli/Interruption.h"
#include "cli/LayoutJson.h"
#include "cli/OutputWriter.h"
#include "cli/PrintJob.h"
#include "engine/NQXPrinter.h"
#include "foundation/NQXTranslations.h"
#include "platform/object/Warnings.h"
#include "preview/NQXPrintPreviewDlg.h"
#include "tasks/NQXLayoutRenderPrintTask.h"

#include <QCoreApplication>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

using namespace printvane;

namespace {

constexpr int kExitError = 2;

// The toolkit's notes (runtime folders, platform plugins) are not the
// user's business; its errors are, and so are the suite's own warnings.
void QuietMessages(QtMsgType AType, const QMessageLogContext& AContext, const QString& AMessage)
{
    if (AType == QtCriticalMsg || AType == QtFatalMsg)
        SayOnStderr(AMessage);
    else if (AType == QtWarningMsg && AContext.category &&
             qstrcmp(AContext.category, WarningCategory().categoryName()) == 0)
        SayOnStderr(AMessage, "warning");
}

void ReportError(const char* AMessage)
{
    SayOnStderr(QString::fromUtf8(AMessage));
}

// What goes to standard output must arrive: a full disk or a closed pipe
// is an error, not a silent success.
void FinishStandardOutput()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        throw TCliError(QCoreApplication::translate("printvane", "cannot write standard output: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO))));
    }
}

void WriteStandardOutput(const QByteArray& ABytes)
{
    errno = 0;
    std::fwrite(ABytes.constData(), 1, size_t(ABytes.size()), stdout);
    FinishStandardOutput();
}

// The files this run reads, which no output may name.
std::vector<TInputFileId> InputsOf(const TCliOptions& AOptions)
{
    const bool isStdin = AOptions.InputFile == u'-';
    std::vector<TInputFileId> inputs =
        InputFileIds(AOptions.InputFile, isStdin ? QCoreApplication::translate("printvane", "the file standard input reads")
                                                 : QCoreApplication::translate("printvane", "the input file '%1'").arg(AOptions.InputFile));
    const std::pair<QString, const char*> templates[] = {
        {AOptions.HeaderFile, QT_TRANSLATE_NOOP("printvane", "the header file '%1'")},
        {AOptions.FooterFile, QT_TRANSLATE_NOOP("printvane", "the footer file '%1'")}};
    for (const auto& [file, shownAs] : templates) {
        if (file.isEmpty())
            continue;
        const QString shown = QCoreApplication::translate("printvane", shownAs).arg(file);
        for (const TInputFileId& id : InputFileIds(file, shown))
            inputs.push_back(id);
    }
    return inputs;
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
                failure = QCoreApplication::translate("printvane", "the preview window did not open");
                return;
            }
            QCoreApplication::processEvents();
            if (!window->grab().save(ASnapshot, "PNG"))
                failure = QCoreApplication::translate("printvane", "cannot write %1").arg(ASnapshot);
            window->close();
        });
    }
    APrinter.ExecPreviewDlg([](TNQXPrintBaseDialog* ADialog) {
        auto* dialog = static_cast<TNQXPrintPreviewDialog*>(ADialog);
        dialog->SetToolBarItems(dialog->ToolBarItems() | 1u << tbFind);
    });
    if (!failure.isEmpty())
        throw TCliError(failure);
}

int Run(const TCliOptions& AOptions)
{
    // Settle the output's type before any work, so a wrong name costs nothing.
    std::optional<TOutputKind> kind;
    if (!AOptions.OutputFile.isEmpty())
        kind = OutputKindOf(AOptions.OutputFile);
    if (kind == TOutputKind::Pdf)
        CheckTargets({AOptions.OutputFile}, InputsOf(AOptions), true);
    if (!AOptions.PreviewSnapshot.isEmpty())
        CheckTargets({AOptions.PreviewSnapshot}, InputsOf(AOptions), true);
    RemoveTemporariesOnInterruption();

    TPrintJob job(AOptions, LoadInput(AOptions.InputFile, AOptions.Type));
    if (!job.Note().isEmpty())
        SayOnStderr(job.Note(), "note");
    job.PreparePages();
    const int pages = job.PagesCount();
    if (AOptions.Count) {
        WriteStandardOutput(QByteArray::number(pages) + '\n');
        return 0;
    }
    if (AOptions.LayoutJson) {
        errno = 0;
        WriteLayoutJson(job.Task(), stdout);
        FinishStandardOutput();
        return 0;
    }

    if (AOptions.Preview) {
        ShowPreview(job.Printer(), AOptions.PreviewSnapshot);
        return 0;
    }

    const int first = AOptions.FirstPage - 1;
    const int last = AOptions.LastPage == 0 ? pages - 1 : AOptions.LastPage - 1;
    if (first >= pages || last >= pages)
        throw TCliError((pages == 1 ? QCoreApplication::translate("printvane", "bad page range %1-%2: the document has %3 page")
                                    : QCoreApplication::translate("printvane", "bad page range %1-%2: the document has %3 pages"))
                            .arg(first + 1)
                            .arg(last + 1)
                            .arg(pages));
    if (kind == TOutputKind::PagePerFile)
        CheckTargets(OutputTargets(*kind, AOptions.OutputFile, first, last), InputsOf(AOptions), false);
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
    const QStringList args = Arguments(argc, argv);
    // Pages are measured and drawn off screen; only the preview window needs
    // a display. A first look at the words decides, before the application
    // object exists; their problems are told once the translations are in.
    bool onScreen = false;
    try {
        const TCliOptions look = ParseCommandLine(args);
        onScreen = !look.Help && !look.Version && look.Preview && look.PreviewSnapshot.isEmpty();
    } catch (const std::exception&) {
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !onScreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    NQXInstallTranslations(app);

    TCliOptions options;
    try {
        options = ParseCommandLine(args);
    } catch (const std::exception& e) {
        ReportError(e.what());
        return kExitError;
    }
    if (options.Help || options.Version) {
        try {
            WriteStandardOutput(options.Help ? UsageText().toUtf8() : QByteArray("printvane " PRINTVANE_VERSION "\n"));
        } catch (const std::exception& e) {
            ReportError(e.what());
            return kExitError;
        }
        return 0;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        ReportError(e.what());
        return kExitError;
    }
}
