#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace testsupport {

QString FixturePath(const QString& ARelative)
{
    return QDir(QStringLiteral(PRINTVANE_FIXTURES)).filePath(ARelative);
}

QByteArray RunTool(const QString& AProgram, const QStringList& AArgs, int* AExitCode, int ATimeoutMs)
{
    QProcess p;
    p.start(AProgram, AArgs);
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

} // namespace testsupport
