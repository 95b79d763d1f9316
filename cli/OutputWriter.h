// Writing prepared pages out: one PDF holding a page range, or one file per
// page in any format the page picture saves (NAME-<page>.EXT). Either all
// files appear or none: pages go to hidden temporary names first.
#pragma once

#include <QString>

class TNQXPrinter;

enum class TOutputKind { Pdf, PagePerFile };

// Raises TCliError for an extension no writer knows.
TOutputKind OutputKindOf(const QString& AFileName);

// Pages AFirst..ALast, 0-based and inclusive, of the prepared printer.
void WritePdf(TNQXPrinter& APrinter, const QString& AFileName, int AFirst, int ALast);
void WritePageFiles(TNQXPrinter& APrinter, const QString& AFileName, int AFirst, int ALast);

// The file name page APage (0-based) of a per-page output gets.
QString PageFileName(const QString& AFileName, int APage);
