// A progress line on standard error for long documents, redrawn in place;
// silent unless standard error is a terminal and there are more than 100 pages.
#pragma once

#include <QString>

class TProgress {
public:
    TProgress(const QString& AVerb, int ATotal);
    ~TProgress(); // clears the line
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // ADone pages of the total are finished.
    void Step(int ADone);

private:
    QString FVerb;
    int FTotal;
    bool FShown;
    int FLastPercent = -1;
};
