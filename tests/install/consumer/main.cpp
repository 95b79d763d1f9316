// A program of someone else's: built against the installed headers and
// library only, it prints three lines of text into one PDF page.
#include <engine/NQXPrinter.h>
#include <platform/export/pdf/PdfWriter.h>
#include <platform/printer/Printer.h>
#include <platform/object/Strings.h>
#include <tasks/NQXStringsPrintTask.h>

#include <QApplication>
#include <QSaveFile>

#include <cstdio>

using namespace printvane;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: consumer OUT.pdf\n");
        return 2;
    }
    // No owner: the printer and the task live on the stack and go at the end of main.
    TNQXPrinter printer(nullptr);
    // The file device at 600 dpi needs no installed printer, and UpdatePrinterInfo reads the new
    // settings before pages are prepared.
    printer.GetSysPrinter().SelectFileDevice(600);
    printer.UpdatePrinterInfo(ChangeKinds({pcPrinterSettings}));
    printer.SetTitle(QStringLiteral("Installed"));
    TNQXStringsPrintTask task(nullptr);
    task.SetPrinter(&printer);
    task.Lines().SetText(QStringLiteral("alpha\nbeta\ngamma"));
    task.PreparePages();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed run
    // leaves no partial PDF behind.
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    {
        // The inner scope destroys the writer after Finish and before FinalizePages and commit.
        TPdfWriter pdf(file);
        pdf.SetTitle(printer.Title());
        for (int p = 0; p < printer.GetPagesCount(orAll); ++p)
            pdf.AddPage(printer.RecordPage(orAll, p));
        pdf.Finish();
    }
    task.FinalizePages();
    return file.commit() ? 0 : 1;
}
