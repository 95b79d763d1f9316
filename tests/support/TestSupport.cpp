/*
 * Shared helpers for the test programs. They resolve fixture paths from a build-time directory,
 * run external tools with a time-out, and return an exception's message as text. WarningsOf
 * collects "printvane" warnings through a temporary Qt message handler and always restores the
 * previous one. WaitForCupsPdf polls a directory until a cups-pdf output file is complete.
 * UniqueJobTitle and SvgTextContent build job titles and read the text back out of converted
 * metafiles.
 */
#include "TestSupport.h"

#include "platform/object/Exception.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace printvane;

namespace testsupport {

QString FixturePath(const QString& ARelative)
{
    return QDir(QStringLiteral(PRINTVANE_FIXTURES)).filePath(ARelative);
}

QByteArray RunTool(const QString& AProgram, const QStringList& AArgs, int* AExitCode, int ATimeoutMs)
{
    QProcess p;
    p.start(AProgram, AArgs);
    // When the program fails to start or overruns ATimeoutMs, it is killed and the result is an
    // empty output with exit code -1.
    if (!p.waitForStarted() || !p.waitForFinished(ATimeoutMs)) {
        p.kill();
        if (AExitCode)
            *AExitCode = -1;
        return {};
    }
    if (AExitCode)
        *AExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

bool HaveTool(const QString& AProgram)
{
    return !QStandardPaths::findExecutable(AProgram).isEmpty();
}

QString ErrorText(const std::function<void()>& AOp)
{
    try {
        AOp();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(no error)");
}

QStringList WarningsOf(const std::function<void()>& AOp)
{
    // The handler is a captureless lambda, so it can become a plain function pointer. It reaches
    // the list through this static instead of a capture.
    static QStringList* sink = nullptr;
    QStringList said;
    sink = &said;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType AType, const QMessageLogContext& AContext, const QString& AText) {
        if (AType == QtWarningMsg && AContext.category && qstrcmp(AContext.category, "printvane") == 0)
            sink->append(AText);
    });
    // The destructor restores the previous handler and clears the sink even when AOp throws.
    struct TRestore {
        QtMessageHandler Previous;
        ~TRestore()
        {
            qInstallMessageHandler(Previous);
            sink = nullptr;
        }
    } restore{previous};
    AOp();
    return said;
}

QString WaitForCupsPdf(const QString& ADir, const QString& ATitle)
{
    const QString queue = qEnvironmentVariable("PRINTVANE_CUPS_PRINTER");
    QElapsedTimer clock;
    clock.start();
    qint64 lastSize = -1;
    int stableRounds = 0;
    while (clock.elapsed() < 90000) {
        const QFileInfoList found = QDir(ADir).entryInfoList({ATitle + QStringLiteral("*.pdf")}, QDir::Files);
        if (!found.isEmpty()) {
            const QFileInfo& file = found.first();
            // The queue counts as idle when none is configured or lpstat is missing. Otherwise it
            // is idle when lpstat lists no unfinished job.
            const bool queueIdle = queue.isEmpty() || !HaveTool(QStringLiteral("lpstat")) ||
                RunTool(QStringLiteral("lpstat"), {"-W", "not-completed", "-o", queue}).trimmed().isEmpty();
            // This counts consecutive 200 ms polls at the same non-zero size. 15 rounds is about
            // three seconds without growth.
            stableRounds = file.size() == lastSize && file.size() > 0 ? stableRounds + 1 : 0;
            lastSize = file.size();
            // The queue may stay busy with other jobs; a file that stopped
            // growing for a few seconds is complete too.
            if ((queueIdle && stableRounds >= 1) || stableRounds >= 15)
                return file.absoluteFilePath();
        }
        QThread::msleep(200);
    }
    return {};
}

QString UniqueJobTitle(const char* AWhat)
{
    // The process id and the millisecond clock make the title differ between parallel runs and
    // between repeated runs.
    return QStringLiteral("pv_%1_%2_%3")
        .arg(QLatin1String(AWhat))
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch());
}

QString SvgTextContent(const QByteArray& ASvg)
{
    // Only <text> elements with no markup inside them match. The pattern is compiled once per
    // process.
    static const QRegularExpression text(QStringLiteral("<text[^>]*>([^<]*)</text>"));
    QString out;
    for (const auto& m : text.globalMatch(QString::fromUtf8(ASvg)))
        out += m.captured(1);
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    return out;
}

} // namespace testsupport
