/*
 * Draws a page counter on standard error in place with carriage returns, redraws it only when the
 * whole percent changes, and erases it on destruction once something was drawn.
 */
#include "cli/Progress.h"

#include <cstdio>

#include <unistd.h>

TProgress::TProgress(const QString& AVerb, int ATotal)
    : FVerb(AVerb)
    , FTotal(ATotal)
    , FShown(ATotal > 100 && isatty(STDERR_FILENO) == 1)
{
}

TProgress::~TProgress()
{
    if (FShown && FLastPercent >= 0)
        std::fputs("\r\033[K", stderr);
}

void TProgress::Step(int ADone)
{
    if (!FShown)
        return;
    // FShown needs FTotal above 100, so the divisor is never zero; the 64-bit product keeps large
    // counts in range: 150 of 300 gives 50.
    const int percent = int(qint64(ADone) * 100 / FTotal);
    if (percent == FLastPercent)
        return;
    FLastPercent = percent;
    std::fprintf(stderr, "\rprintvane: %s page %d of %d (%d%%)", qUtf8Printable(FVerb), ADone, FTotal, percent);
    std::fflush(stderr);
}
