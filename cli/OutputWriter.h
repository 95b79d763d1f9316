// Writing prepared pages out: one PDF holding a page range, or one file per
// page in any format the page picture saves (NAME-<page>.EXT). Either all
// files appear or none: pages go to hidden temporary names first, which an
// interruption removes. A FIFO or character device named as the PDF is
// written into as it is; it is never replaced by a regular file. "-" is the
// PDF on standard output, unless that is a terminal.
#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <vector>

namespace printvane {
class TNQXPrinter;
} // namespace printvane

using namespace printvane;

enum class TOutputKind { Pdf, PagePerFile };

// Raises TCliError for an extension no writer knows.
TOutputKind OutputKindOf(const QString& AFileName);

// A file the run reads, by what the system knows it as: a link or another
// name of it is the same file.
struct TInputFileId {
    dev_t Device = 0;
    ino_t Inode = 0;
    QString Shown; // how the user named it, for the message
};

// The file behind AFile ("-": standard input); none when there is no file
// behind it (a pipe or a terminal counts: nothing can overwrite them).
std::vector<TInputFileId> InputFileIds(const QString& AFile, const QString& AShown);

// Raises TCliError when one of ATargets is one of AInputs, or exists as
// something that is neither a regular file nor (when AStreamAllowed) a FIFO
// or character device. Nothing is written.
void CheckTargets(const QStringList& ATargets, const std::vector<TInputFileId>& AInputs, bool AStreamAllowed);

// The files pages AFirst..ALast (0-based, inclusive) go to.
QStringList OutputTargets(TOutputKind AKind, const QString& AFileName, int AFirst, int ALast);

// Pages AFirst..ALast, 0-based and inclusive, of the prepared printer.
void WritePdf(TNQXPrinter& APrinter, const QString& AFileName, int AFirst, int ALast);
void WritePageFiles(TNQXPrinter& APrinter, const QString& AFileName, int AFirst, int ALast);

// The file name page APage (0-based) of a per-page output gets.
QString PageFileName(const QString& AFileName, int APage);
