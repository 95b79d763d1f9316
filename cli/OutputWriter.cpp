/*
 * Turns laid-out pages into files: one PDF, or one image or metafile per page. OutputKindOf
 * classifies the name and OutputTargets lists the files a run will produce. CheckTargets compares
 * those files with the inputs' device and inode, taken from InputFileIds. Writing goes through
 * TFileSink, a raw descriptor with its own buffer that keeps the first system error. Regular files
 * are first written under a hidden name in the same folder and renamed over the target only when
 * complete. TTemporaryFiles registers the hidden names with the interruption handler and removes
 * them when an exception unwinds past the writer.
 */
#include "cli/OutputWriter.h"

#include "cli/CliError.h"
#include "cli/Interruption.h"
#include "cli/Progress.h"
#include "engine/NQXPrinter.h"
#include "platform/object/Exception.h"
#include "platform/graphics/Metafile.h"
#include "platform/export/pdf/PdfWriter.h"
#include "platform/printer/Printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QPageLayout>
#include <QPrinter>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace printvane;

namespace {

QString Quoted(const QString& AText)
{
    return u'\'' + AText + u'\'';
}

QString SystemReason(int AErrno)
{
    return QString::fromLocal8Bit(std::strerror(AErrno));
}

bool IsStandardOutput(const QString& AFileName)
{
    return AFileName == u'-';
}

[[noreturn]] void CannotWrite(const QString& AFileName, const QString& AReason)
{
    // Every write failure leaves by throwing, so destructors such as TTemporaryFiles run on the
    // way out.
    throw TCliError(QCoreApplication::translate("printvane", "cannot write %1: %2")
                        .arg(IsStandardOutput(AFileName) ? QCoreApplication::translate("printvane", "standard output")
                                                         : Quoted(AFileName),
                             AReason));
}

// What a name that exists is, for a refusal.
QString KindOf(mode_t AMode)
{
    if (S_ISDIR(AMode))
        return QCoreApplication::translate("printvane", "it is a directory");
    if (S_ISBLK(AMode))
        return QCoreApplication::translate("printvane", "it is a block device");
    if (S_ISSOCK(AMode))
        return QCoreApplication::translate("printvane", "it is a socket");
    if (S_ISFIFO(AMode))
        return QCoreApplication::translate("printvane", "it is a FIFO");
    if (S_ISCHR(AMode))
        return QCoreApplication::translate("printvane", "it is a character device");
    return QCoreApplication::translate("printvane", "it is not a regular file");
}

// A descriptor as a device, buffered, that keeps the system's reason for
// the first failed write (the toolkit's files can lose it on the way).
class TFileSink : public QIODevice {
public:
    // The device is opened Unbuffered, so QIODevice hands each write straight to writeData, where
    // this class does its own 64 KiB buffering.
    explicit TFileSink(int AFd) : FFd(AFd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    ~TFileSink() override
    {
        // FFd is -1 after Finish, so a finished sink never closes twice. An unfinished sink is
        // closed without flushing its buffer.
        if (FFd >= 0)
            ::close(FFd);
    }

    // Flushes, syncs a regular file and closes; false with Errno set on failure.
    bool Finish(bool ASync)
    {
        bool good = Flush();
        // fdatasync fails with EINVAL on descriptors that cannot be synced, such as pipes, and
        // that case does not count as a failure.
        if (good && ASync && ::fdatasync(FFd) != 0 && errno != EINVAL)
            good = Fail(errno);
        // close runs even after a failure, but its error counts only when nothing failed before
        // it, which keeps the first reason.
        if (::close(FFd) != 0 && good)
            good = Fail(errno);
        FFd = -1;
        return good;
    }
    int Errno() const { return FErrno; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* AData, qint64 ASize) override
    {
        // Once an error is recorded, every later write is refused without further system calls.
        if (FErrno != 0)
            return -1;
        FBuffer.append(AData, ASize);
        if (FBuffer.size() >= kBufferBytes && !Flush())
            return -1;
        return ASize;
    }

private:
    static constexpr qsizetype kBufferBytes = 1 << 16;

    // Only the first errno is kept; later failures return false without overwriting it.
    bool Fail(int AErrno)
    {
        if (FErrno == 0)
            FErrno = AErrno;
        return false;
    }
    bool Flush()
    {
        if (FErrno != 0)
            return false;
        qsizetype done = 0;
        while (done < FBuffer.size()) {
            // write may take only part of the buffer, so the loop resumes at done. An interrupted
            // call is retried, and a zero return, which sets no errno, is reported as EIO.
            const ssize_t n = ::write(FFd, FBuffer.constData() + done, size_t(FBuffer.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return Fail(n < 0 ? errno : EIO);
            done += n;
        }
        FBuffer.clear();
        return true;
    }

    int FFd;
    int FErrno = 0;
    QByteArray FBuffer;
};

// The name the file is written at: a link to a file is followed, so the
// link stays and its file gets the pages.
QString ResolvedTarget(const QString& AFileName)
{
    // Only a link whose file exists is resolved; a dangling link is returned as given.
    const QFileInfo info(AFileName);
    if (info.isSymLink() && info.exists())
        return info.canonicalFilePath();
    return AFileName;
}

// Unlinks the temporary unless released.
class TTemporaryFiles {
public:
    ~TTemporaryFiles()
    {
        // Runs both on normal exit and when unwinding from CannotWrite. It removes unreleased
        // hidden files and empties the handler's list in either case.
        for (const QString& name : FNames)
            QFile::remove(name);
        ForgetTemporaries();
    }
    void Add(const QString& AName)
    {
        AddTemporary(AName);
        FNames.push_back(AName);
    }
    void Release()
    {
        FNames.clear();
        ForgetTemporaries();
    }

private:
    std::vector<QString> FNames;
};

QString HiddenName(const QString& ATarget)
{
    const QFileInfo info(ATarget);
    // The hidden name sits in the target's own folder, so the final rename stays on one file
    // system. For example, out/report.pdf from process 4242 becomes
    // out/.report.printvane-4242.pdf.
    return QDir(info.path()).filePath(QStringLiteral(".%1.printvane-%2.%3")
                                          .arg(info.completeBaseName())
                                          .arg(QCoreApplication::applicationPid())
                                          .arg(info.suffix()));
}

} // namespace

TOutputKind OutputKindOf(const QString& AFileName)
{
    const QString suffix = QFileInfo(AFileName).suffix().toLower();
    // The suffix is compared in lower case, so A.PDF is a PDF; standard output always gets a PDF.
    if (suffix == QLatin1String("pdf") || IsStandardOutput(AFileName))
        return TOutputKind::Pdf;
    if (suffix == QLatin1String("wmf") || suffix == QLatin1String("emf") || suffix == QLatin1String("svg") ||
        suffix == QLatin1String("png"))
        return TOutputKind::PagePerFile;
    throw TCliError(QCoreApplication::translate("printvane", "unknown output type %1: give a name ending in .pdf, .wmf, .emf, .svg or .png")
                        .arg(Quoted(AFileName)));
}

QString PageFileName(const QString& AFileName, int APage)
{
    const QFileInfo info(AFileName);
    // Page indexes are zero-based, so out/doc.png at index 2 gives out/doc-3.png. completeBaseName
    // keeps earlier dots, so a.b.png gives a.b-3.png.
    const QString base = info.completeBaseName() + u'-' + QString::number(APage + 1) + u'.' + info.suffix();
    // A bare name in the current folder stays bare instead of gaining a folder prefix, while a
    // name given with ./ keeps its folder.
    return info.path() == u'.' && !AFileName.startsWith(QLatin1String("./")) ? base : QDir(info.path()).filePath(base);
}

std::vector<TInputFileId> InputFileIds(const QString& AFile, const QString& AShown)
{
    struct stat info {};
    // Standard input is identified through its descriptor. Only regular files yield an id, so a
    // pipe or a missing file gives an empty list and nothing to compare against.
    const bool known = AFile == u'-' ? ::fstat(STDIN_FILENO, &info) == 0
                                     : ::stat(QFile::encodeName(AFile).constData(), &info) == 0;
    if (!known || !S_ISREG(info.st_mode))
        return {};
    return {TInputFileId{info.st_dev, info.st_ino, AShown}};
}

QStringList OutputTargets(TOutputKind AKind, const QString& AFileName, int AFirst, int ALast)
{
    if (AKind == TOutputKind::Pdf)
        return {AFileName};
    QStringList targets;
    for (int p = AFirst; p <= ALast; ++p)
        targets << PageFileName(AFileName, p);
    return targets;
}

void CheckTargets(const QStringList& ATargets, const std::vector<TInputFileId>& AInputs, bool AStreamAllowed)
{
    for (const QString& target : ATargets) {
        struct stat info {};
        if (IsStandardOutput(target)) {
            // A PDF on a terminal is screenfuls of binary, never what was meant.
            if (::isatty(STDOUT_FILENO))
                CannotWrite(target, QCoreApplication::translate("printvane", "it is a terminal (redirect it, or give -o FILE.pdf)"));
            // This stat result also feeds the input comparison below, so standard output
            // redirected into an input file is caught.
            if (::fstat(STDOUT_FILENO, &info) != 0)
                CannotWrite(target, SystemReason(errno));
        } else if (::stat(QFile::encodeName(target).constData(), &info) != 0) {
            continue; // not there yet (or unreachable: the write says why)
        }
        // Comparing device and inode catches the same file under another name or through a link,
        // since stat follows links.
        for (const TInputFileId& input : AInputs)
            if (info.st_dev == input.Device && info.st_ino == input.Inode)
                throw TCliError(QCoreApplication::translate("printvane", "the output %1 is %2: give another output name")
                                    .arg(IsStandardOutput(target) ? QCoreApplication::translate("printvane", "standard output")
                                                                  : Quoted(target),
                                         input.Shown));
        const bool stream = S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode);
        if (IsStandardOutput(target))
            continue; // whatever it is, the caller chose it
        // A non-regular target is refused unless it is a pipe or character device and the caller
        // allows streams. The appended note explains the refusal when a stream was refused.
        if (!S_ISREG(info.st_mode) && !(stream && AStreamAllowed))
            CannotWrite(target, KindOf(info.st_mode) + (stream ? QCoreApplication::translate("printvane", " (pages go to regular files)")
                                                                : QString()));
    }
}

void WritePdf(TNQXPrinter& APrinter, const QString& AFileName, int AFirst, int ALast)
{
    struct stat existing {};
    const bool toStandardOutput = IsStandardOutput(AFileName);
    const bool exists = !toStandardOutput && ::stat(QFile::encodeName(AFileName).constData(), &existing) == 0;
    // A FIFO or a device takes the bytes as they come: there is nothing to
    // rename over it, and replacing it would break whoever reads it. It is
    // opened by the given name: a link to standard output leads to a pipe
    // that has no other.
    const bool stream = toStandardOutput || (exists && (S_ISFIFO(existing.st_mode) || S_ISCHR(existing.st_mode)));
    // A stream keeps the given name. A regular target has its link resolved, so the rename
    // replaces the linked file and not the link.
    const QString target = stream ? AFileName : ResolvedTarget(AFileName);

    TTemporaryFiles temporaries;
    QString written = target;
    int fd = -1;
    if (toStandardOutput) {
        // Writing goes to a duplicate descriptor, so closing the sink leaves the process's
        // standard output open.
        fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    } else if (stream) {
        fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
    } else {
        written = HiddenName(target);
        // The temporary is registered before it is opened, so an interruption between the two
        // steps still removes it. O_EXCL refuses any existing file or link at the hidden name
        // instead of writing through it.
        temporaries.Add(written);
        // A replacement keeps the old file's permission bits; a new file starts from 0666 less the
        // umask.
        const mode_t mode = exists ? (existing.st_mode & 07777) : 0666;
        fd = ::open(QFile::encodeName(written).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 && exists)
            ::fchmod(fd, mode); // the replaced file's permissions, whatever the umask
    }
    if (fd < 0)
        CannotWrite(AFileName, SystemReason(errno));

    // The PDF page is the device's whole sheet; the printable area sits at
    // the device's offset on it.
    TPrinter& device = APrinter.GetSysPrinter();
    const TDeviceCaps caps = device.DeviceCaps();
    const QSizeF sheetPoints = device.QtPrinter().pageLayout().fullRect(QPageLayout::Point).size();
    // Converts device pixels to points at 72 per inch, per axis; e.g. an offset of 50 pixels at
    // 600 dpi is 6 points.
    const QPointF offsetPoints(caps.PhysicalOffsetXPixels * 72.0 / caps.LogPixelsX,
                               caps.PhysicalOffsetYPixels * 72.0 / caps.LogPixelsY);
    TFileSink sink(fd);
    TPdfWriter writer(sink);
    writer.SetTitle(APrinter.Title());
    writer.SetCreator(QStringLiteral("printvane"));
    try {
        TProgress progress(QStringLiteral("writing"), ALast - AFirst + 1);
        for (int p = AFirst; p <= ALast; ++p) {
            writer.AddPage(APrinter.RecordPage(orAll, p), sheetPoints, offsetPoints);
            progress.Step(p - AFirst + 1);
        }
        writer.Finish();
    } catch (const EInOutError&) {
        // The reason is the sink's recorded errno, or EIO when the failure did not come through
        // the sink.
        CannotWrite(AFileName, SystemReason(sink.Errno() != 0 ? sink.Errno() : EIO));
    }
    // Only files that will be renamed are synced, so their data is on disk before the rename makes
    // it visible.
    if (!sink.Finish(!stream))
        CannotWrite(AFileName, SystemReason(sink.Errno()));
    if (!stream) {
        // rename replaces the target in one step, so a reader sees either the old file or the
        // complete new one.
        if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) != 0)
            CannotWrite(AFileName, SystemReason(errno));
        temporaries.Release();
    }
}

void WritePageFiles(TNQXPrinter& APrinter, const QString& AFileName, int AFirst, int ALast)
{
    const QFileInfo info(AFileName);
    const QDir dir(info.path());
    // Checked up front so that a missing folder gets a plain reason instead of an open error on
    // the first hidden file.
    if (!dir.exists())
        CannotWrite(AFileName, QCoreApplication::translate("printvane", "the folder does not exist"));

    TTemporaryFiles temporaries;
    std::vector<std::pair<QString, QString>> renames;
    TProgress progress(QStringLiteral("writing"), ALast - AFirst + 1);
    for (int p = AFirst; p <= ALast; ++p) {
        const QString target = PageFileName(AFileName, p);
        const QString resolved = ResolvedTarget(target);
        const QString temporary = HiddenName(resolved);
        temporaries.Add(temporary);
        const int fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            CannotWrite(target, SystemReason(errno));
        TFileSink sink(fd);
        // The page is encoded according to the suffix of the given name. WriteTo returns an empty
        // string on success and a description otherwise.
        const QString failure = APrinter.RecordPage(orAll, p).WriteTo(sink, info.suffix());
        // The device's reason first: an encoder that failed to write says less.
        if (sink.Errno() != 0)
            CannotWrite(target, SystemReason(sink.Errno()));
        if (!failure.isEmpty())
            CannotWrite(target, failure);
        // Pages are not synced one by one: thousands of syncs would cost more
        // than the pages.
        if (!sink.Finish(false))
            CannotWrite(target, SystemReason(sink.Errno()));
        // Renames wait until every page is written, so a failure part-way leaves no new page files
        // and all registered temporaries are removed.
        renames.emplace_back(temporary, resolved);
        progress.Step(p - AFirst + 1);
    }
    for (const auto& [from, to] : renames)
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            CannotWrite(to, SystemReason(errno));
    temporaries.Release();
}
