// Temporary files that an interruption (SIGINT, SIGTERM, SIGHUP) must not
// leave behind: they are removed by the signal handler, which then ends the
// process by the same signal, so the caller still sees how it ended.
#pragma once

#include <QString>

// Installs the handlers once; safe to call again.
void RemoveTemporariesOnInterruption();

// AName is created after this call and, until forgotten, removed when an
// interruption arrives (a name already renamed away costs nothing). Both
// calls hold the signals off while they change the list, so the handler
// never sees it half-changed.
void AddTemporary(const QString& AName);
void ForgetTemporaries();
