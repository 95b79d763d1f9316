#include "cli/CliError.h"

#include <cstdio>

using namespace printvane;

QString OneLine(const QString& AText)
{
    QString out;
    out.reserve(AText.size());
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            out += QLatin1String("\\n");
        else if (u == u'\r')
            out += QLatin1String("\\r");
        else if (u == u'\t')
            out += QLatin1String("\\t");
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            out += QLatin1String("\\x") + QString::number(u, 16).toUpper().rightJustified(2, u'0');
        else if (u == 0x2028 || u == 0x2029)
            out += QLatin1String("\\u") + QString::number(u, 16).toUpper();
        else
            out += c;
    }
    return out;
}

void SayOnStderr(const QString& AText, const char* AKind)
{
    if (AKind)
        std::fprintf(stderr, "printvane: %s: %s\n", AKind, qUtf8Printable(OneLine(AText)));
    else
        std::fprintf(stderr, "printvane: %s\n", qUtf8Printable(OneLine(AText)));
}
